// The editor rectangle a plug-in reports, as a host asks for it before opening the editor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "descriptor.h"
#include "loaded_module.h"

// Expects opEditorRect to answer a rectangle of width by height pixels. Call it inside
// ASSERT_NO_FATAL_FAILURE where a missing rectangle should end the test.
inline void expectEditorSize(PluginDescriptor* plugin, int32_t width, int32_t height) {
    EditorRect* rect = nullptr;
    ASSERT_EQ(dispatchTo(plugin, opEditorRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, width);
    EXPECT_EQ(rect->bottom - rect->top, height);
}
