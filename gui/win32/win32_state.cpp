#include "win32_state.h"

#include <cinttypes>
#include <cstdio>

#include "module_instance.h"

int32_t liveFrameWindows = 0;
bool buttonsSwapped = false;
TransparentBltEntry transparentBltEntry = nullptr;
KeyStateReader asyncKeyState = GetAsyncKeyState;
CursorReader cursorPosition = GetCursorPos;
TickReader tickCount = GetTickCount;

namespace {
HandleCounts counts = {0, 0, 0};
char className[32];
}  // namespace

HINSTANCE toolkitInstance() {
    void* instance = moduleInstance();
    // An executable linking the toolkit directly has no load-time entry of ours.
    return instance ? static_cast<HINSTANCE>(instance) : GetModuleHandleA(nullptr);
}

const char* frameWindowClassName() {
    // The whole handle, so two 64-bit modules whose handles share their low 32 bits still
    // get classes of their own; a 32-bit handle gives the same eight digits as ever.
    snprintf(className, sizeof className, "Plugin%08" PRIxPTR,
             reinterpret_cast<uintptr_t>(toolkitInstance()));
    return className;
}

HandleCounts liveHandles() { return counts; }

HGDIOBJ countedObject(HGDIOBJ created) {
    if (created) ++counts.gdiObjects;
    return created;
}
void deleteCountedObject(HGDIOBJ object) {
    if (!object) return;
    DeleteObject(object);
    --counts.gdiObjects;
}
HDC createCountedDC(HDC compatibleWith) {
    HDC dc = CreateCompatibleDC(compatibleWith);
    if (dc) ++counts.deviceContexts;
    return dc;
}
void deleteCountedDC(HDC dc) {
    if (!dc) return;
    DeleteDC(dc);
    --counts.deviceContexts;
}
HDC getCountedDC(HWND window) {
    HDC dc = GetDC(window);
    if (dc) ++counts.deviceContexts;
    return dc;
}
void releaseCountedDC(HWND window, HDC dc) {
    if (!dc) return;
    ReleaseDC(window, dc);
    --counts.deviceContexts;
}
HWND countedWindow(HWND created) {
    if (created) ++counts.windows;
    return created;
}
void destroyCountedWindow(HWND window) {
    if (!window) return;
    DestroyWindow(window);
    --counts.windows;
}
void forgetCountedWindow(HWND window) {
    if (window) --counts.windows;
}
