// Block processing: the optimised cascade against the plain reference bit for bit, the
// bypass, inactive and frozen bands, the anti-denormal offset and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "eq_test_support.h"

namespace {

// A stereo buffer pair sized for one block.
struct Stereo {
    // Both vectors start as frames zeros, which several tests use as silent input.
    explicit Stereo(int frames) : left(frames), right(frames) {}
    // Sets the two pointers again on every call, because assigning a vector, as the in-place and
    // bypass tests do, can reallocate it and leave older pointers dangling. Copying a Stereo also
    // copies pointers into the other object's data, so callers fetch them here each time.
    float** channels() {
        ptr[0] = left.data();
        ptr[1] = right.data();
        return ptr;
    }
    std::vector<float> left, right;
    float* ptr[2];
};

// Checks all four memory values of every band on both channels, and the shared noise offset,
// against the reference with sameBits. A mismatch names the band and the channel.
void expectSameState(const EqEffect& eq, const reference::Equaliser& ref) {
    for (int b = 0; b < eqBandCount; ++b)
        for (int ch = 0; ch < 2; ++ch) {
            const BandState s = eq.filterBank().state(b, ch);
            const reference::State& r = ref.state[b][ch];
            EXPECT_TRUE(sameBits(s.x1, r.x1) && sameBits(s.x2, r.x2) && sameBits(s.y1, r.y1) &&
                        sameBits(s.y2, r.y2))
                << "band " << b << " channel " << ch;
        }
    EXPECT_TRUE(sameBits(eq.filterBank().noiseOffset(), ref.noiseOffset));
}

// Random settings, random block lengths (0, odd, long), both entries, in place and not,
// parameter changes between blocks: every output sample and the memory match.
TEST(Processing, MatchesThePlainReferenceBitForBit) {
    // A fixed seed makes every failure come back with the same settings and buffers.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sample(-1.0f, 1.0f);
    // param reaches 16, the bypass switch, as well as the band parameters. coin gives 0 to 3 and
    // sets both how many changes a block gets and when a value is pushed to an edge.
    std::uniform_int_distribution<int> frames(0, 300), param(0, 16), coin(0, 3);
    for (int run = 0; run < 20; ++run) {
        EqEffect eq(nullptr);
        // Runs cycle through 44.1, 48 and 96 kHz, so run 5 uses 96 kHz.
        eq.sampleRate = run % 3 == 0 ? 44100.0f : (run % 3 == 1 ? 48000.0f : 96000.0f);
        reference::Equaliser ref;
        // Every run starts with all parameters random, while the reference's memory and offset
        // start at their defaults, which the effect's must match.
        for (int p = 0; p < 16; ++p) eq.setParam(p, unit(rng));
        for (int block = 0; block < 40; ++block) {
            // Mostly bands on with real gain; sometimes the edges of every range.
            for (int changes = coin(rng); changes > 0; --changes) {
                const int p = param(rng);
                float v = unit(rng);
                // One time in four the value becomes exactly 0 or 1, the ends of the normalised
                // range.
                if (coin(rng) == 0) v = static_cast<float>(coin(rng) % 2);
                // Every fourth parameter from 3 is a band switch (setParam(7, 0.0f) below switches
                // band 1 off), so it only gets 0 or 1, and is on three times in four.
                if (p % 4 == 3) v = coin(rng) ? 1.0f : 0.0f;
                eq.setParam(p, v);
            }
            // The reference has no parameters of its own, so its bypass is copied after the
            // changes, which may have hit parameter 16.
            ref.bypassAll = eq.bypassAll != 0;
            // Block 7 always has zero frames; other blocks draw 0 to 300, which covers odd and
            // long lengths.
            const int n = block == 7 ? 0 : frames(rng);
            Stereo in(n), out(n), want(n);
            for (int i = 0; i < n; ++i) {
                // Every fifth block scales the left input to about 1e-20, far below the 1e-10
                // offset, so the offset dominates what enters the memory.
                in.left[i] = sample(rng) * (block % 5 == 0 ? 1e-20f : 1.0f);
                in.right[i] = sample(rng);
                // out and want start with the same random data, so the accumulate path adds onto
                // identical values.
                out.left[i] = want.left[i] = sample(rng);
                out.right[i] = want.right[i] = sample(rng);
            }
            reference::Band bands[eqBandCount];
            // The coefficients and settings are read back after this block's parameter changes, so
            // the reference filters with what the effect designed.
            referenceBands(eq, bands);
            const bool accumulate = block % 2 == 1;
            // Odd blocks accumulate. Replace blocks whose index leaves 2 when divided by 3 run in
            // place, for example 2, 8 and 14; block 5 is odd, so it accumulates out of place.
            const bool inPlace = block % 3 == 2 && !accumulate;
            if (inPlace) {
                // In place, the effect reads and writes out, which starts as a copy of in. The
                // reference still reads in, so both see the same input.
                out.left = in.left;
                out.right = in.right;
            }
            float** input = inPlace ? out.channels() : in.channels();
            if (accumulate)
                eq.processAccumulate(input, out.channels(), n);
            else
                eq.processReplace(input, out.channels(), n);
            // want is written only by the reference, so any difference in out comes from the
            // effect.
            ref.process(bands, in.channels(), want.channels(), n, accumulate);
            for (int i = 0; i < n; ++i) {
                // ASSERT stops at the first mismatch, so a failure gives one message with its run,
                // block and frame.
                ASSERT_TRUE(sameBits(out.left[i], want.left[i]))
                    << "run " << run << " block " << block << " frame " << i << ": " << out.left[i]
                    << " vs " << want.left[i];
                ASSERT_TRUE(sameBits(out.right[i], want.right[i]))
                    << "run " << run << " block " << block << " frame " << i;
            }
            // Memory is checked after every block, which catches a difference that has not yet
            // reached the output.
            expectSameState(eq, ref);
        }
    }
}

// With all defaults no band is active, so accumulate must add the input exactly and replace must
// copy it exactly.
TEST(Processing, DefaultsPassTheSignalUnchanged) {
    EqEffect eq(nullptr);
    Stereo in(64), out(64);
    for (int i = 0; i < 64; ++i) {
        in.left[i] = std::sin(0.1f * i);
        in.right[i] = std::cos(0.3f * i);
        out.left[i] = 0.5f;
        out.right[i] = -0.25f;
    }
    eq.processAccumulate(in.channels(), out.channels(), 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(out.left[i], 0.5f + in.left[i]);
        EXPECT_EQ(out.right[i], -0.25f + in.right[i]);
    }
    eq.processReplace(in.channels(), out.channels(), 64);
    EXPECT_EQ(out.left, in.left);
    EXPECT_EQ(out.right, in.right);
    // In the reference the offset is negated only inside the filtering loop, and the path with no
    // active band returns before that loop, so after 128 pass-through frames the offset still has
    // its starting value.
    EXPECT_EQ(eq.filterBank().noiseOffset(), 1e-10f);
}

// A switched-on band inside the +-0.5 dB snap costs nothing and changes nothing.
TEST(Processing, FlatBandsAreSkippedAndTheirMemoryFreezes) {
    // Normalised gains 0.5 and 0.51 both fall inside the snap, so the band stays inactive: the
    // output equals the input and the band's memory stays zero.
    for (float gain : {0.5f, 0.51f}) {
        EqEffect eq(nullptr);
        setBand(eq, 1, 0.1f, 0.05f, gain);
        Stereo in(32), out(32);
        for (int i = 0; i < 32; ++i) in.left[i] = in.right[i] = 0.01f * i;
        eq.processReplace(in.channels(), out.channels(), 32);
        EXPECT_EQ(out.left, in.left) << gain;
        const BandState s = eq.filterBank().state(1, 0);
        EXPECT_EQ(s.x1, 0.0f);
        EXPECT_EQ(s.y1, 0.0f);
    }
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.1f, 0.05f, 0.52f);  // 0.96 dB: active
    Stereo in(32), out(32);
    for (int i = 0; i < 32; ++i) in.left[i] = in.right[i] = 0.01f * i;
    eq.processReplace(in.channels(), out.channels(), 32);
    // Once active, the band must change the signal.
    EXPECT_NE(out.left, in.left);
    const BandState running = eq.filterBank().state(1, 0);
    EXPECT_EQ(running.x1,
              in.left[31] + eq.filterBank().noiseOffset());  // last input with its offset

