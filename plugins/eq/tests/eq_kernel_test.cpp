// Every form of the cascade loop (plain, SSE2 wavefront, AVX wavefront where the
// processor has it) against a plain scalar loop, bit for bit, for every number of
// sections and the block lengths around the wavefront's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "cascade_kernels.h"
#include "eq_test_support.h"

namespace {

using namespace cascade;

// Each kernel runs the whole block in one call, in the order the test passes them: sections, their
// state, left and right input, left and right output, frame count, and the denormal offset.
typedef void (*Kernel)(const Section*, Memory*, const float*, const float*, float*, float*, int32_t,
                       float);

// One implementation family under test. The `kernels` table is filled for every accumulate mode
// and section count. When `available` is false, the whole form is skipped instead of run.
struct Form {
    const char* name;
    Kernel kernels[2][4];  // [accumulate][sections - 1]
    bool available;
};

// The plain form is always present. SSE2 is present only when the compiler targets it. AVX needs
// both the build switch and a runtime `detectAvx()` result, so an AVX build still passes on a
// processor without AVX.
std::vector<Form> forms() {
    std::vector<Form> all;
    all.push_back(
        {"plain",
         {{runCascade<1, false>, runCascade<2, false>, runCascade<3, false>, runCascade<4, false>},
          {runCascade<1, true>, runCascade<2, true>, runCascade<3, true>, runCascade<4, true>}},
         true});
#if defined(__SSE2__)
    // The one-section slot holds `runCascade` here too, so a wavefront kernel is only exercised
    // from two sections up.
    all.push_back({"sse2 wavefront",
                   {{runCascade<1, false>, runWavefront<2, false>, runWavefront<3, false>,
                     runWavefront<4, false>},
                    {runCascade<1, true>, runWavefront<2, true>, runWavefront<3, true>,
                     runWavefront<4, true>}},
                   true});
#endif
#if defined(EQ_HAVE_AVX_CASCADE)
    all.push_back({"avx wavefront",
                   {{runCascade<1, false>, runWavefrontAvx<2, false>, runWavefrontAvx<3, false>,
                     runWavefrontAvx<4, false>},
                    {runCascade<1, true>, runWavefrontAvx<2, true>, runWavefrontAvx<3, true>,
                     runWavefrontAvx<4, true>}},
                   detectAvx()});
#endif
    return all;
}

// The loop as written: frame by frame, section by section, channel by channel.
void plainLoop(int count, const float coef[4][5], float mem[4][2][4], const float* const* in,
               float* const* out, int32_t n, float offset, bool accumulate) {
    // Non-finite input becomes 0 before the offset is added. The offset flips sign after every
    // frame. With 1e-10 the frames get +1e-10, -1e-10, +1e-10 and so on; the flip stays local
    // because `offset` is a copy.
    for (int32_t i = 0; i < n; ++i) {
        float x[2] = {(std::isfinite(in[0][i]) ? in[0][i] : 0.0f) + offset,
                      (std::isfinite(in[1][i]) ? in[1][i] : 0.0f) + offset};
        offset = -offset;
        for (int k = 0; k < count; ++k)
            for (int ch = 0; ch < 2; ++ch) {
                float* s = mem[k][ch];  // x1, x2, y1, y2
                const float* c = coef[k];
                // Coefficients in order b0, b1, b2, a1, a2. Each section's output becomes the next
                // section's input for the same channel.
                float y = c[0] * x[ch] + c[1] * s[0] + c[2] * s[1] - c[3] * s[2] - c[4] * s[3];
                s[1] = s[0];
                s[0] = x[ch];
                s[3] = s[2];
                s[2] = y;
                x[ch] = y;
            }
        // Replace mode overwrites the output; accumulate mode adds the cascade's result to what is
        // already there.
        for (int ch = 0; ch < 2; ++ch) out[ch][i] = accumulate ? out[ch][i] + x[ch] : x[ch];
    }
}

TEST(Kernels, EveryFormMatchesThePlainLoopBitForBit) {
    // A fixed seed makes every failing case come back with the same numbers.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coefficient(-1.9f, 1.9f), sample(-1.0f, 1.0f);
    for (const Form& form : forms()) {
        if (!form.available) continue;
        for (int count = 1; count <= 4; ++count) {
            for (int accumulate = 0; accumulate < 2; ++accumulate) {
                // Length 0 checks that a kernel writes nothing and leaves every section's state as
                // it was.
                for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 64, 257}) {
                    float coef[4][5], mem[4][2][4];
                    Section sections[4];
                    Memory memory[4];
                    for (int k = 0; k < count; ++k) {
                        for (float& c : coef[k]) c = coefficient(rng);
                        coef[k][4] = 0.45f * coef[k][4];  // |a2| < 1 keeps it tame
                        sections[k] =
                            Section{splat(coef[k][0]), splat(coef[k][1]), splat(coef[k][2]),
                                    splat(coef[k][3]), splat(coef[k][4])};
                        for (int ch = 0; ch < 2; ++ch)
                            for (float& v : mem[k][ch]) v = sample(rng);
                        // Channel 0 goes in lane 0 and channel 1 in lane 1; lanes 2 and 3 are
                        // zero. The four vectors follow the plain loop's x1, x2, y1, y2 order.
                        memory[k] = Memory{Lanes{mem[k][0][0], mem[k][1][0], 0, 0},
                                           Lanes{mem[k][0][1], mem[k][1][1], 0, 0},
                                           Lanes{mem[k][0][2], mem[k][1][2], 0, 0},
                                           Lanes{mem[k][0][3], mem[k][1][3], 0, 0}};
                    }
                    // Each buffer has one frame past `n` that stays 0 in both results. Comparing
                    // `n + 1` frames therefore catches a kernel writing beyond the block.
                    std::vector<float> inL(n + 1), inR(n + 1), outL(n + 1), outR(n + 1);
                    for (int i = 0; i < n; ++i) {
                        // Only the left input gets NaN (first at frame 5) and -infinity (first at
                        // frame 7). Blocks of 6 and 8 frames are the shortest to reach them.
                        inL[i] = i % 11 == 5 ? NAN : i % 13 == 7 ? -INFINITY : sample(rng);
                        inR[i] = sample(rng);
                        outL[i] = sample(rng);
                        outR[i] = sample(rng);
                    }
                    // Both the reference and the kernel start from the same prior output, so
                    // accumulate mode adds to identical values.
                    std::vector<float> wantL = outL, wantR = outR;
                    const float* in[2] = {inL.data(), inR.data()};
                    float* want[2] = {wantL.data(), wantR.data()};
                    // The offset's sign depends on the block length being odd or even, so both
                    // starting signs are covered.
                    const float offset = n % 2 ? -1e-10f : 1e-10f;
                    // The reference updates `mem` in place, and the kernel updates `memory`. Their
                    // final states are compared after the outputs.
                    plainLoop(count, coef, mem, in, want, n, offset, accumulate != 0);
                    form.kernels[accumulate][count - 1](sections, memory, inL.data(), inR.data(),
                                                        outL.data(), outR.data(), n, offset);
                    const std::string where =
                        std::string(form.name) + " sections " + std::to_string(count) + " frames " +
                        std::to_string(n) + (accumulate ? " accumulate" : " replace");
                    ASSERT_TRUE(sameBits(outL.data(), wantL.data(), n + 1)) << where;
                    ASSERT_TRUE(sameBits(outR.data(), wantR.data(), n + 1)) << where;
                    for (int k = 0; k < count; ++k)
                        for (int ch = 0; ch < 2; ++ch) {
                            const float got[4] = {memory[k].x1[ch], memory[k].x2[ch],
                                                  memory[k].y1[ch], memory[k].y2[ch]};
                            ASSERT_TRUE(sameBits(got, mem[k][ch], 4))
                                << where << " memory of section " << k << " channel " << ch;
                        }
                }
            }
        }
    }
}

}  // namespace
