// The width matrix as the audio thread runs it: matrix rows, routing, ramps, formula
// choice, zero-frame blocks and bad samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "spread_engine.h"
#include "spread_fixture.h"
#include "spread_reference.h"

namespace {

// Each row is one steady setting with the mid and side gains it must apply. With Center on, widths
// 0 and 0.5 are unchanged, and above 0.5 mid is held at 1 while side rises less (1.5 and 2,
// against 2 and 4 with Center off).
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
        // Mid and side are half the sum and half the difference of the inputs; the left output
        // adds the scaled side and the right subtracts it. At width 0.25 (mid 1.2, side 0.4), L =
        // 0.5 and R = 0.1 give m = 0.3 and s = 0.2, so the outputs are 0.44 and 0.28.
        const float m = (inL[i] + inR[i]) * 0.5f, s = (inL[i] - inR[i]) * 0.5f;
        EXPECT_NEAR(out0[i], m * row.midGain + s * row.sideGain, 2e-6f) << "frame " << i;
        EXPECT_NEAR(out1[i], m * row.midGain - s * row.sideGain, 2e-6f) << "frame " << i;
    }
    const std::vector<float> left = out0, right = out1;
    settle(row.width, 1.0f, row.center);
    replace();
    // Inverse must only exchange the two outputs, so each must equal the other's inverse-off
    // result exactly, not just closely.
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
        // Width 0 is mono at 4/3 of the mid: 4/3 * (L + R) / 2 = (L + R) / 1.5 on both sides.
        EXPECT_NEAR(out0[i], (inL[i] + inR[i]) / 1.5f, 1e-6f);
        EXPECT_NEAR(out1[i], (inL[i] + inR[i]) / 1.5f, 1e-6f);
    }
    settle(1.0f, 0.0f, 1.0f);
    replace();
    for (size_t i = 0; i < inL.size(); ++i) {
        // At width 1 with Center on, mid is 1 and side is 2, so m + 2s = 1.5L - 0.5R.
        EXPECT_NEAR(out0[i], 1.5f * inL[i] - 0.5f * inR[i], 1e-6f);
        EXPECT_NEAR(out1[i], 1.5f * inR[i] - 0.5f * inL[i], 1e-6f);
    }
    settle(1.0f, 0.0f, 0.0f);
    replace();
    for (size_t i = 0; i < inL.size(); ++i) {
        // At width 1 with Center off, the mid is dropped and side is taken times 4, giving 2(L -
        // R), negated on the right.
        EXPECT_NEAR(out0[i], 2.0f * (inL[i] - inR[i]), 1e-6f);
        EXPECT_NEAR(out1[i], -2.0f * (inL[i] - inR[i]), 1e-6f);
    }
}

TEST_F(SpreadFixture, AccumulateAddsWhatReplaceWrites) {
    // A target of 0.8 equals the settled width, so that pass is steady; targets 0.6 and 0.1 make
    // the block ramp.
    for (float target : {0.8f, 0.6f, 0.1f}) {  // steady, then ramps
        makeSignal(100);
        settle(0.8f, 1.0f, 1.0f);
        effect.setParam(paramWidth, target);
        replace();
        const std::vector<float> left = out0, right = out1;
        // The outputs are prefilled, and accumulate must give exactly the prefill plus the replace
        // sample, so the sums are checked bit for bit.
        out0.assign(inL.size(), 0.25f);
        out1.assign(inL.size(), -0.5f);
        // Settling again undoes the ramp that the replace pass used up, so accumulate sees the
        // same block.
        settle(0.8f, 1.0f, 1.0f);
        effect.setParam(paramWidth, target);
        accumulate();
        for (size_t i = 0; i < inL.size(); ++i) {
            EXPECT_EQ(out0[i], 0.25f + left[i]) << target;
            EXPECT_EQ(out1[i], -0.5f + right[i]) << target;
        }
    }
}

