// Real input for the X11 tests: the test's own connection to the server sends pointer
// and key events through XTest and reads pixels back with XGetImage, and a host-like
// top-level window holds the frame at the screen's top-left.
#pragma once

// GoogleTest comes before Xlib, whose macros (None, Bool) its templates would take.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

#include <cstdint>

#include "geometry.h"
#include "test_display.h"

// The test's connection, opened on first use; null without a server.
Display* testDisplay();
// The server has handled everything the test sent, and the toolkit's connection has
// received every event that made.
void roundTrip();
// A mapped top-level window at the screen's top-left that no window manager moves.
Window openHostWindow(int32_t width, int32_t height);
void closeHostWindow(Window window);
// The pixel at x, y of window as 0xRRGGBB.
uint32_t windowPixel(Window window, int32_t x, int32_t y);
// Shift or Control held down or let go.
void holdShift(bool down);
void holdControl(bool down);

// Sends input at logical points of a frame at the host window's top-left, letting the
// toolkit handle each event before the next.
class RealInput {
   public:
    virtual ~RealInput() = default;
    // Lets the toolkit handle what was sent.
    virtual void settle() = 0;
    virtual double inputScale() const = 0;

    // The first physical pixel of logical pixel v: floor(p / scale) is v again.
    int32_t physical(int32_t v) const;
    void moveTo(Point logical);
    void button(unsigned int which, bool down);
    void click(Point logical);
    // Presses at from, moves along x one logical pixel at a time to toX, releases.
    void dragAlongX(Point from, int32_t toX);
    void key(KeySym symbol);
    // Each character typed as the key of its own name.
    void type(const char* text);
};