    // Switched off, the band keeps its memory untouched; switched on, it goes on from it.
    eq.setParam(7, 0.0f);
    eq.processReplace(in.channels(), out.channels(), 32);
    EXPECT_EQ(out.left, in.left);
    const BandState frozen = eq.filterBank().state(1, 0);
    // A bit comparison shows that the switched-off band's memory is left exactly as it was, not
    // recomputed.
    EXPECT_TRUE(sameBits(frozen.x1, running.x1) && sameBits(frozen.y1, running.y1) &&
                sameBits(frozen.y2, running.y2));
}

// The reference is not run during bypass, so it still matching afterwards shows that bypass blocks
// leave the memory alone. After bypass ends, both continue from the first block's memory.
TEST(Processing, BypassIsBitExactAndResumesWithTheOldMemory) {
    EqEffect eq(nullptr);
    reference::Equaliser ref;
    setBand(eq, 0, 0.0f, freqValue(200), gainValue(9));
    setBand(eq, 2, 0.2f, freqValue(3000), gainValue(-7));
    reference::Band bands[eqBandCount];
    referenceBands(eq, bands);
    Stereo in(100), out(100), want(100);
    for (int i = 0; i < 100; ++i) in.left[i] = in.right[i] = std::sin(0.05f * i);
    eq.processReplace(in.channels(), out.channels(), 100);
    ref.process(bands, in.channels(), want.channels(), 100, false);

    // Parameter 16 is the global bypass.
    eq.setParam(16, 1.0f);
    EXPECT_EQ(eq.getParam(16), 1.0f);
    Stereo noise(100);
    for (int i = 0; i < 100; ++i) noise.left[i] = noise.right[i] = 0.3f * std::cos(0.7f * i);
    eq.processReplace(noise.channels(), out.channels(), 100);
    // In bypass, replace copies and accumulate adds, each exactly.
    EXPECT_EQ(out.left, noise.left);
    EXPECT_EQ(out.right, noise.right);
    std::vector<float> before(100, 0.125f);
    out.left = before;
    out.right = before;
    eq.processAccumulate(noise.channels(), out.channels(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out.left[i], 0.125f + noise.left[i]);
    // The reference has run only the first block, so equal memory and offset show that neither
    // bypass block touched them.
    expectSameState(eq, ref);

    eq.setParam(16, 0.0f);
    eq.processReplace(in.channels(), out.channels(), 100);
    ref.process(bands, in.channels(), want.channels(), 100, false);
    // The resumed block must match, bit for bit, the reference's second block run from the same
    // memory.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(sameBits(out.left[i], want.left[i])) << i;
}

// The offset passes a peak with unity gain at half the rate: silence comes out as a
// tiny tone alternating in sign from frame to frame.
TEST(Processing, SilenceCarriesTheAlternatingOffset) {
    EqEffect eq(nullptr);
    // A 6 dB peak at 1 kHz is active, so zero input still reaches the filters, carrying only the
    // offset.
    setBand(eq, 1, 0.1f, freqValue(1000), gainValue(6));
    Stereo in(4096), out(4096);
    eq.processReplace(in.channels(), out.channels(), 4096);
    // Frames from 4000 on are past the start-up transient. Each must be about 1e-10 and opposite
    // in sign to the frame before.
    for (int i = 4000; i < 4096; ++i) {
        EXPECT_NEAR(std::fabs(out.left[i]), 1e-10, 2e-11) << i;
        EXPECT_LT(out.left[i] * out.left[i - 1], 0.0f) << i;
    }
}

// A low-pass has a zero at half the rate, so it silences the alternating offset and its
// output memory decays below 1e-15, where it is let go.
TEST(Processing, BandFourOutputMemoryIsLetGoOnceDecayed) {
    EqEffect eq(nullptr);
    // Band 3 with its second value at 1 is a low-pass, the same setting as the low-pass case in
    // the response test.
    setBand(eq, 3, 1.0f, freqValue(100), 0.5f);
    Stereo in(8192), out(8192);
    // A single 0.5 impulse gives the output memory something to decay from over the 8192 frames.
    in.left[0] = in.right[0] = 0.5f;
    eq.processReplace(in.channels(), out.channels(), 8192);
    for (int ch = 0; ch < 2; ++ch) {
        const BandState s = eq.filterBank().state(3, ch);
        EXPECT_EQ(s.y1, 0.0f);
        EXPECT_EQ(s.y2, 0.0f);
        EXPECT_NE(s.x1, 0.0f);  // the input memory still holds the offset
    }
}

// Zero, negative and null-buffer calls, and a negative length under bypass, must leave the output,
// the offset and all memory as the first block left them.
TEST(Processing, ZeroLengthAndMissingBuffersChangeNothing) {
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.1f, freqValue(700), gainValue(8));
    setBand(eq, 3, 0.1f, freqValue(7000), gainValue(-8));
    Stereo in(33), out(33);
    for (int i = 0; i < 33; ++i) in.left[i] = in.right[i] = std::sin(0.4f * i);
    eq.processReplace(in.channels(), out.channels(), 33);
    // Snapshot of the memory after one real block, so any later change would show.
    BandState before[eqBandCount][2];
    for (int b = 0; b < eqBandCount; ++b)
        for (int ch = 0; ch < 2; ++ch) before[b][ch] = eq.filterBank().state(b, ch);
    const float offset = eq.filterBank().noiseOffset();
    float* none[2] = {nullptr, nullptr};
    const std::vector<float> untouched = out.left;
    eq.processReplace(in.channels(), out.channels(), 0);
    eq.processAccumulate(in.channels(), out.channels(), -5);
    // Covers both a pair of null channel pointers and a null array of channels.
    eq.processReplace(none, none, 16);
    eq.processReplace(nullptr, nullptr, 16);
    eq.setParam(16, 1.0f);
    eq.processReplace(in.channels(), out.channels(), -1);
    EXPECT_EQ(out.left, untouched);
    EXPECT_EQ(eq.filterBank().noiseOffset(), offset);
    for (int b = 0; b < eqBandCount; ++b)
        for (int ch = 0; ch < 2; ++ch) {
            const BandState s = eq.filterBank().state(b, ch);
            EXPECT_TRUE(sameBits(s.x1, before[b][ch].x1) && sameBits(s.x2, before[b][ch].x2) &&
                        sameBits(s.y1, before[b][ch].y1) && sameBits(s.y2, before[b][ch].y2))
                << b << " " << ch;
        }
}

