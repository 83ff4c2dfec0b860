// The vector loops against the plain ones and the plain reference: random widths, ramps
// that do and do not cross 0.5, both switches' formulas, replace and accumulate, block
// lengths that leave every kind of tail (0, 1, odd, one under and over a vector), bad
// samples, buffers shared between inputs and outputs and starts off vector alignment.
// Every output must keep its bits whichever loops run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "input_sample.h"
#include "spread_engine.h"
#include "spread_reference.h"

namespace {

// How the outputs meet the inputs.
enum class Sharing { apart, inPlace, crossed };

struct Case {
    SpreadBlock block;
    int32_t frames;
    int32_t offset;  // floats from a 32-byte boundary
    Sharing sharing;
};

std::vector<Case> randomCases() {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> width(0.0f, 1.0f);
    const int32_t lengths[] = {0,  1,  2,  3,  4,  5,  7,   8,   9,   15,  16,
                               17, 31, 32, 33, 63, 64, 100, 511, 512, 1031};
    std::vector<Case> cases;
    for (int32_t frames : lengths) {
        for (int k = 0; k < 12; ++k) {
            const float w0 = width(random);
            // Steady blocks, ramps, and ramps to the other side of 0.5.
            float w1 = k % 3 == 0 ? w0 : width(random);
            if (k % 3 == 2)
                w1 = w0 > 0.5f ? 0.5f - 0.5f * width(random) : 0.5f + 0.5f * width(random);
            const SpreadBlock block{w0, w1, (k & 1) != 0, (k & 4) != 0};
            cases.push_back({block, frames, k % 4, static_cast<Sharing>(k % 3)});
        }
    }
    return cases;
}

// A signal with a bad sample now and then: NaN, infinities, beyond the limit, at it.
std::vector<float> signal(std::mt19937& random, size_t n) {
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         2e30f,
                         -spreadInputLimit,
                         std::numeric_limits<float>::denorm_min(),
                         -0.0f};
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = random() % 23 == 0 ? bad[random() % (sizeof bad / sizeof bad[0])] : sample(random);
    return s;
}

struct Outputs {
    std::vector<float> left, right;
};