// Centre on with widths at or below 0.5 all through the block is the balanced formula,
// ramp or not.
TEST_F(SpreadFixture, CentreOnAtOrBelowHalfProcessesAsCentreOff) {
    // Each pair is a start width and a target, steady or ramping, all at or below 0.5. Each pair
    // runs with Center off and then on, and the two outputs must match bit for bit.
    const float cases[][2] = {{0.0f, 0.0f}, {0.3f, 0.3f}, {0.5f, 0.5f},
                              {0.5f, 0.1f}, {0.1f, 0.5f}, {0.2f, 0.45f}};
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
    // A first block at the fresh effect's width of 0.5 leaves no ramp pending.
    replace();
    effect.setParam(paramWidth, 1.0f);
    replace();
    for (int32_t i = 0; i < 64; ++i) {
        float left, right;
        // The step is 0.5 / 64 = 1/128 per frame. Frame 32 must therefore equal a frame computed
        // at 0.75, and the last frame one at 0.5 + 63/128, one step short of 1.0.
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
    // This check is bit-exact against the reference's additive ramp. The direct check below allows
    // 1e-5, because from + i * step rounds differently from repeated addition.
    const ReferenceOutput ref = referenceBlock(inL, inR, c.from, c.to, c.centreKeeping);
    EXPECT_EQ(out0, ref.left);
    EXPECT_EQ(out1, ref.right);
    // For 0.3 to 0.9 over 100 frames the step is 0.006, so frame 50 lies near width 0.6.
    const float step = (c.to - c.from) / static_cast<float>(c.frames);
    for (int32_t i = 0; i < c.frames; ++i) {
        float left, right;
        directFrame(inL[i], inR[i], c.from + static_cast<float>(i) * step, c.centreKeeping, left,
                    right);
        EXPECT_NEAR(out0[i], left, 1e-5f);
        EXPECT_NEAR(out1[i], right, 1e-5f);
    }
}

// The formula follows the start width only. With Center on, 0.9 to 0.5 and 0.51 to 0 keep the
// centre, while 0.3 to 0.5 does not; the 1-frame case runs a single frame at 0.51.
INSTANTIATE_TEST_SUITE_P(Widths, Ramps,
                         ::testing::Values(RampCase{0.3f, 0.9f, 0.0f, false, 100},
                                           RampCase{0.9f, 0.1f, 0.0f, false, 333},
                                           RampCase{0.9f, 0.5f, 1.0f, true, 333},
                                           RampCase{0.3f, 0.5f, 1.0f, false, 97},
                                           RampCase{0.51f, 0.0f, 1.0f, true, 1},
                                           RampCase{0.0f, 1.0f, 0.0f, false, 4096}));

struct CrossingCase {
    float from, to;
    int32_t frames;
};

// Lets gtest print a case as its ramp in failure messages instead of as raw bytes.
void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << c.from << " to " << c.to << " over " << c.frames;
}

class CentreOnCrossings : public SpreadFixture, public ::testing::WithParamInterface<CrossingCase> {
   protected:
    // The ramp block and the steady block after it, one output per channel.
    std::pair<std::vector<float>, std::vector<float>> rampThenSteady(float left, float right) {
        const CrossingCase c = GetParam();
        makeSignal(c.frames);
        // The inputs are constant, so any change in the output from frame to frame comes from the
        // width ramp alone.
        inL.assign(inL.size(), left);
        inR.assign(inR.size(), right);
        settle(c.from, 0.0f, 1.0f);
        effect.setParam(paramWidth, c.to);
        replace();
        std::vector<float> l = out0, r = out1;
        // A second block, with the ramp finished, is appended so that the jump check also spans
        // the block boundary.
        replace();
        l.insert(l.end(), out0.begin(), out0.end());
        r.insert(r.end(), out1.begin(), out1.end());
        return {l, r};
    }
};

