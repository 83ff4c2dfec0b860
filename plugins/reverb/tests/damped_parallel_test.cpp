// The AVX kernel of the six damped elements against the SSE one, which the bit-identity
// tests hold to the reference: cells, outputs and filter states must match to the bit at
// every stretch length, the frames after the last group of eight included.
#include "damped_parallel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "processor_features.h"

#if defined(__x86_64__) || defined(__i386__)
namespace {

constexpr int32_t elements = 6;

struct KernelRun {
    std::vector<float> memory, out;
    float lowpass[elements];
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The AVX kernel runs only where the processor reports AVX. Elsewhere the test is skipped, not
// failed.
TEST(DampedParallelSix, AvxGivesTheBitsOfSse) {
    if (!detectAvx()) GTEST_SKIP() << "the processor runs no AVX";
    // A fixed seed, so each run draws the same inputs, cells and filter states.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    const float feedback[elements] = {0.84f, 0.84f, 0.84f, 0.84f, 0.84f, 0.84f};
    const float damping[elements] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.13f};
    float oneMinusDamping[elements];
    for (int32_t k = 0; k < elements; ++k) oneMinusDamping[k] = 1.0f - damping[k];
    const float gain[elements] = {0.46f, 0.48f, 0.50f, 0.52f, 0.53f, 0.55f};
    // Lengths 1 and 3 fill no group of eight. Lengths 9 and 17 leave exactly one frame after their
    // groups.
    for (int32_t frames : {1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 64, 100, 512}) {
        std::vector<float> in(static_cast<size_t>(frames));
        for (float& x : in) x = sample(random);
        KernelRun runs[2];
        // Each element gets `frames` cells, laid end to end, so 3 frames take 18 floats.
        runs[0].memory.resize(static_cast<size_t>(elements * frames));
        for (float& x : runs[0].memory) x = sample(random);
        runs[0].out.assign(in.size(), 0.0f);
        for (int32_t k = 0; k < elements; ++k) runs[0].lowpass[k] = sample(random);
        // Copying the whole run gives the AVX kernel the SSE kernel's starting cells, outputs and
        // filter states.
        runs[1] = runs[0];
        for (int32_t r = 0; r < 2; ++r) {
            float* cells[elements];
            // Element k starts k * frames floats in; with 4 frames, element 2 starts at index 8.
            for (int32_t k = 0; k < elements; ++k) cells[k] = runs[r].memory.data() + k * frames;
            (r == 0 ? runDampedParallelSix : runDampedParallelSixAvx)(
                cells, in.data(), runs[r].out.data(), frames, feedback, damping, oneMinusDamping,
                gain, runs[r].lowpass);
        }
        // The bytes are compared, so a sign of zero or a NaN that differs still fails.
        EXPECT_TRUE(sameBits(runs[0].memory, runs[1].memory)) << frames << " frames";
        EXPECT_TRUE(sameBits(runs[0].out, runs[1].out)) << frames << " frames";
        EXPECT_EQ(0, std::memcmp(runs[0].lowpass, runs[1].lowpass, sizeof runs[0].lowpass))
            << frames << " frames";
    }
}

}  // namespace
#endif
