// The Win32 back end's plain services: input state, time, paint pacing and display scale.
#include <windows.h>

#include "canvas.h"
#include "platform.h"
#include "toolkit_form.h"
#include "win32_state.h"
#include "win32_window.h"

namespace {
// The high bit of the asynchronous state means the key is down at this moment; the reader is the
// replaceable asyncKeyState.
bool keyDown(int key) { return (asyncKeyState(key) & 0x8000) != 0; }

// 96 dots per inch is scale 1.0, so 144 gives 1.5.
constexpr double standardDpi = 96.0;

typedef UINT(WINAPI* DpiForWindowReader)(HWND);

// GetDpiForWindow where the system has it (Windows 10 1607 on), looked up once.
DpiForWindowReader dpiForWindowReader() {
    static bool looked = false;
    static DpiForWindowReader reader = nullptr;
    if (!looked) {
        // looked is set before the lookup, so a missing entry is not searched for again and reader
        // stays null.
        looked = true;
        if (HMODULE user32 = GetModuleHandleA("user32.dll"))
            reader = reinterpret_cast<DpiForWindowReader>(
                reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    }
    return reader;
}

// Falls back to 1.0 when no screen DC is given or it reports no DPI; 120 gives 1.25.
double screenScale() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / standardDpi : 1.0;
}
}  // namespace

int32_t readMouseButtonsNow() {
    int32_t buttons = 0;
    bool left = keyDown(VK_LBUTTON);
    bool right = keyDown(VK_RBUTTON);
    // GetAsyncKeyState reports physical buttons; the logical primary one follows the
    // user's swap setting where the form reads it.
    if (toolkit().readsButtonSwap && buttonsSwapped) {
        // Swapped before any bits are set, so buttonLeft always means the logical primary button.
        // The middle button is never swapped.
        bool physicalLeft = left;
        left = right;
        right = physicalLeft;
    }
    if (left) buttons |= buttonLeft;
    if (keyDown(VK_MBUTTON)) buttons |= buttonMiddle;
    if (right) buttons |= buttonRight;
    if (keyDown(VK_SHIFT)) buttons |= modShift;
    if (keyDown(VK_CONTROL)) buttons |= modControl;
    // VK_MENU is the Alt key.
    if (keyDown(VK_MENU)) buttons |= modAlt;
    return buttons;
}

Point screenCursor() {
    POINT cursor = {0, 0};
    // If the reader fails, the point stays at 0,0.
    cursorPosition(&cursor);
    return Point(cursor.x, cursor.y);
}

uint32_t platformTicks() { return tickCount(); }

void platformSleep(uint32_t milliseconds) { Sleep(milliseconds); }

void dispatchOnePaint() {
    MSG message;
    // Takes at most one paint message and returns at once when none is waiting.
    if (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&message);
}

int32_t doubleClickTime() { return static_cast<int32_t>(GetDoubleClickTime()); }

double displayScaleOfWindow(HWND window) {
    if (window) {
        if (DpiForWindowReader reader = dpiForWindowReader()) {
            const UINT dpi = reader(window);
            // A DPI of 0 from the reader falls through to the screen's scale, as a null window
            // does.
            if (dpi > 0) return dpi / standardDpi;
        }
    }
    return screenScale();
}

double displayScaleFor(void* parentWindow) {
    return displayScaleOfWindow(static_cast<HWND>(parentWindow));
}
