// The front kernel's answer to whether the elements' state it leaves is finite, which
// decides whether the network starts afresh. Through the effect's inputs the output chains
// overflow before the parallel elements do, so the answer is checked on the kernel itself.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "front_avx.h"
#include "processor_features.h"

#if defined(__x86_64__) || defined(__i386__)
namespace {

constexpr int32_t ringLength = 64;
constexpr int32_t frames = 16;

// A front whose every ring is a buffer of its own, all finite, with inputs of silence.
struct FrontFixture {
    std::vector<float*> buffers;
    std::vector<float> silence = std::vector<float>(frames, 0.0f);
    std::vector<float> dry = std::vector<float>(frames), out = std::vector<float>(frames);
    DampedSix elements{};
    Front front{};

    FrontFixture() {
        for (int32_t r = 0; r < Front::ringCount; ++r) {
            float* cells = newRingCells(ringLength);
            for (int32_t i = 0; i < ringLength; ++i) cells[i] = 0.01f * static_cast<float>(i % 7);
            buffers.push_back(cells);
            front.setRing(r, {cells, ringLength, (5 * r) % ringLength});
        }
        for (int32_t k = 0; k < Front::tapCount; ++k) front.tapValues[k] = 0.1f;
        for (int32_t k = 0; k < 6; ++k) {
            elements.feedback[k] = 0.8f;
            elements.damping[k] = 0.2f;
            elements.oneMinusDamping[k] = 0.8f;
            elements.gain[k] = 0.5f;
            elements.lowpass[k] = 0.1f;
        }
        front.elements = &elements;
        front.in0 = front.in1 = silence.data();
        front.inputGain = 0.015;
        front.noiseOffset = 1e-9f;
        front.dry = dry.data();
        front.out = out.data();
    }
    ~FrontFixture() {
        for (float* cells : buffers) freeRingCells(cells);
    }
    // A delayed value the elements' k-th ring gives at the call's frame `frame`.
    float& delayedCell(int32_t k, int32_t frame) {
        const Ring ring = front.ring(Front::firstElementRing + k);
        return ring.base[(ring.position + frame) % ring.length];
    }
};

using Entry = void (*)(Front&, int32_t);

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

void checkEntry(Entry run) {
    const struct {
        const char* name;
        void (*spoil)(FrontFixture&);
        bool finite;
    } cases[] = {
        {"everything finite", [](FrontFixture&) {}, true},
        {"a filter state infinite", [](FrontFixture& f) { f.elements.lowpass[2] = inf; }, false},
        {"a filter state not a number", [](FrontFixture& f) { f.elements.lowpass[5] = nan; },
         false},
        {"the last frame's delayed value infinite",
         [](FrontFixture& f) { f.delayedCell(4, frames - 1) = -inf; }, false},
        {"an earlier delayed value not a number",
         [](FrontFixture& f) { f.delayedCell(0, 3) = nan; }, false},
    };
    for (const auto& c : cases) {
        FrontFixture fixture;
        c.spoil(fixture);
        fixture.elements.finite = !c.finite;
        run(fixture.front, frames);
        EXPECT_EQ(fixture.elements.finite, c.finite) << c.name;
        bool allFinite = true;
        for (int32_t k = 0; k < 6; ++k)
            allFinite = allFinite && std::isfinite(fixture.elements.lowpass[k]) &&
                        std::isfinite(fixture.elements.lastOut[k]);
        EXPECT_EQ(allFinite, c.finite) << c.name << ": the state left says otherwise";
    }
}

TEST(FrontKernel, TellsWhetherTheStateItLeavesIsFinite) {
    if (!detectAvx()) GTEST_SKIP() << "the processor runs no AVX";
    checkEntry(runFrontAvx);
#if defined(__x86_64__)
    if (detectAvx512()) checkEntry(runFrontAvx512);
#endif
}

}  // namespace
#endif
