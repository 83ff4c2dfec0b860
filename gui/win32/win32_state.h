// The Win32 back end's state, kept once per loaded module: the frame window class, the
// system entry points looked up at run time, the readers tests replace, and counts of
// every native handle the toolkit made.
#pragma once

#include <windows.h>

#include <cstdint>

// Frame windows alive in this module: the class is registered with the first and
// unregistered with the last.
extern int32_t liveFrameWindows;
// Whether the user swapped the mouse buttons, read when the class is registered.
extern bool buttonsSwapped;

typedef BOOL(WINAPI* TransparentBltEntry)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
// The platform's transparent blit, looked up at run time by each frame; null when absent.
extern TransparentBltEntry transparentBltEntry;

typedef SHORT(WINAPI* KeyStateReader)(int);
// Where readMouseButtons gets the asynchronous key state: GetAsyncKeyState. Tests that
// cannot inject modifier keys reliably put their own reader here. [ui-thread]
extern KeyStateReader asyncKeyState;

typedef BOOL(WINAPI* CursorReader)(LPPOINT);
// Where the toolkit reads the cursor's place on the screen: GetCursorPos. Tests that
// drive the tracking loop by script put their own reader here. [ui-thread]
extern CursorReader cursorPosition;

typedef DWORD(WINAPI* TickReader)();
// Where the toolkit reads the millisecond tick count: GetTickCount. It wraps to 0 every
// 49.7 days, so tick arithmetic compares unsigned differences, never raw values; tests
// put their own reader here to stand at the wrap. [ui-thread]
extern TickReader tickCount;

// "Plugin%08x" from this module's instance handle. [ui-thread]
const char* frameWindowClassName();
// The instance handle the toolkit registers classes and loads resources with.
HINSTANCE toolkitInstance();

// Counts of the native handles the toolkit itself created and has not yet released:
// GDI objects (pens, brushes, fonts, bitmaps), memory and window device contexts, and
// windows. The platform cannot count them for us, so every create and delete goes
// through these helpers.
struct HandleCounts {
    int32_t gdiObjects;
    int32_t deviceContexts;
    int32_t windows;
};
inline bool operator==(const HandleCounts& a, const HandleCounts& b) {
    return a.gdiObjects == b.gdiObjects && a.deviceContexts == b.deviceContexts &&
           a.windows == b.windows;
}
HandleCounts liveHandles();
HGDIOBJ countedObject(HGDIOBJ created);    // passes the handle through, counts non-null
void deleteCountedObject(HGDIOBJ object);  // DeleteObject, counts a non-null handle
HDC createCountedDC(HDC compatibleWith);
void deleteCountedDC(HDC dc);
HDC getCountedDC(HWND window);
void releaseCountedDC(HWND window, HDC dc);
HWND countedWindow(HWND created);
void destroyCountedWindow(HWND window);
void forgetCountedWindow(HWND window);  // destroyed by someone else

template <typename T>
T counted(T created) {
    return static_cast<T>(countedObject(created));
}
