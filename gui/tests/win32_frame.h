// What the tests read of a frame's Win32 back end: its window, and the window object
// with the drop target and msimg32 it holds.
#pragma once

#include <windows.h>

#include "frame.h"
#include "win32/win32_window.h"

inline HWND frameWindow(const EditorFrame* frame) {
    return frame ? static_cast<HWND>(frame->nativeWindow()) : nullptr;
}

inline Win32Window* win32Window(const EditorFrame* frame) {
    return frame ? static_cast<Win32Window*>(frame->platformWindow) : nullptr;
}
