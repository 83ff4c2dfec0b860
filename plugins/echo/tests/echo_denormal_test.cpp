// The echo's feedback tails fade through the range of denormal numbers on their way to
// silence; processing flushes them to zero so they cost no time, and gives the host its
// floating-point state back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "caller_float_state.h"
#include "echo_effect.h"
#include "echo_test_support.h"

namespace {

constexpr int32_t rate = 44100, block = 512;

std::vector<float> noise(int32_t frames) {
    std::vector<float> samples(frames);
    uint32_t seed = 0x2468aceu;
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
    return samples;
}

// One second of noise, then 130 s of silence, in blocks as a host sends them (outputs
// cleared before each), called from a host whose own floating-point state is unusual:
// the state is the caller's after every call, and no output sample and no sample left in
// the lines is denormal. Unflushed, the default settings give denormal outputs from about
// 80 s to 115 s.
TEST(EchoDenormals, SilenceAfterNoiseNeverTurnsDenormalAndTheCallersStateIsKept) {
    for (float link : {0.0f, 1.0f}) {
        SCOPED_TRACE(link);
        EchoEffect effect(nullptr);
        effect.setParam(paramLink, link);
        const std::vector<float> start = noise(rate);
        std::vector<float> silence(block, 0.0f), left(block), right(block);
        const CallerFloatState caller(unusualCallerFloatState);
        int64_t denormals = 0, stateChanges = 0;
        for (int64_t at = 0; at < 131LL * rate; at += block) {
            float* input = at < rate ? const_cast<float*>(start.data()) + at : silence.data();
            const int32_t frames =
                at < rate ? std::min<int32_t>(block, rate - static_cast<int32_t>(at)) : block;
            std::memset(left.data(), 0, sizeof(float) * block);
            std::memset(right.data(), 0, sizeof(float) * block);
            float* outputs[2] = {left.data(), right.data()};
            const uint32_t before = CallerFloatState::now();
            effect.processAccumulate(&input, outputs, frames);
            if (CallerFloatState::now() != before) ++stateChanges;
            for (int32_t i = 0; i < frames; ++i)
                denormals += isDenormal(left[i]) + isDenormal(right[i]);
        }
        EXPECT_EQ(stateChanges, 0);
        EXPECT_EQ(denormals, 0);
        for (int32_t i = 0; i < effect.engine.linkedLength(); ++i)
            ASSERT_FALSE(isDenormal(effect.delayMemory[i])) << i;
    }
}

// The host's rounding mode and flags do not reach the echoes: a render under the unusual
// state is the same bits as one under the usual.
TEST(EchoDenormals, OutputsDoNotDependOnTheCallersState) {
    const std::vector<float> signal = noise(3 * rate);
    EchoEffect usual(nullptr), unusual(nullptr);
    const Stereo expected = render(usual, signal, {block});
    Stereo got;
    {
        const CallerFloatState caller(unusualCallerFloatState);
        got = render(unusual, signal, {block});
    }
    EXPECT_EQ(std::memcmp(got.left.data(), expected.left.data(), sizeof(float) * signal.size()), 0);
    EXPECT_EQ(std::memcmp(got.right.data(), expected.right.data(), sizeof(float) * signal.size()),
              0);
    EXPECT_FALSE(nonZero(expected.right).empty());
}

}  // namespace
