// The width matrix as the audio thread runs it: matrix rows, routing, ramps, formula
// choice, zero-frame blocks and bad samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "spread_engine.h"
#include "spread_fixture.h"
#include "spread_reference.h"

namespace {

struct MatrixRow {
    float width;
    float center;
    float midGain;
    float sideGain;
};

class MatrixRows : public SpreadFixture, public ::testing::WithParamInterface<MatrixRow> {};

TEST_P(MatrixRows, MidAndSideGainsAndSwappedRouting) {
    const MatrixRow row = GetParam();
    makeSignal(256);
    settle(row.width, 0.0f, row.center);
    replace();
    for (size_t i = 0; i < inL.size(); ++i) {
        const float m = (inL[i] + inR[i]) * 0.5f, s = (inL[i] - inR[i]) * 0.5f;
        EXPECT_NEAR(out0[i], m * row.midGain + s * row.sideGain, 2e-6f) << "frame " << i;
        EXPECT_NEAR(out1[i], m * row.midGain - s * row.sideGain, 2e-6f) << "frame " << i;
    }
    const std::vector<float> left = out0, right = out1;
    settle(row.width, 1.0f, row.center);
    replace();
    EXPECT_EQ(out0, right);
    EXPECT_EQ(out1, left);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, MatrixRows,
    ::testing::Values(MatrixRow{0.0f, 0.0f, 4.0f / 3.0f, 0.0f},
                      MatrixRow{0.0f, 1.0f, 4.0f / 3.0f, 0.0f}, MatrixRow{0.25f, 0.0f, 1.2f, 0.4f},
                      MatrixRow{0.5f, 0.0f, 1.0f, 1.0f}, MatrixRow{0.5f, 1.0f, 1.0f, 1.0f},
                      MatrixRow{0.75f, 0.0f, 2.0f / 3.0f, 2.0f}, MatrixRow{0.75f, 1.0f, 1.0f, 1.5f},
                      MatrixRow{1.0f, 0.0f, 0.0f, 4.0f}, MatrixRow{1.0f, 1.0f, 1.0f, 2.0f}));

TEST_F(SpreadFixture, EdgeWidthsGiveTheDocumentedMixes) {
    makeSignal(64);
    settle(0.0f, 0.0f, 0.0f);
    replace();
    for (size_t i = 0; i < inL.size(); ++i) {
        EXPECT_NEAR(out0[i], (inL[i] + inR[i]) / 1.5f, 1e-6f);
        EXPECT_NEAR(out1[i], (inL[i] + inR[i]) / 1.5f, 1e-6f);
    }
    settle(1.0f, 0.0f, 1.0f);
    replace();
    for (size_t i = 0; i < inL.size(); ++i) {
        EXPECT_NEAR(out0[i], 1.5f * inL[i] - 0.5f * inR[i], 1e-6f);
        EXPECT_NEAR(out1[i], 1.5f * inR[i] - 0.5f * inL[i], 1e-6f);
    }
    settle(1.0f, 0.0f, 0.0f);
    replace();
    for (size_t i = 0; i < inL.size(); ++i) {
        EXPECT_NEAR(out0[i], 2.0f * (inL[i] - inR[i]), 1e-6f);
        EXPECT_NEAR(out1[i], -2.0f * (inL[i] - inR[i]), 1e-6f);
    }
}

TEST_F(SpreadFixture, AccumulateAddsWhatReplaceWrites) {
    for (float target : {0.8f, 0.6f, 0.1f}) {  // steady, then ramps
        makeSignal(100);
        settle(0.8f, 1.0f, 1.0f);
        effect.setParam(paramWidth, target);
        replace();
        const std::vector<float> left = out0, right = out1;
        out0.assign(inL.size(), 0.25f);
        out1.assign(inL.size(), -0.5f);
        settle(0.8f, 1.0f, 1.0f);
        effect.setParam(paramWidth, target);
        accumulate();
        for (size_t i = 0; i < inL.size(); ++i) {
            EXPECT_EQ(out0[i], 0.25f + left[i]) << target;
            EXPECT_EQ(out1[i], -0.5f + right[i]) << target;
        }
    }
}

// Centre on with a start width at or below 0.5 is the balanced formula, ramp or not.
TEST_F(SpreadFixture, CentreOnAtOrBelowHalfProcessesAsCentreOff) {
    const float cases[][2] = {{0.0f, 0.0f}, {0.3f, 0.3f}, {0.5f, 0.5f}, {0.5f, 0.9f}, {0.2f, 1.0f}};
    for (const auto& c : cases) {
        makeSignal(77);
        settle(c[0], 0.0f, 0.0f);
        effect.setParam(paramWidth, c[1]);
        replace();
        const std::vector<float> left = out0, right = out1;
        settle(c[0], 0.0f, 1.0f);
        effect.setParam(paramWidth, c[1]);
        replace();
        EXPECT_EQ(out0, left) << c[0] << " -> " << c[1];
        EXPECT_EQ(out1, right) << c[0] << " -> " << c[1];
    }
}

// 0.5 to 1.0 over 64 frames: every factor step is exact, so frame i is exactly the frame
// computed at w = 0.5 + i/128; the following block runs at 1.0 throughout.
TEST_F(SpreadFixture, RampFromHalfToFullAcrossSixtyFourFrames) {
    makeSignal(64);
    replace();
    effect.setParam(paramWidth, 1.0f);
    replace();
    for (int32_t i = 0; i < 64; ++i) {
        float left, right;
        directFrame(inL[i], inR[i], 0.5f + static_cast<float>(i) / 128.0f, false, left, right);
        EXPECT_EQ(out0[i], left) << "frame " << i;
        EXPECT_EQ(out1[i], right) << "frame " << i;
    }
    replace();
    for (int32_t i = 0; i < 64; ++i) {
        float left, right;
        directFrame(inL[i], inR[i], 1.0f, false, left, right);
        EXPECT_EQ(out0[i], left) << "frame " << i;
        EXPECT_EQ(out1[i], right) << "frame " << i;
    }
}

struct RampCase {
    float from, to;
    float center;
    bool centreKeeping;  // the formula the block must use
    int32_t frames;
};

class Ramps : public SpreadFixture, public ::testing::WithParamInterface<RampCase> {};

// Factors advance by additions from the previous width, the formula is chosen once from
// the start width, and the ramp lands where a direct w0 + i*step would.
TEST_P(Ramps, FollowTheAdditiveFactorsAndHoldTheFormula) {
    const RampCase c = GetParam();
    makeSignal(c.frames);
    settle(c.from, 0.0f, c.center);
    effect.setParam(paramWidth, c.to);
    replace();
    const ReferenceOutput ref = referenceBlock(inL, inR, c.from, c.to, c.centreKeeping);
    EXPECT_EQ(out0, ref.left);
    EXPECT_EQ(out1, ref.right);
    const float step = (c.to - c.from) / static_cast<float>(c.frames);
    for (int32_t i = 0; i < c.frames; ++i) {
        float left, right;
        directFrame(inL[i], inR[i], c.from + static_cast<float>(i) * step, c.centreKeeping, left,
                    right);
        EXPECT_NEAR(out0[i], left, 1e-5f);
        EXPECT_NEAR(out1[i], right, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, Ramps,
                         ::testing::Values(RampCase{0.3f, 0.9f, 0.0f, false, 100},
                                           RampCase{0.9f, 0.1f, 0.0f, false, 333},
                                           RampCase{0.9f, 0.1f, 1.0f, true, 333},
                                           RampCase{0.5f, 1.0f, 1.0f, false, 97},
                                           RampCase{0.51f, 0.0f, 1.0f, true, 1},
                                           RampCase{0.0f, 1.0f, 0.0f, false, 4096}));

TEST_F(SpreadFixture, ZeroFrameBlockMovesTheTargetAndWritesNothing) {
    for (int32_t frames : {0, -1, -64}) {
        makeSignal(32);
        settle(0.5f, 0.0f, 0.0f);
        effect.setParam(paramWidth, 1.0f);
        out0.assign(32, 7.0f);
        out1.assign(32, 7.0f);
        run(false, frames);
        run(true, frames);
        EXPECT_EQ(out0, std::vector<float>(32, 7.0f));
        EXPECT_EQ(out1, std::vector<float>(32, 7.0f));
        // No ramp left for the next block: it runs at 1.0 from its first frame.
        replace();
        for (int32_t i = 0; i < 32; ++i) EXPECT_NEAR(out0[i], 2.0f * (inL[i] - inR[i]), 1e-6f);
    }
}

TEST_F(SpreadFixture, MissingBuffersAreIgnored) {
    makeSignal(8);
    float* none[2] = {nullptr, nullptr};
    float* out[2] = {out0.data(), out1.data()};
    effect.processReplace(nullptr, out, 8);
    effect.processReplace(none, out, 8);
    effect.processAccumulate(none, none, 8);
    EXPECT_EQ(out0, std::vector<float>(8, 0.0f));
}

TEST_F(SpreadFixture, ResumeStartsWithoutARamp) {
    makeSignal(16);
    effect.setParam(paramWidth, 1.0f);
    effect.dispatch(opSuspendResume, 0, 1, nullptr, 0.0f);
    replace();
    for (int32_t i = 0; i < 16; ++i) EXPECT_NEAR(out0[i], 2.0f * (inL[i] - inR[i]), 1e-6f);
}

TEST_F(SpreadFixture, InPlaceProcessingMatchesSeparateBuffers) {
    makeSignal(203);
    settle(0.7f, 1.0f, 0.0f);
    effect.setParam(paramWidth, 0.2f);
    replace();
    const std::vector<float> left = out0, right = out1;
    settle(0.7f, 1.0f, 0.0f);
    effect.setParam(paramWidth, 0.2f);
    float* io[2] = {inL.data(), inR.data()};
    effect.processReplace(io, io, static_cast<int32_t>(inL.size()));
    EXPECT_EQ(inL, left);
    EXPECT_EQ(inR, right);
}

// A bad sample is silence in its own frame and leaves nothing behind for later blocks.
TEST_F(SpreadFixture, NonFiniteAndHugeSamplesCountAsSilence) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f, -1e31f};
    makeSignal(64);
    const std::vector<float> signalL = inL, signalR = inR;
    std::vector<float> badL = inL, badR = inR, silencedL = inL, silencedR = inR;
    for (int32_t i = 0; i < 5; ++i) {
        badL[3 * i] = bad[i];
        badR[3 * i + 20] = bad[i];
        silencedL[3 * i] = 0.0f;
        silencedR[3 * i + 20] = 0.0f;
    }
    for (float center : {0.0f, 1.0f}) {
        for (float startWidth : {1.0f, 0.0f}) {  // a ramp block, then a steady one
            auto block = [&](const std::vector<float>& l, const std::vector<float>& r) {
                inL = l;
                inR = r;
                replace();
                return std::make_pair(out0, out1);
            };
            settle(startWidth, 0.0f, center);
            effect.setParam(paramWidth, 0.0f);
            const auto expected = block(silencedL, silencedR);
            settle(startWidth, 0.0f, center);
            effect.setParam(paramWidth, 0.0f);
            const auto got = block(badL, badR);
            EXPECT_EQ(got, expected);
            for (float v : got.first) EXPECT_TRUE(std::isfinite(v));
            for (float v : got.second) EXPECT_TRUE(std::isfinite(v));
            const auto after = block(signalL, signalR);
            settle(0.0f, 0.0f, center);
            EXPECT_EQ(after, block(signalL, signalR));
        }
    }
}

// The limit itself is still audio; the next float up is not.
TEST(SpreadEngine, InputLimitIsInclusive) {
    const float above = std::nextafter(spreadInputLimit, std::numeric_limits<float>::infinity());
    const float inL[4] = {spreadInputLimit, -spreadInputLimit, above, -above};
    const float inR[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float left[4], right[4];
    for (bool ramp : {false, true}) {
        const SpreadBlock block{0.0f, ramp ? 1e-3f : 0.0f, false, false};
        processSpreadBlock(block, inL, inR, left, right, 4);
        EXPECT_NEAR(left[0] / spreadInputLimit, 2.0f / 3.0f, 1e-3f);
        EXPECT_NEAR(left[1] / spreadInputLimit, -2.0f / 3.0f, 1e-3f);
        EXPECT_EQ(left[2], 0.0f);
        EXPECT_EQ(right[3], 0.0f);
    }
}

}  // namespace