// Each suspend/resume dispatch must reset the memory, so an impulse after a noise block gives the
// same response as one from the fresh state.
TEST(Processing, SuspendGivesTheImpulseResponseOfTheCurrentSections) {
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.1f, freqValue(500), gainValue(10));
    Stereo impulse(256), first(256), second(256), noise(256);
    impulse.left[0] = impulse.right[0] = 1.0f;
    for (int i = 0; i < 256; ++i) noise.left[i] = noise.right[i] = std::sin(1.3f * i);
    eq.dispatch(opSuspendResume, 0, 0, nullptr, 0);
    eq.processReplace(impulse.channels(), first.channels(), 256);
    // Noise processed in place fills the memory with non-zero values that the second dispatch has
    // to clear.
    eq.processReplace(noise.channels(), noise.channels(), 256);
    eq.dispatch(opSuspendResume, 0, 0, nullptr, 0);
    eq.processReplace(impulse.channels(), second.channels(), 256);
    // The offset's sign may differ after an odd number of frames; compare with care.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(first.left[i], second.left[i], 1e-8f) << i;
}

// A NaN or infinite input sample counts as silence, in the filters and in pass-through:
// the output is exactly that of a twin fed zeros in its place, in that block and after.
TEST(Processing, NonFiniteSamplesCountAsSilence) {
    // Setting 0 leaves every band off (pass-through). Setting 1 adds a high-pass on band 0 and a
    // 12 dB shelf on band 3, and setting 2 adds bypass on top.
    for (int setting = 0; setting < 3; ++setting) {
        EqEffect eq(nullptr), twin(nullptr);
        for (EqEffect* e : {&eq, &twin}) {
            if (setting == 0) continue;                  // every band off: pass-through
            setBand(*e, 0, 1.0f, freqValue(100), 0.5f);  // high-pass
            setBand(*e, 3, 0.0f, freqValue(8000), gainValue(12));
            if (setting == 2) e->setParam(16, 1.0f);  // bypass
        }
        for (int block = 0; block < 4; ++block) {
            Stereo in(64), clean(64), out(64), want(64);
            for (int i = 0; i < 64; ++i)
                in.left[i] = in.right[i] = std::sin(0.2f * (64 * block + i));
            // clean copies in before the bad samples go in, then holds zeros where in holds them.
            clean = in;
            // Only block 1 carries non-finite samples; blocks 2 and 3 check that the memory
            // carried forward still matches.
            if (block == 1) {
                in.left[10] = NAN;
                in.right[11] = INFINITY;
                in.left[40] = -INFINITY;
                clean.left[10] = clean.right[11] = clean.left[40] = 0.0f;
            }
            eq.processReplace(in.channels(), out.channels(), 64);
            twin.processReplace(clean.channels(), want.channels(), 64);
            // Bit comparison of all 64 frames of each channel.
            EXPECT_TRUE(sameBits(out.left.data(), want.left.data(), 64)) << setting << " " << block;
            EXPECT_TRUE(sameBits(out.right.data(), want.right.data(), 64))
                << setting << " " << block;
        }
    }
}

