#include "width_arithmetic.h"

#include <chrono>

#include "processor_features.h"
#include "spread_vectors.h"

namespace {

using Loop = int32_t (*)(float mid, float side, float g, const float* inL, const float* inR,
                         float* outL, float* outR, int32_t frames);

Loop widestLoop() {
#if SPREAD_HAVE_AVX
    if (detectAvx()) return spread_vectors::balancedSteady8<false>;
#endif
    return spread_vectors::balancedSteady4<false>;
}

class WidthArithmetic : public BenchPlugin {
   public:
    explicit WidthArithmetic(const BenchBuffers& buffers)
        : inL_(buffers.input[0].data()), inR_(buffers.input[1].data()), loop_(widestLoop()) {
        audioInputs_ = 2;
        outL_ = newOutput();
        outR_ = newOutput();
        audioOutputs_ = 2;
    }

    double timeBlocks(int blocks, uint32_t frames) override {
        // The factors of width 0.9 as the engine derives them.
        const float w = 0.9f, mid = 2.0f * (1.0f - w), side = 2.0f * w, g = 0.5f / (1.5f - w);
        const Loop loop = loop_;
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b)
            loop(mid, side, g, inL_, inR_, outL_, outR_, static_cast<int32_t>(frames));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

   private:
    const float* inL_;
    const float* inR_;
    float* outL_ = nullptr;
    float* outR_ = nullptr;
    Loop loop_;
};

}  // namespace

std::unique_ptr<BenchPlugin> makeWidthArithmetic(const BenchBuffers& buffers) {
    return std::make_unique<WidthArithmetic>(buffers);
}
