/*
 * Converts between a window's DPI and sizes in pixels. The per-window DPI and DPI-aware frame-size
 * calls are looked up by name in user32, so the program still runs where they are missing. Each
 * function falls back to the screen-wide answer when a call is absent.
 */
#include "display_scale.h"

#include <cmath>

namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);
using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Looked up once; null where this system lacks the call.
template <typename Function>
Function userCall(const char* name) {
    // GetModuleHandleA does not load the module; it only finds user32, which is already loaded
    // because the program calls its functions directly.
    HMODULE user = GetModuleHandleA("user32.dll");
    return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)))
                : nullptr;
}

}  // namespace

unsigned windowDpi(HWND window) {
    // The lookup runs only on the first call, and C++ makes that static initialisation happen once
    // even across threads.
    static const auto forWindow = userCall<DpiForWindow>("GetDpiForWindow");
    if (forWindow && window) {
        UINT dpi = forWindow(window);
        // An answer of 0, as for an invalid window, falls through to the screen DPI.
        if (dpi > 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : defaultDpi;
}

SIZE windowSizeForClient(int width, int height, DWORD style, unsigned dpi) {
    static const auto adjustForDpi = userCall<AdjustForDpi>("AdjustWindowRectExForDpi");
    RECT outer = {0, 0, width, height};
    // The older call ignores dpi and sizes the frame for the system's own DPI.
    if (!adjustForDpi || !adjustForDpi(&outer, style, FALSE, 0, dpi))
        AdjustWindowRectEx(&outer, style, FALSE, 0);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

int logicalPixels(int physical, unsigned dpi) {
    // For example, 150 physical pixels at 144 DPI give 150 × 96 / 144 = 100 logical pixels.
    return static_cast<int>(std::lround(physical * static_cast<double>(defaultDpi) / dpi));
}

int physicalPixel(int logical, unsigned dpi) {
    // For example, logical 10 at 144 DPI gives floor(10.5 × 1.5) = 15, and 15 / 1.5 maps back to
    // 10.
    return static_cast<int>(std::floor((logical + 0.5) * dpi / defaultDpi));
}
