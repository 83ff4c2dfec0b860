#include "block_size_check.h"

#include <gtest/gtest.h>

namespace {

// A one-pole lowpass over its first input into its one output, its state carried from
// block to block; with `passesSmallBlocks`, blocks shorter than 512 frames go through
// untouched, the way a block-based engine that cannot run on them might leave them.
class Lowpass : public BenchPlugin {
   public:
    Lowpass(const BenchBuffers& buffers, bool passesSmallBlocks)
        : in_(buffers.input[0].data()), passesSmallBlocks_(passesSmallBlocks) {
        audioInputs_ = 1;
        out_ = newOutput();
        audioOutputs_ = 1;
    }
    double timeBlocks(int blocks, uint32_t frames) override {
        for (int b = 0; b < blocks; ++b)
            for (uint32_t i = 0; i < frames; ++i) {
                state_ += 0.05f * (in_[i] - state_);
                out_[i] = passesSmallBlocks_ && frames < 512 ? in_[i] : state_;
            }
        return 0.0;
    }

   private:
    const float* in_;
    float* out_;
    bool passesSmallBlocks_;
    float state_ = 0.0f;
};

InstanceMaker lowpass(bool passesSmallBlocks) {
    return [passesSmallBlocks](const BenchBuffers& buffers) -> std::unique_ptr<BenchPlugin> {
        return std::make_unique<Lowpass>(buffers, passesSmallBlocks);
    };
}

TEST(BlockSizeCheck, SameProcessingAtEveryBlockSizeLeavesNoDifference) {
    EXPECT_EQ(blockSizeDifference(lowpass(false), 64, 512), 0.0);
}

TEST(BlockSizeCheck, AnEffectThatSkipsSmallBlocksShowsAsLargeAsItsSignal) {
    EXPECT_GT(blockSizeDifference(lowpass(true), 64, 512), 0.1);
}

TEST(BlockSizeCheck, NoInstanceIsNoAnswer) {
    const InstanceMaker none = [](const BenchBuffers&) { return std::unique_ptr<BenchPlugin>(); };
    EXPECT_LT(blockSizeDifference(none, 64, 512), 0.0);
}

}  // namespace
