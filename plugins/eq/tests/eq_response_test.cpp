// The documented response points at 44.1 kHz, measured from the coefficients the editor
// reads and from audio processed through the effect.
#include <gtest/gtest.h>

#include <cmath>

#include "eq_test_support.h"

namespace {

// A frequency in Hz and the expected magnitude in dB.
struct Point {
    double hz;
    double db;
};

// One band, set through setBand with these three values, and the points to check on it.
struct ResponseCase {
    const char* name;
    int band;
    float quality;
    float freq;
    float gain;
    std::vector<Point> points;
};

const float narrowQuality = 0.015873f;
// With q = 0.015873, 36q ≈ 0.5714, so the ratio is sqrt(2.75) ≈ 1.658 and the edge point lies near
// 603 Hz. The cases expect the peak's gain there to be 0.95 times its linear boost.
const double narrowRatio = std::sqrt(1.0 + 1.0 / (36.0 * narrowQuality));

std::vector<ResponseCase> cases() {
    return {
        {"peak +12 dB at 1 kHz",
         1,
         narrowQuality,
         freqValue(1000),
         gainValue(12),
         {{1000, 12.00}, {1000 / narrowRatio, 12.0 + toDb(0.95)}}},
        {"peak -12 dB at 1 kHz",
         1,
         narrowQuality,
         freqValue(1000),
         gainValue(-12),
         {{1000, -12.00}, {1000 / narrowRatio, -12.0 - toDb(0.95)}}},
        {"low shelf +12 dB at 100 Hz",
         0,
         0.0f,
         freqValue(100),
         gainValue(12),
         {{10, 12.0}, {100, 2.98}, {200, 0.99}, {1000, 0.04}}},
        {"high shelf +12 dB at 1 kHz",
         3,
         0.0f,
         freqValue(1000),
         gainValue(12),
         {{100, 0.04}, {1000, 2.93}, {20000, 12.05}}},
        {"high shelf +2 dB at 1 kHz", 3, 0.0f, freqValue(1000), gainValue(2), {{1000, 1.82}}},
        {"low-pass at 1 kHz",
         3,
         1.0f,
         freqValue(1000),
         0.5f,
         {{1000, -5.34}, {500, -1.51}, {2000, -13.63}}},  // documented as about -13.6
    };
}

class Response : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(Response, MatchesFromCoefficientsAndFromAudio) {
    const ResponseCase& c = GetParam();
    EqEffect eq(nullptr);
    setBand(eq, c.band, c.quality, c.freq, c.gain);
    for (const Point& p : c.points) {
        EXPECT_NEAR(toDb(eq.bandMagnitude(c.band, p.hz)), p.db, 0.02) << c.name << " at " << p.hz;
        EXPECT_NEAR(processedDb(eq, p.hz), p.db, 0.02) << c.name << " processed at " << p.hz;
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, Response, ::testing::ValuesIn(cases()));

// A cut swaps numerator and denominator, so at each frequency the boost's and the cut's dB
// responses must be negatives of each other.
TEST(Response, CutIsTheMirrorImageOfTheBoost) {
    EqEffect eq(nullptr);
    setBand(eq, 1, narrowQuality, freqValue(1000), gainValue(12));
    setBand(eq, 2, narrowQuality, freqValue(1000), gainValue(-12));
    for (double hz : {50.0, 300.0, 603.0, 1000.0, 2500.0, 15000.0})
        EXPECT_NEAR(toDb(eq.bandMagnitude(1, hz)), -toDb(eq.bandMagnitude(2, hz)), 1e-4) << hz;
}

TEST(Response, PassFilterDampingFollowsTheGainValue) {
    EqEffect eq(nullptr);
    setBand(eq, 3, 1.0f, freqValue(1000), 1.0f);
    // Documented to one decimal, as "about".
    EXPECT_NEAR(toDb(eq.bandMagnitude(3, 1000)), -4.3, 0.1);
    // Parameter 12 is band 3's gain value here. Dropping it from 1 to 0 widens the pass filter's
    // bandwidth, which deepens the loss at 1 kHz.
    eq.setParam(12, 0.0f);
    EXPECT_NEAR(toDb(eq.bandMagnitude(3, 1000)), -6.3, 0.1);
}

}  // namespace
