/*
 * Times the stereo-width matrix arithmetic alone as a bench plug-in: it reads the first two shared
 * input channels, writes two outputs taken from newOutput, and calls SpreadSteady's process once
 * per block at width 0.9.
 */
#include "width_arithmetic.h"

#include <chrono>

#include "spread_steady.h"

namespace {

class WidthArithmetic : public BenchPlugin {
   public:
    explicit WidthArithmetic(const BenchBuffers& buffers)
        : inL_(buffers.input[0].data()), inR_(buffers.input[1].data()) {
        audioInputs_ = 2;
        outL_ = newOutput();
        outR_ = newOutput();
        audioOutputs_ = 2;
    }

    double timeBlocks(int blocks, uint32_t frames) override {
        // Width 0.9, balanced, as the effect prepares it.
        SpreadSteady steady;
        steady.prepare(0.9f, false);
        // Preparation runs before the clock starts, so the returned seconds cover only the
        // per-block calls.
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b)
            steady.process(false, inL_, inR_, outL_, outR_, static_cast<int32_t>(frames));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

   private:
    const float* inL_;
    const float* inR_;
    float* outL_ = nullptr;
    float* outR_ = nullptr;
};

}  // namespace

std::unique_ptr<BenchPlugin> makeWidthArithmetic(const BenchBuffers& buffers) {
    return std::make_unique<WidthArithmetic>(buffers);
}
