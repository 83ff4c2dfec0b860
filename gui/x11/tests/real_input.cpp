/*
 * Drives the test's own X connection, which is opened once and reused: it makes and reads back a
 * host window and fakes pointer and key events through XTest. Each RealInput step sends one event
 * and then calls settle, so the toolkit handles it before the next. holdShift and holdControl do
 * not settle, so the event sent after them carries the modifier through.
 */
#include "real_input.h"

// clang-format off
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <cmath>
#include <cstdint>
#include <string>

#include "x11_display.h"

Display* testDisplay() {
    static Display* display = openTestDisplay();
    return display;
}

void roundTrip() {
    XSync(testDisplay(), False);
    if (Display* toolkit = sharedDisplay()) XSync(toolkit, False);
}

Window openHostWindow(int32_t width, int32_t height) {
    Display* d = testDisplay();
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    const Window window =
        XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, window);
    XSync(d, False);
    return window;
}

void closeHostWindow(Window window) {
    XDestroyWindow(testDisplay(), window);
    XSync(testDisplay(), False);
}

uint32_t windowPixel(Window window, int32_t x, int32_t y) {
    XImage* image = XGetImage(testDisplay(), window, x, y, 1, 1, AllPlanes, ZPixmap);
    // 0xFFFFFFFF cannot come from a real pixel, which is masked to 24 bits below.
    if (!image) return 0xFFFFFFFFu;
    const auto value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return value;
}

void holdShift(bool down) {
    XTestFakeKeyEvent(testDisplay(), XKeysymToKeycode(testDisplay(), XK_Shift_L),
                      down ? True : False, 0);
}

void holdControl(bool down) {
    XTestFakeKeyEvent(testDisplay(), XKeysymToKeycode(testDisplay(), XK_Control_L),
                      down ? True : False, 0);
}

int32_t RealInput::physical(int32_t v) const {
    // Rounding up picks the first physical pixel: at scale 1.5, v = 3 gives ceil(4.5) = 5, and
    // floor(5 / 1.5) = 3.
    return static_cast<int32_t>(std::ceil(v * inputScale()));
}

void RealInput::moveTo(Point logical) {
    // Screen -1 is XTest's current screen. The coordinates are absolute, and they match logical
    // frame points only because the host window sits at the screen's top-left.
    XTestFakeMotionEvent(testDisplay(), -1, physical(logical.x), physical(logical.y), 0);
    settle();
}

void RealInput::button(unsigned int which, bool down) {
    XTestFakeButtonEvent(testDisplay(), which, down ? True : False, 0);
    settle();
}

void RealInput::click(Point logical) {
    moveTo(logical);
    button(1, true);
    button(1, false);
}

void RealInput::dragAlongX(Point from, int32_t toX) {
    moveTo(from);
    button(1, true);
    const int32_t step = toX > from.x ? 1 : -1;
    // Each step moves and then settles, so the toolkit sees every x in between; when toX equals
    // from.x, no move is sent.
    for (int32_t x = from.x; x != toX;) {
        x += step;
        moveTo(Point(x, from.y));
    }
    button(1, false);
}

void RealInput::key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(testDisplay(), symbol);
    XTestFakeKeyEvent(testDisplay(), code, True, 0);
    XTestFakeKeyEvent(testDisplay(), code, False, 0);
    settle();
}

void RealInput::type(const char* text) {
    for (const char* c = text; *c; ++c) key(static_cast<KeySym>(static_cast<unsigned char>(*c)));
}
