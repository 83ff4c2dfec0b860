// Every design kind against the plain formulas at 44.1, 48 and 96 kHz, and the limits
// the designs keep at unusual rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "eq_test_support.h"

namespace {

// Every table case runs its whole gain-by-frequency grid at each of these rates.
const double rates[] = {44100.0, 48000.0, 96000.0};
// Gain values lie on both sides of the 0.5 centre, including values just off it; frequency values
// reach both ends of the range.
const float gains[] = {0.0f, 0.25f, 0.4375f, 0.48f, 0.52f, 0.625f, 0.75f, 1.0f};
const float freqs[] = {0.0f, 0.0010f, 0.004004f, 0.05f, 0.25f, 0.5f, 0.599599f, 0.9f, 1.0f};

// One unit in the last place is allowed per coefficient. A failure names the case, the coefficient
// and both values.
void expectSameCoefficients(const BandCoefficients& got, const BandCoefficients& want,
                            const std::string& where) {
    const float* g = got.feedForward;
    const float* w = want.feedForward;
    for (int j = 0; j < 3; ++j)
        EXPECT_LE(ulpsApart(g[j], w[j]), 1) << where << " b" << j << " " << g[j] << " vs " << w[j];
    // feedBack holds a1 and a2, hence the j + 1 in the label.
    for (int j = 0; j < 2; ++j)
        EXPECT_LE(ulpsApart(got.feedBack[j], want.feedBack[j]), 1)
            << where << " a" << j + 1 << " " << got.feedBack[j] << " vs " << want.feedBack[j];
}

// quality is what the band's quality parameter is set to; type is the kind that value is expected
// to select.
struct DesignCase {
    const char* name;
    int band;
    float quality;
    EqBandType type;
};

class DesignTable : public ::testing::TestWithParam<DesignCase> {};

TEST_P(DesignTable, CoefficientsEqualTheFormulasRoundedToFloat) {
    const DesignCase c = GetParam();
    for (double fs : rates) {
        EqEffect eq(nullptr);
        eq.sampleRate = static_cast<float>(fs);
        // Each band has its own parameters: gain at 4 * band, frequency at + 1 and quality at + 2.
        // The kind is checked once, because inside the grid only gain and frequency change.
        eq.setParam(4 * c.band + 2, c.quality);
        ASSERT_EQ(eq.bandType[c.band], c.type);
        for (float g : gains) {
            for (float f : freqs) {
                eq.setParam(4 * c.band, g);
                eq.setParam(4 * c.band + 1, f);
                // The expected section is built from the same values through gainDb and bandHz,
                // with the limits the effect is expected to apply.
                const double db = gainDb(g), hz = bandHz(f);
                BandCoefficients want;
                switch (c.type) {
                    case bandPeak:
                        // Peaks use a quality factor of at least 0.33.
                        want = reference::peak(
                            fs, db, hz, std::max(qualityFactor(eq.bandQuality[c.band]), 0.33f));
                        break;
                    case bandLowShelf:
                        // Low shelves are designed at 50 Hz or above; high shelves take the
                        // frequency as it is.
                        want = reference::lowShelf(fs, db, std::max(hz, 50.0));
                        break;
                    case bandHighShelf: want = reference::highShelf(fs, db, hz); break;
                    case bandLowPass:
                        // Low-passes are held to 50 .. 12000 Hz and take the gain value itself.
                        want = reference::lowPass(fs, std::min(std::max(hz, 50.0), 12000.0), g);
                        break;
                    case bandHighPass:
                        // High-passes are held to 50 .. fs / 2 - 50 Hz, an upper limit of 22 000
                        // Hz at 44.1 kHz.
                        want =
                            reference::highPass(fs, std::min(std::max(hz, 50.0), fs / 2 - 50), g);
                        break;
                }
                expectSameCoefficients(eq.bandCoefficients(c.band), want,
                                       std::string(c.name) + " fs=" + std::to_string(fs) +
                                           " g=" + std::to_string(g) + " f=" + std::to_string(f));
            }
        }
    }
}

// Quality values select the kind per band. Band 1 is a low shelf at 0 and a high-pass at 1; band 4
// is a high shelf at 0 and a low-pass at 1. The 0.5 and 0.99 cases show that bands 1 and 4 are
// peaks between those ends.
INSTANTIATE_TEST_SUITE_P(EveryKind, DesignTable,
                         ::testing::Values(DesignCase{"peak band 2 narrow", 1, 0.015873f, bandPeak},
                                           DesignCase{"peak band 3 wide", 2, 0.0f, bandPeak},
                                           DesignCase{"peak band 1", 0, 0.5f, bandPeak},
                                           DesignCase{"peak band 4 Q36-", 3, 0.99f, bandPeak},
                                           DesignCase{"low shelf", 0, 0.0f, bandLowShelf},
                                           DesignCase{"high shelf", 3, 0.0f, bandHighShelf},
                                           DesignCase{"low-pass", 3, 1.0f, bandLowPass},
                                           DesignCase{"high-pass", 0, 1.0f, bandHighPass}),
                         [](const ::testing::TestParamInfo<DesignCase>& info) {
                             // Test names may hold only letters, digits and underscores, so "peak
                             // band 4 Q36-" becomes "peak_band_4_Q36_".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Gain value 0.51 lies within half a decibel, so at both qualities every band must be exactly b0 =
// 1 with the rest zero.
TEST(Design, GainWithinHalfADecibelIsAPassThroughSection) {
    EqEffect eq(nullptr);
    for (int band = 0; band < eqBandCount; ++band) {
        for (float quality : {0.0f, 0.2f}) {
            setBand(eq, band, quality, 0.3f, 0.51f);
            const BandCoefficients c = eq.bandCoefficients(band);
            EXPECT_EQ(c.feedForward[0], 1.0f);
            EXPECT_EQ(c.feedForward[1], 0.0f);
            EXPECT_EQ(c.feedForward[2], 0.0f);
            EXPECT_EQ(c.feedBack[0], 0.0f);
            EXPECT_EQ(c.feedBack[1], 0.0f);
        }
    }
}

TEST(Design, PassFiltersLimitTheirFrequency) {
    EqEffect eq(nullptr);
    // setBand takes band, quality, frequency value and gain value, in that order; frequency value
    // 1 is 20 kHz.
    setBand(eq, 3, 1.0f, 1.0f, 0.5f);  // low-pass at 20 kHz is designed at 12 kHz
    expectSameCoefficients(eq.bandCoefficients(3), reference::lowPass(44100, 12000, 0.5), "lp");
    setBand(eq, 0, 1.0f, 1.0f, 0.5f);  // the high-pass goes up to 20 kHz itself
    expectSameCoefficients(eq.bandCoefficients(0), reference::highPass(44100, 20000, 0.5), "hp");
    // ... and no higher than fs/2 - 50 where that lies lower.
    EqEffect slow(nullptr);
    slow.sampleRate = 40000.0f;
    // At 40 kHz, fs / 2 - 50 is 19 950 Hz, below the 20 kHz asked for, so that limit applies.
    setBand(slow, 0, 1.0f, 1.0f, 0.5f);
    expectSameCoefficients(slow.bandCoefficients(0), reference::highPass(40000, 19950, 0.5),
                           "hp 40k");
    // The low-pass limit of 12 kHz does not depend on the rate.
    setBand(slow, 3, 1.0f, 1.0f, 0.0f);
    expectSameCoefficients(slow.bandCoefficients(3), reference::lowPass(40000, 12000, 0.0),
                           "lp 40k");
}

// A section is stable when both poles lie inside the unit circle.
// (Evaluated in double, where these sums of floats are exact.)
bool stable(const BandCoefficients& c) {
    // These are the bounds of the stability triangle; infinite or NaN feedback coefficients fail
    // the isfinite checks first.
    const double a1 = c.feedBack[0], a2 = c.feedBack[1];
    return std::isfinite(a1) && std::isfinite(a2) && std::fabs(a2) < 1.0 &&
           std::fabs(a1) < 1.0 + a2;
}

TEST(Design, EverySettingIsStableAtEveryUsualRate) {
    for (double fs :
         {1000.0, 8000.0, 22050.0, 32000.0, 40000.0, 44100.0, 96000.0, 192000.0, 768000.0}) {
        EqEffect eq(nullptr);
        eq.sampleRate = static_cast<float>(fs);
        // Band index 2 is left out; indices 0, 1 and 3 with these qualities cover shelves, peaks
        // and both pass filters.
        for (int band : {0, 1, 3}) {
            for (float q : {0.0f, 0.0091f, 0.3f, 1.0f}) {
                // 17 gains by 33 frequencies by 4 qualities by 3 bands by 9 rates makes 60 588
                // designs. ASSERT stops the test at the first failure.
                for (int gi = 0; gi <= 16; ++gi) {
                    for (int fi = 0; fi <= 32; ++fi) {
                        const float g = gi / 16.0f, f = fi / 32.0f;
                        setBand(eq, band, q, f, g);
                        const BandCoefficients c = eq.bandCoefficients(band);
                        ASSERT_TRUE(stable(c))
                            << "fs " << fs << " band " << band << " q " << q << " g " << g << " f "
                            << f << " a1 " << c.feedBack[0] << " a2 " << c.feedBack[1];
                        // Stability looks only at a1 and a2, so the feed-forward coefficients are
                        // checked separately.
                        for (float b : c.feedForward) ASSERT_TRUE(std::isfinite(b));
                    }
                }
            }
        }
    }
}

// Where 20 kHz lies at or above half the rate, peak and shelf designs stop at 0.454 fs;
// at 44.1 kHz and above that limit lies beyond 20 kHz and never applies.
TEST(Design, PeakAndShelvesStayBelowHalfTheRate) {
    for (double fs : {32000.0, 40000.0}) {
        // 0.454 * 32000 = 14 528 Hz and 0.454 * 40000 = 18 160 Hz, both below the 20 kHz that
        // frequency value 1 asks for.
        const double top = 0.454 * fs;
        EqEffect eq(nullptr);
        eq.sampleRate = static_cast<float>(fs);
        // Gain value 0.75 is +12 dB and 0.25 is -12 dB, as the reference gains show.
        setBand(eq, 1, 0.1f, 1.0f, 0.75f);
        expectSameCoefficients(eq.bandCoefficients(1),
                               reference::peak(fs, 12.0, top, qualityFactor(0.1f)), "peak");
        setBand(eq, 3, 0.0f, 1.0f, 0.75f);
        expectSameCoefficients(eq.bandCoefficients(3), reference::highShelf(fs, 12.0, top),
                               "high shelf");
        setBand(eq, 0, 0.0f, 1.0f, 0.25f);
        expectSameCoefficients(eq.bandCoefficients(0), reference::lowShelf(fs, -12.0, top),
                               "low shelf");
        // The boost lands below Nyquist instead of folding around it.
        EXPECT_NEAR(toDb(eq.bandMagnitude(1, top)), 12.0, 0.02);
    }
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.1f, 1.0f, 0.75f);
    // At 44.1 kHz the limit is 20 021.4 Hz, just above 20 kHz, so the peak stays at 20 kHz.
    expectSameCoefficients(eq.bandCoefficients(1),
                           reference::peak(44100, 12.0, 20000, qualityFactor(0.1f)),
                           "peak at 44.1 kHz");
}

TEST(Design, UnusableSampleRatesGivePassThroughBands) {
    // Zero, negative, very low, NaN, infinite and very high rates; each band must come out as a
    // pass-through section.
    for (float fs : {0.0f, -44100.0f, 10.0f, NAN, INFINITY, 1e9f}) {
        EqEffect eq(nullptr);
        eq.sampleRate = fs;
        setBand(eq, 1, 0.1f, 0.05f, 1.0f);
        setBand(eq, 3, 1.0f, 0.05f, 0.5f);
        for (int band : {1, 3}) {
            const BandCoefficients c = eq.bandCoefficients(band);
            EXPECT_EQ(c.feedForward[0], 1.0f) << fs;
            EXPECT_EQ(c.feedBack[0], 0.0f) << fs;
            EXPECT_EQ(c.feedBack[1], 0.0f) << fs;
        }
    }
}

// A host that restores its settings before it sets the rate: the bands set at the old
// rate must sound, and draw, exactly like bands set after the change. Band 1 is a low
// shelf or a high-pass, band 4 a high shelf or a low-pass.
void setEveryKind(EqEffect& eq, bool passFilters = false) {
    // Quality 1 makes bands 1 and 4 pass filters; quality 0 makes them shelves.
    const float outerQuality = passFilters ? 1.0f : 0.0f;
    setBand(eq, 0, outerQuality, freqValue(80), 0.3f);
    setBand(eq, 1, 0.015873f, freqValue(1000), 0.75f);  // peak, +12 dB at 1 kHz
    setBand(eq, 2, 0.2f, freqValue(6000), 0.3125f);     // peak, -9 dB
    setBand(eq, 3, outerQuality, freqValue(9000), 0.625f);
}

// The host answers 48000 to the rate query and 0 to everything else, so the querySampleRate route
// moves to 48 kHz.
intptr_t answeringHost(PluginDescriptor*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == hostSampleRate ? 48000 : 0;
}

struct RateChange {
    const char* how;
    float rate;
    void (*apply)(EqEffect& eq, float rate);
};

// Lets gtest print a case as its route and rate instead of raw bytes.
void PrintTo(const RateChange& c, std::ostream* os) { *os << c.how << " " << c.rate; }

class RateChanges : public ::testing::TestWithParam<RateChange> {};

TEST_P(RateChanges, RedesignEveryBandAsIfSetAfterTheChange) {
    const RateChange c = GetParam();
    for (bool passFilters : {false, true}) {
        // early sets its bands before the rate change and late after it. Every band of early must
        // then match late bit for bit and in its active flag.
        EqEffect early(answeringHost), late(answeringHost);
        setEveryKind(early, passFilters);
        c.apply(early, c.rate);
        c.apply(late, c.rate);
        // For querySampleRate the rate comes from the host's answer of 48000, which matches the
        // case's rate.
        ASSERT_EQ(early.sampleRate, c.rate);
        setEveryKind(late, passFilters);
        for (int b = 0; b < eqBandCount; ++b) {
            const BandDesign want = late.filterBank().design(b);
            const BandDesign got = early.filterBank().design(b);
            EXPECT_TRUE(sameBits(got.coefficients, want.coefficients))
                << "band " << b + 1 << (passFilters ? " with pass filters" : "");
            EXPECT_EQ(got.active, want.active) << "band " << b + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoute, RateChanges,
    ::testing::Values(
        RateChange{"opSampleRate", 48000.0f,
                   [](EqEffect& eq, float r) { eq.dispatch(opSampleRate, 0, 0, nullptr, r); }},
        RateChange{"opSampleRate", 96000.0f,
                   [](EqEffect& eq, float r) { eq.dispatch(opSampleRate, 0, 0, nullptr, r); }},
        RateChange{"opSampleRate", 22050.0f,
                   [](EqEffect& eq, float r) { eq.dispatch(opSampleRate, 0, 0, nullptr, r); }},
        RateChange{"opBlockAndRate", 48000.0f,
                   [](EqEffect& eq, float r) { eq.dispatch(opBlockAndRate, 0, 512, nullptr, r); }},
        RateChange{"querySampleRate", 48000.0f, [](EqEffect& eq, float) { eq.querySampleRate(); }}),
    [](const ::testing::TestParamInfo<RateChange>& info) {
        // Gives names such as opSampleRate_48000.
        return std::string(info.param.how) + "_" +
               std::to_string(static_cast<int>(info.param.rate));
    });

TEST(Design, BandsSetAt44100SoundAtTheirFrequencyAfterAChangeTo48000) {
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.3f, freqValue(1000), 0.75f);  // +12 dB, Q 10.8
    eq.dispatch(opSampleRate, 0, 0, nullptr, 48000.0f);
    // Measured from the audio: the peak is at 1000 Hz, not at 1000 * 48000 / 44100 Hz.
    EXPECT_NEAR(processedDb(eq, 1000.0), 12.0, 0.05);
    // 1000 * 48000 / 44100 is about 1088 Hz. A peak left at its 44.1 kHz design would sit there,
    // so this point must be more than a decibel below +12.
    EXPECT_LT(processedDb(eq, 1088.0), 11.0);
    expectSameCoefficients(eq.bandCoefficients(1),
                           reference::peak(48000, 12, bandHz(freqValue(1000)), qualityFactor(0.3f)),
                           "48k");
}

TEST(Design, RefusedRatesRedesignNothing) {
    // Each refused rate goes through both routes. The rate must stay at its 44 100 Hz default, and
    // every design must keep its exact bits and active flag.
    for (float refused : {0.0f, -48000.0f, 10.0f, NAN, INFINITY, 1e9f}) {
        EqEffect eq(nullptr);
        setEveryKind(eq);
        BandDesign before[eqBandCount];
        for (int b = 0; b < eqBandCount; ++b) before[b] = eq.filterBank().design(b);
        eq.dispatch(opSampleRate, 0, 0, nullptr, refused);
        eq.dispatch(opBlockAndRate, 0, 256, nullptr, refused);
        EXPECT_EQ(eq.sampleRate, 44100.0f) << refused;
        for (int b = 0; b < eqBandCount; ++b) {
            EXPECT_TRUE(sameBits(eq.bandCoefficients(b), before[b].coefficients)) << refused;
            EXPECT_EQ(eq.filterBank().design(b).active, before[b].active) << refused;
        }
    }
}

}  // namespace
