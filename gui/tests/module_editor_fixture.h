// A real module's editor as a host opens it: the module loaded from dist/, an instance
// made through `main` with the test host, its editor flag and size read as a host reads
// them, and the editor opened in the shared parent window with the opcodes when a test
// asks. Windows only.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "descriptor.h"
#include "editor_size.h"
#include "loaded_module.h"
#include "test_host.h"

class ModuleEditorFixture : public ::testing::Test {
   protected:
    // The module of that name in dist/, whose editor is width by height pixels.
    ModuleEditorFixture(const std::string& file, int32_t width, int32_t height)
        : width_(width), height_(height), module(file), host(width, height) {}
    void SetUp() override {
        hostEvents().clear();
        ASSERT_NE(module.entry, nullptr) << module.path;
        plugin = module.create(testHostService);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->flags & flagHasEditor);
        ASSERT_NO_FATAL_FAILURE(expectEditorSize(plugin, width_, height_));
    }
    // Closes the editor and the instance of each of plugin and other still set; a test
    // that closes an instance itself sets it to null.
    void TearDown() override {
        for (PluginDescriptor* p : {plugin, other})
            if (p) {
                dispatchTo(p, opEditorClose);
                dispatchTo(p, opClose);
            }
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return dispatchTo(plugin, opcode, index, value, ptr);
    }
    void settle() { settleEditor(plugin); }
    // Opens p's editor in the parent window and answers its frame window, the newest
    // child of the parent.
    HWND open(PluginDescriptor* p) {
        EXPECT_EQ(dispatchTo(p, opEditorOpen, 0, 0, host.handle), 1);
        HWND frame = GetWindow(host.handle, GW_CHILD);
        settleEditor(p);
        return frame;
    }

   private:
    const int32_t width_, height_;

   protected:
    LoadedModule module;
    HostWindow host;
    PluginDescriptor* plugin = nullptr;
    PluginDescriptor* other = nullptr;  // a second instance, for tests that make one
};