// One block through processSpreadBlock with the buffers laid out as the case says; the
// outputs start as `start` (what accumulate adds to).
Outputs run(const Case& c, const std::vector<float>& l, const std::vector<float>& r,
            const Outputs& start, SpreadVectors vectors) {
    const size_t n = static_cast<size_t>(c.frames), at = static_cast<size_t>(c.offset);
    alignas(32) static float memory[4][2048];
    float* inL = memory[0] + at;
    float* inR = memory[1] + at;
    float* outL = memory[2] + at;
    float* outR = memory[3] + at;
    if (c.sharing == Sharing::inPlace) {
        outL = inL;
        outR = inR;
    } else if (c.sharing == Sharing::crossed) {
        outL = inR;
        outR = inL;
    }
    // Sharing buffers, accumulate adds to what the input left there.
    std::copy(start.left.begin(), start.left.end(), outL);
    std::copy(start.right.begin(), start.right.end(), outR);
    std::copy(l.begin(), l.end(), inL);
    std::copy(r.begin(), r.end(), inR);
    processSpreadBlock(c.block, inL, inR, outL, outR, c.frames, vectors);
    return {std::vector<float>(outL, outL + n), std::vector<float>(outR, outR + n)};
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

class SpreadVectorLoops : public ::testing::TestWithParam<SpreadVectors> {};

TEST_P(SpreadVectorLoops, GiveThePlainLoopsBitsAndTheReferenceValues) {
    std::mt19937 random(7);
    for (const Case& c : randomCases()) {
        const size_t n = static_cast<size_t>(c.frames);
        const std::vector<float> l = signal(random, n), r = signal(random, n);
        Outputs start{signal(random, n), signal(random, n)};
        // With shared buffers, what accumulate adds to is the input itself.
        if (c.sharing == Sharing::inPlace) start = {l, r};
        if (c.sharing == Sharing::crossed) start = {r, l};
        const Outputs plain = run(c, l, r, start, SpreadVectors::none);
        const Outputs vector = run(c, l, r, start, GetParam());
        SCOPED_TRACE(::testing::Message()
                     << c.frames << " frames, width " << c.block.startWidth << " to "
                     << c.block.targetWidth << (c.block.centreOn ? ", Center" : "")
                     << (c.block.accumulate ? ", accumulate" : "") << ", sharing "
                     << static_cast<int>(c.sharing) << ", offset " << c.offset);
        EXPECT_TRUE(sameBits(plain.left, vector.left));
        EXPECT_TRUE(sameBits(plain.right, vector.right));
        if (n == 0) continue;

        std::vector<float> cleanL(n), cleanR(n);
        for (size_t i = 0; i < n; ++i) {
            cleanL[i] = inputOrSilence(l[i], spreadInputLimit);
            cleanR[i] = inputOrSilence(r[i], spreadInputLimit);
        }
        const SpreadBlock& b = c.block;
        const ReferenceOutput ref =
            b.centreOn ? referenceCentreOnBlock(cleanL, cleanR, b.startWidth, b.targetWidth)
                       : referenceBlock(cleanL, cleanR, b.startWidth, b.targetWidth, false);
        Outputs expected{ref.left, ref.right};
        if (b.accumulate)
            for (size_t i = 0; i < n; ++i) {
                expected.left[i] += start.left[i];
                expected.right[i] += start.right[i];
            }
        EXPECT_TRUE(sameBits(expected.left, vector.left));
        EXPECT_TRUE(sameBits(expected.right, vector.right));
    }
}

// A steady replacing block whose outputs are apart from its inputs runs on the inputs
// unsilenced while it watches them, checks them one by one when a sample is loud, and runs
// again with silencing when one was beyond the limit: each way the plain loop's bits,
// whichever sample of which channel is loud (kept), at the limit (kept) or beyond it, in
// the watched stretch or after it.
TEST(SpreadSteadyBlocks, GiveThePlainLoopsBitsWithOrWithoutABadSample) {
    const float inf = std::numeric_limits<float>::infinity();
    const float samples[] = {2.0f,
                             -3.5f,
                             1e29f,
                             std::numeric_limits<float>::quiet_NaN(),
                             inf,
                             -inf,
                             std::nextafter(spreadInputLimit, inf),
                             -std::nextafter(spreadInputLimit, inf),
                             spreadInputLimit,
                             -spreadInputLimit,
                             std::numeric_limits<float>::max()};
    const SpreadBlock blocks[] = {
        {0.9f, 0.9f, false, false}, {0.8f, 0.8f, true, false}, {0.2f, 0.2f, true, false}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int32_t frames : {16, 47, 64, 512}) {
        for (const SpreadBlock& block : blocks) {
            // -1: every sample clean.
            for (int32_t at : {-1, 0, 15, frames / 2 + 1, frames - 1}) {
                for (float bad : samples) {
                    for (int channel = 0; channel < 2; ++channel) {
                        std::vector<float> l(static_cast<size_t>(frames)), r(l.size());
                        for (size_t i = 0; i < l.size(); ++i) {
                            l[i] = sample(random);
                            r[i] = sample(random);
                        }
                        if (at >= 0) (channel == 0 ? l : r)[static_cast<size_t>(at)] = bad;
                        const Case c{block, frames, at & 3, Sharing::apart};
                        const Outputs start{l, r};
                        const Outputs plain = run(c, l, r, start, SpreadVectors::none);
                        const Outputs widest = run(c, l, r, start, SpreadVectors::widest);
                        SCOPED_TRACE(::testing::Message()
                                     << frames << " frames, width " << block.startWidth
                                     << (block.centreOn ? ", Center" : "") << ", sample " << bad
                                     << " at " << at << " in channel " << channel);
                        EXPECT_TRUE(sameBits(plain.left, widest.left));
                        EXPECT_TRUE(sameBits(plain.right, widest.right));
                        if (at < 0) break;
                    }
                    if (at < 0) break;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SpreadVectorLoops,
                         ::testing::Values(SpreadVectors::widest, SpreadVectors::sse,
                                           SpreadVectors::none));

}  // namespace
