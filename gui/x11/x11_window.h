// The frame's X window, a child of the host's window, on the module's shared connection.
// Nothing runs it but pumpEvents: the host's idle, through the frame's, hands the
// waiting X events to the frame, so there is no loop and no thread of its own. A change
// of the desktop's Xft.dpi reaches the frame as a change of display scale.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "platform.h"

class WindowImage;
class X11TextEntry;

class X11Window final : public PlatformWindow {
   public:
    // parent is the host window's id; without one (or when the server refuses) there is
    // no window and nothing is drawn.
    X11Window(Window parent, int32_t width, int32_t height, WindowListener* listener);
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    void* nativeHandle() const override;
    bool alive() const override { return window != 0 && windowAlive; }
    PlatformSurface* openSurface() override;
    PlatformSurface* createOffscreen(int32_t width, int32_t height) override;
    Point screenOrigin() override;
    void resize(int32_t width, int32_t height) override;
    PlatformTextEntry* beginTextEntry(const Rect& r, const char* text, const TextEntryLook& look,
                                      TextEntryListener* listener) override;
    double displayScale() override;
    // Every waiting event of the connection, for whichever window it is. [ui-thread]
    void pumpEvents() override;

    // One waiting expose of any window now, for dispatchOnePaint.
    static void paintOnePending();
    // The entry over the window goes, when it is entry.
    void forgetTextEntry(const X11TextEntry* entry);

    Display* display;
    Window window;
    Visual* visual;
    int depth;

   private:
    static void pumpAll();
    static void route(XEvent& event);
    // The server's resources changed: every window whose scale moved tells its listener.
    static void resourcesChanged();
    // May delete this window through the listener: nothing of it is used after a report.
    void handle(XEvent& event);
    void noteExposed(const XExposeEvent& event);
    void pointerReport(const XEvent& event);
    void keyReport(XKeyEvent& event);

    WindowListener* listener;
    WindowImage* image;  // the window's pixels, which every surface on it draws into
    X11TextEntry* entry;
    X11Window* next;  // the next live window of the connection
    Rect exposed;     // the area waiting for its paint
    int32_t pixelsWide;
    int32_t pixelsHigh;
    double shownScale;  // the display scale the listener last heard of
    bool windowAlive;
};

// The display scale of the server's screens: Xft.dpi over 96 where the desktop set it
// (within the scales an editor takes), else 1.
double displayScaleOfDisplay(Display* display);
