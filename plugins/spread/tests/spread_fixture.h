// A Lumbrel effect with a stereo test signal and output buffers, driven through its
// virtual operations as the entry functions would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "spread_effect.h"

class SpreadFixture : public ::testing::Test {
   protected:
    SpreadEffect effect{nullptr};
    std::vector<float> inL, inR, out0, out1;

    // A signal whose channels differ in every frame, so mid and side both matter.
    void makeSignal(int32_t frames) {
        inL.resize(frames);
        inR.resize(frames);
        for (int32_t i = 0; i < frames; ++i) {
            inL[i] = 0.8f * std::sin(0.05f * static_cast<float>(i)) + 0.1f;
            inR[i] = 0.6f * std::cos(0.031f * static_cast<float>(i)) - 0.2f;
        }
        out0.assign(frames, 0.0f);
        out1.assign(frames, 0.0f);
    }

    void replace() { run(false, static_cast<int32_t>(inL.size())); }
    void accumulate() { run(true, static_cast<int32_t>(inL.size())); }

    void run(bool add, int32_t frames) {
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {out0.data(), out1.data()};
        if (add)
            effect.processAccumulate(in, out, frames);
        else
            effect.processReplace(in, out, frames);
    }

    // Width, inverse and center set, and the ramp settled so the next block is steady.
    void settle(float width, float inverse, float center) {
        effect.setParam(paramWidth, width);
        effect.setParam(paramInverse, inverse);
        effect.setParam(paramCenter, center);
        effect.onResume();
    }
};
