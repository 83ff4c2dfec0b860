// One fresh instance of a real module for each test, made through `main` with the
// recording host and closed afterwards, as a host makes and closes one. Windows only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "loaded_module.h"
#include "recording_host.h"

class ModuleFixture : public ::testing::Test {
   protected:
    // The module of that name in dist/, with a host that answers hostVersion with version.
    explicit ModuleFixture(const std::string& file, int32_t version = 2400) : module(file) {
        host.versionAnswer = version;
    }
    void SetUp() override {
        ASSERT_NE(module.entry, nullptr) << module.path;
        plugin = module.create(RecordingHost::callback);
        ASSERT_NE(plugin, nullptr);
    }
    // A test that closes the instance itself sets plugin to null.
    void TearDown() override {
        if (plugin) {
            EXPECT_EQ(dispatch(opClose), 1);
        }
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return dispatchTo(plugin, opcode, index, value, ptr, opt);
    }
    std::string text(int32_t opcode, int32_t index) { return textFrom(plugin, opcode, index); }

    RecordingHost host;  // first: it answers from the first call of `main` on
    LoadedModule module;
    PluginDescriptor* plugin = nullptr;
};
