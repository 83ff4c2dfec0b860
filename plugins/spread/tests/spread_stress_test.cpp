// Parameters set from another thread while the audio thread runs blocks: every block
// must see whole values, ramp from a width that was actually set, and stay finite.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "spread_effect.h"

namespace {

TEST(SpreadStress, ParametersChangeWhileBlocksRun) {
    SpreadEffect effect(nullptr);
    const float widths[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    constexpr int32_t frames = 64;
    std::vector<float> inL(frames, 1.0f), inR(frames, -0.5f), out0(frames), out1(frames);
    std::atomic<bool> done{false};

    std::thread control([&] {
        char text[64];
        for (int32_t i = 0; i < 200000; ++i) {
            effect.setParam(paramWidth, widths[i % 5]);
            effect.setParam(paramInverse, (i / 5) % 2 ? 1.0f : 0.0f);
            effect.setParam(paramCenter, (i / 7) % 2 ? 1.0f : 0.0f);
            effect.paramText(paramWidth, text);
            (void)effect.getParam(i % 3);
            if (i % 10000 == 0) effect.dispatch(opSuspendResume, 0, 1, nullptr, 0.0f);
        }
        done = true;
    });

    // With L = 1 and R = -0.5 the first frame of a block shows its start width: both
    // formulas give outputs on a known set of values, in one order or swapped.
    int32_t blocks = 0;
    int32_t bad = 0;
    while (!done.load() || blocks < 1000) {
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {out0.data(), out1.data()};
        effect.processReplace(in, out, frames);
        ++blocks;
        bool known = false;
        for (float w : widths) {
            for (bool centreKeeping : {false, true}) {
                float left, right;
                if (centreKeeping) {
                    float t = (2.0f * w - 1.0f) * 1.5f * 0.5f;
                    left = 1.0f + t;
                    right = -0.5f - t;
                } else {
                    float a = 2.0f * (1.0f - w) * 0.5f, b = 2.0f * w * 1.5f, g = 0.5f / (1.5f - w);
                    left = (a + b) * g;
                    right = (a - b) * g;
                }
                known = known || (out0[0] == left && out1[0] == right) ||
                        (out0[0] == right && out1[0] == left);
            }
        }
        for (int32_t i = 0; i < frames; ++i)
            if (!std::isfinite(out0[i]) || !std::isfinite(out1[i]) || std::fabs(out0[i]) > 6.0f)
                known = false;
        if (!known) ++bad;
    }
    control.join();
    EXPECT_EQ(bad, 0) << "of " << blocks << " blocks";

    // Once the writer is gone, the next block ramps to its last width.
    effect.processReplace(std::vector<float*>{inL.data(), inR.data()}.data(),
                          std::vector<float*>{out0.data(), out1.data()}.data(), frames);
    EXPECT_EQ(effect.lastWidth.load(), effect.getParam(paramWidth));
}

}  // namespace
