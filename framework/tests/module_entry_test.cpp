// The module entry: host refusal, construction failure and the descriptor it hands out.
#include "module_entry.h"

#include <gtest/gtest.h>

#include "recording_host.h"
#include "test_effect.h"

namespace {
// These are shared across tests and set by createEffect below, so each test resets the ones it
// checks.
int constructions = 0;
bool failNextConstruction = false;
bool lastDestroyed = false;
}  // namespace

// Defines the createEffect that pluginMain calls. It builds a classic-form TestEffect and, when
// asked to, marks construction as failed after the object exists.
Effect* createEffect(HostService host) {
    ++constructions;
    TestEffect* effect = new TestEffect(classicForm, host);
    effect->destroyed = &lastDestroyed;
    if (failNextConstruction) constructionFailed = true;
    return effect;
}

namespace {

TEST(ModuleEntry, RefusesAHostAnsweringVersionZero) {
    RecordingHost host;
    host.versionAnswer = 0;
    constructions = 0;
    // pluginMain asks hostVersion with a null descriptor, and an answer of 0 makes it return null
    // before creating any effect.
    EXPECT_EQ(pluginMain(RecordingHost::callback), nullptr);
    EXPECT_EQ(constructions, 0);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].descriptor, nullptr);
    EXPECT_EQ(host.requests[0].opcode, hostVersion);
}

TEST(ModuleEntry, FailedConstructionIsDestroyedAndDoesNotLeakIntoTheNext) {
    RecordingHost host;
    failNextConstruction = true;
    lastDestroyed = false;
    // The failed effect is destroyed and null is returned. The flag is cleared so it cannot affect
    // the next call.
    EXPECT_EQ(pluginMain(RecordingHost::callback), nullptr);
    EXPECT_TRUE(lastDestroyed);
    EXPECT_FALSE(constructionFailed);

    failNextConstruction = false;
    constructionFailed = true;  // a stale flag from elsewhere must not refuse this one
    PluginDescriptor* d = pluginMain(RecordingHost::callback);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->magic, descriptorMagic);
    // Closing through the descriptor answers 1 and disposes of the effect this call created.
    EXPECT_EQ(d->dispatchEntry(d, opClose, 0, 0, nullptr, 0.0f), 1);
}

}  // namespace
