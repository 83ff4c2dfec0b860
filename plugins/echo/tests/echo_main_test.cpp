// The module entry with the echo behind it, with memory that can be made to run out:
// a half-built echo must never reach the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "echo_effect.h"
#include "module_entry.h"
#include "recording_host.h"

namespace {

// Which allocation to refuse (1 = the delay memory, 2 = the programs, 0 = none), and how
// many blocks are still out, so the test sees that a failed build frees what it got.
int refuseAllocation = 0;
int allocationCount = 0;
int blocksOut = 0;

void* testAllocate(std::size_t bytes) {
    if (++allocationCount == refuseAllocation) return nullptr;
    ++blocksOut;
    return std::malloc(bytes);
}

void testRelease(void* block) {
    if (block) --blocksOut;
    std::free(block);
}

const EchoAllocator testAllocator = {testAllocate, testRelease};

class EchoMain : public ::testing::Test {
   protected:
    void SetUp() override {
        refuseAllocation = 0;
        allocationCount = 0;
        blocksOut = 0;
    }

    RecordingHost host;
};

TEST_F(EchoMain, AnswersTheDescriptorOfAWholeEcho) {
    PluginDescriptor* d = pluginMain(RecordingHost::callback);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->magic, descriptorMagic);
    EXPECT_EQ(d->pluginId, fourCharCode("AEco"));
    EXPECT_EQ(blocksOut, 2);
    EXPECT_EQ(d->dispatchEntry(d, opClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(blocksOut, 0);
}

TEST_F(EchoMain, AnswersNullWhenTheDelayMemoryOrTheProgramsCannotBeHad) {
    for (int refused : {1, 2}) {
        refuseAllocation = refused;
        allocationCount = 0;
        EXPECT_EQ(pluginMain(RecordingHost::callback), nullptr) << "refused allocation " << refused;
        EXPECT_FALSE(constructionFailed);  // cleared again for the next instance
        EXPECT_EQ(blocksOut, 0) << "the half-built echo freed what it had";
    }
    // The next instance with memory is whole again.
    refuseAllocation = 0;
    PluginDescriptor* d = pluginMain(RecordingHost::callback);
    ASSERT_NE(d, nullptr);
    d->dispatchEntry(d, opClose, 0, 0, nullptr, 0.0f);
}

TEST_F(EchoMain, RefusesAHostThatAnswersVersionZero) {
    host.versionAnswer = 0;
    EXPECT_EQ(pluginMain(RecordingHost::callback), nullptr);
    EXPECT_EQ(allocationCount, 0);
}

// A half-built echo is only destroyed, but nothing it is asked before that may crash.
TEST_F(EchoMain, AHalfBuiltEchoAnswersSafely) {
    for (int refused : {1, 2}) {
        refuseAllocation = refused;
        allocationCount = 0;
        constructionFailed = false;
        EchoEffect effect(nullptr, testAllocator);
        EXPECT_TRUE(constructionFailed);
        float in[4] = {1, 0, 0, 0}, left[4] = {}, right[4] = {};
        float* input = in;
        float* outputs[2] = {left, right};
        effect.processAccumulate(&input, outputs, 4);
        effect.setParam(paramDelay1, 0.3f);
        effect.dispatch(opSuspendResume, 0, 0, nullptr, 0.0f);
        char text[32] = "x";
        effect.dispatch(opGetProgramName, 0, 0, text, 0.0f);
        effect.dispatch(opSetProgram, 0, 2, nullptr, 0.0f);
        EXPECT_EQ(left[0] + right[0], 0.0f);
        constructionFailed = false;
    }
}

}  // namespace

// The module's hook, as module.cpp builds it, but with the test's memory source.
Effect* createEffect(HostService host) {
    return new (std::nothrow) EchoEffect(host, testAllocator);
}
