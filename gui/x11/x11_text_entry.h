// The typed-entry box laid over a text field while it is edited: a child window of the
// frame's that keeps the keyboard focus, draws the text in the field's look with a caret
// and a selection, and behaves as the Windows box does: Return ends the editing, so does
// losing the focus; Escape and Tab change nothing.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "entry_text.h"
#include "platform.h"

class WindowImage;
class X11Window;

class X11TextEntry final : public PlatformTextEntry {
   public:
    X11TextEntry(X11Window* owner, const Rect& r, const char* text, const TextEntryLook& look,
                 TextEntryListener* listener);
    ~X11TextEntry() override;  // removes the box
    X11TextEntry(const X11TextEntry&) = delete;
    X11TextEntry& operator=(const X11TextEntry&) = delete;

    bool created() const { return window != 0; }
    void readText(char* out, int32_t capacity) override;
    void* nativeHandle() const override;

    bool handles(Window w) const { return w == window; }
    // May end the editing, and the listener then deletes this box: nothing of it is used
    // after a report. [ui-thread]
    void handle(XEvent& event);

   private:
    void key(XKeyEvent& event);
    // Ctrl+C, Ctrl+X and Ctrl+V; whether the key was one of them.
    bool clipboardKey(KeySym symbol, Time time);
    void press(const XButtonEvent& event);
    // The text position nearest to x, in the window's pixels.
    size_t positionAt(int32_t x);
    void draw();

    X11Window* owner;
    TextEntryListener* listener;
    TextEntryLook look;
    EntryText editing;
    Window window;
    WindowImage* image;
    int32_t pixelsWide;
    int32_t pixelsHigh;
    double scroll;  // pixels of a text wider than the box scrolled out at the left
    double origin;  // where the text started in the last drawing
};
