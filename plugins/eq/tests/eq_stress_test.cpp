// Parameters set from another thread while blocks run: every block must run on a whole
// design, the old one or the new one, never a mix of the two. Built under
// ThreadSanitizer too, which checks the hand-off itself for races.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "eq_test_support.h"
#include "published_band_design.h"

namespace {

// Runs blocks while `change`(i) swaps band 2 between designs A and B on another thread
// (i counts the swaps) and a third thread reads the published design, as the editor
// does. Every block and every read must be one of the two designs whole.
void expectOnlyWholeDesigns(EqEffect& eq, const std::function<void(long)>& change) {
    change(1);
    const BandCoefficients designA = eq.bandCoefficients(1);
    const float gainA = eq.bandGain[1];
    change(0);
    const BandCoefficients designB = eq.bandCoefficients(1);
    const float gainB = eq.bandGain[1];
    for (int j = 0; j < 3; ++j) ASSERT_NE(designA.feedForward[j], designB.feedForward[j]);

    const int frames = 48;
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    // One block first: from here on a block that cannot pick up a design being written
    // keeps the one the block before it ran on, A or B.
    eq.processReplace(in, out, frames);

    std::atomic<bool> stop(false);
    std::atomic<long> designs(0), mixedReads(0);
    std::thread host([&] {
        for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            change(i);
            designs.fetch_add(1, std::memory_order_relaxed);
        }
    });
    std::thread editor([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            const BandCoefficients c = eq.bandCoefficients(1);
            if (!sameBits(c, designA) && !sameBits(c, designB))
                mixedReads.fetch_add(1, std::memory_order_relaxed);
        }
    });

    int blocksA = 0, blocksB = 0, blocksMixed = 0;
    // At least 3000 blocks, and on until both designs have been heard (the host thread
    // may get little time on a loaded machine).
    for (int block = 0; block < 3000 || ((blocksA == 0 || blocksB == 0) && block < 300000);
         ++block) {
        for (int i = 0; i < frames; ++i) {
            inL[i] = 0.5f * std::sin(0.37f * (block * frames + i));
            inR[i] = 0.5f * std::cos(0.11f * (block * frames + i));
        }
        // The same block through the plain reference with either design.
        reference::Equaliser start;
        for (int b = 0; b < eqBandCount; ++b)
            for (int ch = 0; ch < 2; ++ch) {
                const BandState s = eq.filterBank().state(b, ch);
                start.state[b][ch] = reference::State{s.x1, s.x2, s.y1, s.y2};
            }
        start.noiseOffset = eq.filterBank().noiseOffset();
        eq.processReplace(in, out, frames);

        int matches = 0;
        for (int which = 0; which < 2; ++which) {
            reference::Equaliser ref = start;
            reference::Band bands[eqBandCount] = {};
            for (int b = 0; b < eqBandCount; ++b)
                bands[b] = reference::Band{passThroughSection, 0.0f, bandPeak, 0.5f};
            bands[1] =
                reference::Band{which ? designA : designB, 1.0f, bandPeak, which ? gainA : gainB};
            std::vector<float> wantL(frames), wantR(frames);
            float* want[2] = {wantL.data(), wantR.data()};
            ref.process(bands, in, want, frames, false);
            if (sameBits(wantL.data(), outL.data(), frames) &&
                sameBits(wantR.data(), outR.data(), frames)) {
                ++matches;
                (which ? blocksA : blocksB) += 1;
            }
        }
        if (matches == 0) ++blocksMixed;
    }
    stop = true;
    host.join();
    editor.join();

    EXPECT_EQ(blocksMixed, 0);
    EXPECT_EQ(mixedReads.load(), 0);
    EXPECT_GT(designs.load(), 100);
    EXPECT_GT(blocksA, 0);
    EXPECT_GT(blocksB, 0);
}

TEST(Stress, BlocksSeeOnlyWholeDesigns) {
    // Two settings of band 2 whose coefficients differ in all five places.
    const float gainA = gainValue(15), gainB = gainValue(-9);
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.05f, freqValue(2000), gainA);
    expectOnlyWholeDesigns(eq, [&](long i) { eq.setParam(4, i % 2 ? gainA : gainB); });
}

// A new sample rate redesigns the bands on the host's thread while blocks run: the
// redesign reaches the audio the same way, whole.
TEST(Stress, BlocksSeeOnlyWholeDesignsAcrossRateChanges) {
    EqEffect eq(nullptr);
    setBand(eq, 1, 0.05f, freqValue(2000), gainValue(15));
    expectOnlyWholeDesigns(
        eq, [&](long i) { eq.dispatch(opSampleRate, 0, 0, nullptr, i % 2 ? 44100.0f : 48000.0f); });
}

}  // namespace

namespace {

// The editor and host automation may publish designs of one band from two threads at
// once; a reader must still see one writer's design whole. Each writer publishes designs
// whose five values are all equal, so a mix shows as unequal values.
TEST(Stress, TwoWritersNeverLeaveAHalfWrittenDesign) {
    PublishedBandDesign published;
    published.publish(BandDesign{BandCoefficients{{1, 1, 1}, {1, 1}}, true});
    std::atomic<bool> stop{false};
    auto writer = [&](float base) {
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            const float v = base + static_cast<float>(i % 97);
            published.publish(BandDesign{BandCoefficients{{v, v, v}, {v, v}}, true});
        }
    };
    std::thread first(writer, 1000.0f), second(writer, 5000.0f);
    int torn = 0, reads = 0;
    while (reads < 2000000) {
        BandDesign d;
        if (!published.tryRead(d)) continue;
        ++reads;
        const BandCoefficients& c = d.coefficients;
        if (c.feedForward[1] != c.feedForward[0] || c.feedForward[2] != c.feedForward[0] ||
            c.feedBack[0] != c.feedForward[0] || c.feedBack[1] != c.feedForward[0])
            ++torn;
    }
    stop.store(true);
    first.join();
    second.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
