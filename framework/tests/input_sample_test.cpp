// The input rule: finite samples within the limit pass bit for bit, the rest are silence.
#include "input_sample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Compares bits rather than values, so -0.0 against 0.0 and any changed NaN payload count as
// different.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(InputSample, FiniteSamplesWithinTheLimitPassBitForBit) {
    // With the default limit, a denormal (1e-45), 3e38 and the largest negative float all pass
    // untouched.
    for (float x : {0.0f, -0.0f, 1e-45f, -0.5f, 1.0f, 3e38f, -std::numeric_limits<float>::max()})
        EXPECT_TRUE(sameBits(inputOrSilence(x), x)) << x;
    // The limit is inclusive: exactly 1e9 passes in either sign.
    EXPECT_TRUE(sameBits(inputOrSilence(1e9f, 1e9f), 1e9f));
    EXPECT_TRUE(sameBits(inputOrSilence(-1e9f, 1e9f), -1e9f));
}

TEST(InputSample, NonFiniteSamplesAndThoseBeyondTheLimitAreSilence) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(sameBits(inputOrSilence(x), 0.0f)) << x;
        EXPECT_TRUE(sameBits(inputOrSilence(x, 1e30f), 0.0f)) << x;
    }
    // 1.0000001e9f is just over the limit. Silence is +0.0 in every case, including for -inf and
    // -3e38.
    EXPECT_TRUE(sameBits(inputOrSilence(1.0000001e9f, 1e9f), 0.0f));
    EXPECT_TRUE(sameBits(inputOrSilence(-3e38f, 1e30f), 0.0f));
}

}  // namespace