// A ramp across 0.5 with Center on keeps the centre: each frame takes the formula of its
// own side, so a centre-only signal never sinks toward silence and never jumps at the
// next block. From one frame to the next a constant input moves by no more than the
// width step allows (the mid and side gains change by at most 4 and 12 per unit width).
TEST_P(CentreOnCrossings, KeepTheCentreAndMoveWithoutAJump) {
    const CrossingCase c = GetParam();
    const float step = std::fabs(c.to - c.from) / static_cast<float>(c.frames);
    const struct { float left, right; } inputs[] = {{0.7f, 0.7f}, {0.9f, 0.2f}, {-0.3f, 0.8f}};
    for (const auto& in : inputs) {
        const auto [l, r] = rampThenSteady(in.left, in.right);
        const float m = 0.5f * (in.left + in.right), side = 0.5f * (in.left - in.right);
        // The bound per frame comes from the gain slopes. For 0.5 to 0.9 over 77 frames with
        // inputs 0.9 and 0.2, step ≈ 0.0052, m = 0.55 and side = 0.35, so the bound is ≈ (2.2 +
        // 4.2) * 0.0052 ≈ 0.033.
        const float bound = (4.0f * std::fabs(m) + 12.0f * std::fabs(side)) * step + 1e-5f;
        for (size_t i = 0; i + 1 < l.size(); ++i) {
            ASSERT_LE(std::fabs(l[i + 1] - l[i]), bound) << "left, frame " << i + 1;
            ASSERT_LE(std::fabs(r[i + 1] - r[i]), bound) << "right, frame " << i + 1;
        }
        // Only the 0.7 / 0.7 input has a side of exactly zero.
        if (side == 0.0f) {  // centre only: never below the input, at most the 4/3 of mono
            for (size_t i = 0; i < l.size(); ++i) {
                ASSERT_GE(l[i], 0.7f * 0.999f) << "frame " << i;
                ASSERT_LE(l[i], 0.7f * 4.0f / 3.0f) << "frame " << i;
                ASSERT_EQ(l[i], r[i]) << "frame " << i;
            }
        }
    }
}

// Frame by frame against the plain reading, bit for bit, replacing and accumulating, with
// the outputs swapped or not.
TEST_P(CentreOnCrossings, MatchThePlainReferenceFrameByFrame) {
    const CrossingCase c = GetParam();
    for (float inverse : {0.0f, 1.0f}) {
        for (bool add : {false, true}) {
            makeSignal(c.frames);
            settle(c.from, inverse, 1.0f);
            effect.setParam(paramWidth, c.to);
            // The accumulate runs are prefilled; the replace runs get zeros, so their expected
            // value is the reference alone.
            out0.assign(inL.size(), add ? 0.25f : 0.0f);
            out1.assign(inL.size(), add ? -0.5f : 0.0f);
            run(add, c.frames);
            const ReferenceOutput ref = referenceCentreOnBlock(inL, inR, c.from, c.to);
            // With inverse on, the reference's left output lands in out1 together with out1's
            // prefill of -0.5, which is why the expected prefill also swaps below.
            const std::vector<float>& left = inverse != 0.0f ? out1 : out0;
            const std::vector<float>& right = inverse != 0.0f ? out0 : out1;
            for (int32_t i = 0; i < c.frames; ++i) {
                ASSERT_EQ(left[i], (add ? (inverse != 0.0f ? -0.5f : 0.25f) : 0.0f) + ref.left[i])
                    << "frame " << i << " inverse " << inverse << " add " << add;
                ASSERT_EQ(right[i], (add ? (inverse != 0.0f ? 0.25f : -0.5f) : 0.0f) + ref.right[i])
                    << "frame " << i << " inverse " << inverse << " add " << add;
            }
        }
    }
}

// The cases cover long and short ramps in both directions, blocks of 2 and 3 frames across 0.5, a
// crossing of 0.002 over 500 frames, and a ramp ending just below 0.5.
INSTANTIATE_TEST_SUITE_P(
    Ramps, CentreOnCrossings,
    ::testing::Values(CrossingCase{0.5f, 1.0f, 1024},  // leaving the default
                      CrossingCase{0.5f, 1.0f, 97}, CrossingCase{0.5f, 0.9f, 77},
                      CrossingCase{0.2f, 1.0f, 77}, CrossingCase{0.9f, 0.1f, 333},
                      CrossingCase{1.0f, 0.0f, 4096}, CrossingCase{0.6f, 0.4f, 3},
                      CrossingCase{0.4f, 0.6f, 2}, CrossingCase{0.499f, 0.501f, 500},
                      CrossingCase{0.75f, 0.5f - 1e-7f, 256}));