// An input so large that the memory overflows poisons the block it is in, never the next.
TEST(Processing, RecoversFromOverflowByTheNextBlock) {
    EqEffect eq(nullptr);
    // The high-pass and the +12 dB shelf drive an alternating ±3e38 input, already near float's
    // limit of about 3.4e38, into overflow.
    setBand(eq, 0, 1.0f, freqValue(100), 0.5f);  // high-pass
    setBand(eq, 3, 0.0f, freqValue(8000), gainValue(12));
    Stereo in(64), out(64);
    for (int i = 0; i < 64; ++i) in.left[i] = in.right[i] = (i % 2 ? 3e38f : -3e38f);
    eq.processReplace(in.channels(), out.channels(), 64);
    // The second block is an ordinary sine. The reference clears non-finite memory at the end of
    // the block that overflowed, so every output here must be finite.
    for (int i = 0; i < 64; ++i) in.left[i] = in.right[i] = std::sin(0.2f * i);
    eq.processReplace(in.channels(), out.channels(), 64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i])) << i;
        ASSERT_TRUE(std::isfinite(out.right[i])) << i;
    }
}

TEST(Processing, NonFiniteParameterValuesKeepTheCurrentValue) {
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.1f, freqValue(1000), gainValue(6));
    // Band 1's coefficients are taken before the bad values, to show that the bad values caused no
    // redesign.
    const BandCoefficients before = eq.bandCoefficients(1);
    // Parameters 4 to 7 belong to band 1. Each must keep its value after NaN and after both
    // infinities.
    for (int p = 4; p < 8; ++p) {
        const float value = eq.getParam(p);
        for (float bad : {NAN, INFINITY, -INFINITY}) {
            eq.setParam(p, bad);
            EXPECT_EQ(eq.getParam(p), value) << p;
        }
    }
    eq.setParam(16, NAN);
    // Bypass was 0, so NaN leaves it at 0.
    EXPECT_EQ(eq.getParam(16), 0.0f);
    const BandCoefficients after = eq.bandCoefficients(1);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(after.feedForward[j], before.feedForward[j]);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(after.feedBack[j], before.feedBack[j]);
}

// Values outside 0..1 are limited, so a host sending 1e30 cannot design a broken section.
TEST(Processing, OutOfRangeParameterValuesAreLimited) {
    EqEffect eq(nullptr);
    // Each value is limited to 0..1 before it is stored: -7 becomes 0, and both 5 and 1e30 become
    // 1.
    setBand(eq, 1, 5.0f, 1e30f, -7.0f);
    EXPECT_EQ(eq.getParam(4), 0.0f);
    EXPECT_EQ(eq.getParam(5), 1.0f);
    EXPECT_EQ(eq.getParam(6), 1.0f);
    const BandCoefficients c = eq.bandCoefficients(1);
    EXPECT_TRUE(std::isfinite(c.feedForward[0]) && std::isfinite(c.feedBack[0]));
    // feedBack[1] scales y[n-2]; a magnitude below 1 is one condition for the section's poles to
    // lie inside the unit circle.
    EXPECT_LT(std::fabs(c.feedBack[1]), 1.0f);
}

}  // namespace
