// A product's editor linked into the test, opened in the shared parent window as a host
// opens it: the editor opcodes through the descriptor, with the test's modifier reader
// and a fresh record of the host's requests. Each product's fixture names its effect and
// editor types and makes the effect; the rest is the same for every editor.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "descriptor.h"
#include "editor_size.h"
#include "frame.h"
#include "loaded_module.h"
#include "module_state.h"
#include "test_host.h"
#include "win32_frame.h"

template <class EffectType, class EditorType>
class EditorFixture : public ::testing::Test {
   protected:
    // The editor's size, width by height pixels.
    EditorFixture(int32_t width, int32_t height)
        : width_(width), height_(height), host(width, height) {}

    // The product's effect, built with its editor and testHostService as its host.
    virtual EffectType* makeEffect() = 0;

    void SetUp() override {
        installModifierReader();
        hostEvents().clear();
        effect = makeEffect();
        plugin = &effect->descriptor;
        editor = static_cast<EditorType*>(effect->editor);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(plugin->flags & flagHasEditor);
        ASSERT_NO_FATAL_FAILURE(expectEditorSize(plugin, width_, height_));
        ASSERT_EQ(dispatch(opEditorOpen, 0, 0, host.handle), 1);
        ASSERT_NE(editor->frame, nullptr);
        settle();
    }
    void TearDown() override {
        idleHook = nullptr;
        if (plugin) {
            dispatch(opEditorClose);
            dispatch(opClose);
        }
        removeModifierReader();
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return dispatchTo(plugin, opcode, index, value, ptr, opt);
    }
    // Paint, then the host's idle requests redraw what changed.
    void settle() { settleEditor(plugin); }

    // A host may close the editor from the idle request a drag makes. Drags along path
    // and closes at the drag's first idle request; the frame must stay until the
    // control's loop has returned (two idle requests or more still see it), and its
    // window goes with the close. Answers the handle counts from before the drag.
    HandleCounts dragClosingAtTheFirstIdle(const std::vector<DragStep>& path) {
        const HandleCounts open = liveHandles();
        EditorFrame* frame = editor->frame;
        bool closeAsked = false, frameStayed = true;
        int32_t idlesAfterClose = 0;
        dragThrough(path, MouseButton::left, [&] {
            if (!closeAsked) {
                closeAsked = true;
                dispatch(opEditorClose);
                return;
            }
            ++idlesAfterClose;
            frameStayed = frameStayed && editor->frame == frame;
        });
        EXPECT_GE(idlesAfterClose, 2);
        EXPECT_TRUE(frameStayed);
        return open;
    }
    // After a close from elsewhere than a plain close: the frame is gone with its window,
    // and opening and closing plainly from here leaves the handles as they are, so that
    // close freed all a plain one frees.
    void expectClosedAsAPlainClose(const HandleCounts& open) {
        EXPECT_EQ(editor->frame, nullptr);
        const HandleCounts closed = liveHandles();
        EXPECT_EQ(closed.windows, open.windows - 1);
        ASSERT_EQ(dispatch(opEditorOpen, 0, 0, host.handle), 1);
        settle();
        dispatch(opEditorClose);
        EXPECT_EQ(liveHandles(), closed);
    }

   private:
    const int32_t width_, height_;

   protected:
    HostWindow host;
    EffectType* effect = nullptr;
    PluginDescriptor* plugin = nullptr;
    EditorType* editor = nullptr;
};