TEST_F(SpreadFixture, ZeroFrameBlockMovesTheTargetAndWritesNothing) {
    // Zero and negative counts must both act as empty blocks in both process calls.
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
        // At width 1 with Center off the output is 2(L - R) from frame 0, as after a finished
        // ramp.
        for (int32_t i = 0; i < 32; ++i) EXPECT_NEAR(out0[i], 2.0f * (inL[i] - inR[i]), 1e-6f);
    }
}

TEST_F(SpreadFixture, MissingBuffersAreIgnored) {
    makeSignal(8);
    float* none[2] = {nullptr, nullptr};
    float* out[2] = {out0.data(), out1.data()};
    // A null input array, null channel pointers and null outputs must each return without writing;
    // out0 staying zero shows that none of them wrote.
    effect.processReplace(nullptr, out, 8);
    effect.processReplace(none, out, 8);
    effect.processAccumulate(none, none, 8);
    EXPECT_EQ(out0, std::vector<float>(8, 0.0f));
}

TEST_F(SpreadFixture, ResumeStartsWithoutARamp) {
    makeSignal(16);
    effect.setParam(paramWidth, 1.0f);
    // Resuming through the dispatcher with value 1 takes the pending width at once instead of
    // ramping from the default.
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
    // The same arrays serve as input and output, with inverse on and a ramp running. This passes
    // only if each frame's two inputs are read before either output is written.
    effect.processReplace(io, io, static_cast<int32_t>(inL.size()));
    EXPECT_EQ(inL, left);
    EXPECT_EQ(inR, right);
}

// A bad sample is silence in its own frame and leaves nothing behind for later blocks.
TEST_F(SpreadFixture, NonFiniteAndHugeSamplesCountAsSilence) {
    // Not-a-number, both infinities and two huge finite values, all of which must be treated as
    // silence.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f, -1e31f};
    makeSignal(64);
    const std::vector<float> signalL = inL, signalR = inR;
    std::vector<float> badL = inL, badR = inR, silencedL = inL, silencedR = inR;
    // The bad samples go to left frames 0, 3, ..., 12 and right frames 20, 23, ..., 32, and the
    // silenced copies hold zero at the same places.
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
            // Both runs start from the same settled state, so the bad block must match the
            // silenced one exactly.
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
            // The clean block after the bad one must equal a clean block from a freshly settled
            // width-0 effect. The earlier ramp has already ended at 0, so any difference would be
            // state left behind by the bad samples.
            EXPECT_EQ(after, block(signalL, signalR));
        }
    }
}

// The limit itself is still audio; the next float up is not.
TEST(SpreadEngine, InputLimitIsInclusive) {
    // The next representable float above the limit.
    const float above = std::nextafter(spreadInputLimit, std::numeric_limits<float>::infinity());
    const float inL[4] = {spreadInputLimit, -spreadInputLimit, above, -above};
    const float inR[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float left[4], right[4];
    for (bool ramp : {false, true}) {
        // The block is built with ramp false and then true, so the limit is tested on both paths.
        const SpreadBlock block{0.0f, ramp ? 1e-3f : 0.0f, false, false};
        processSpreadBlock(block, inL, inR, left, right, 4);
        // At width 0 a left-only input gives 4/3 * L / 2, which is 2/3 of L.
        EXPECT_NEAR(left[0] / spreadInputLimit, 2.0f / 3.0f, 1e-3f);
        EXPECT_NEAR(left[1] / spreadInputLimit, -2.0f / 3.0f, 1e-3f);
        // Just past the limit the sample counts as silence, and with a silent right channel the
        // output is exactly zero.
        EXPECT_EQ(left[2], 0.0f);
        EXPECT_EQ(right[3], 0.0f);
    }
}

}  // namespace
