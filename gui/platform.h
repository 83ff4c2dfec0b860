// The seam between the toolkit and the system it runs on: the few things a back end
// provides. Everything here works in physical pixels; the canvas and the frame turn the
// editor's logical units into them with the editor's display scale. A back end knows
// nothing of views or controls.
#pragma once

#include <cstdint>

#include "geometry.h"

struct KeyEvent;

// A picture rendered for one display scale: the back end's image and whatever it keeps
// to draw it keyed.
class PlatformPicture {
   public:
    virtual ~PlatformPicture();
    virtual int32_t width() const = 0;  // physical pixels
    virtual int32_t height() const = 0;
};

// Something to draw on: a window or an offscreen image. A new surface draws with a
// solid white pen, a black brush, white text on a see-through background and no font.
class PlatformSurface {
   public:
    virtual ~PlatformSurface();
    // False when the system gave nothing to draw on; every call then does nothing.
    virtual bool ready() const = 0;
    virtual void setPen(Colour colour, bool dotted, int32_t width) = 0;
    virtual void setBrush(Colour colour) = 0;  // fills and the opaque text background
    virtual void setTextColour(Colour colour) = 0;
    // Keeps the previous font when the system has none to give.
    virtual void setFont(int32_t id, int32_t pixelHeight, int32_t style) = 0;
    virtual void moveTo(Point p) = 0;
    virtual void lineTo(Point p) = 0;           // the end pixel excluded
    virtual void fill(const Rect& pixels) = 0;  // left..right-1 by top..bottom-1
    virtual void setPixel(Point p, Colour colour) = 0;
    // One line vertically centred in r; left aligned it starts leftMargin pixels in.
    virtual void drawText(const char* text, const Rect& r, bool opaque, int32_t alignment,
                          int32_t leftMargin) = 0;
    virtual void drawPicture(PlatformPicture& picture, const Rect& to, Point source) = 0;
    // As drawPicture, but pixels of colour key leave the surface untouched.
    virtual void drawPictureKeyed(PlatformPicture& picture, const Rect& to, Point source,
                                  Colour key) = 0;
    // Copies to's size from source of this surface to to on destination.
    virtual void copyTo(PlatformSurface& destination, const Rect& to, Point source) = 0;
};

// A typed-entry box laid over a rectangle of a window while a text field is edited.
class PlatformTextEntry {
   public:
    virtual ~PlatformTextEntry();  // removes the box
    // The text as it stands, at most capacity - 1 bytes and a 0.
    virtual void readText(char* out, int32_t capacity) = 0;
    virtual void* nativeHandle() const = 0;
};

// What a text entry reports: the user ended the editing (Return, or the box lost the
// focus). The listener removes the entry from here.
class TextEntryListener {
   public:
    virtual ~TextEntryListener();
    virtual void textEntryDone() = 0;
};

struct TextEntryLook {
    int32_t alignment;
    int32_t fontId;
    int32_t fontHeight;  // physical pixels
    Colour textColour;
    Colour backColour;
};

// What a window reports to the frame that owns it.
class WindowListener {
   public:
    virtual ~WindowListener();
    virtual void windowPaint(PlatformSurface& surface, const Rect& area) = 0;
    // A button went down at point; the frame may follow the mouse until it is released,
    // and the window may be gone when this returns.
    virtual void windowMouseDown(Point point) = 0;
    // Text or file names dropped on the window at the cursor (dropText, dropFiles of
    // view.h); whether a view took them.
    virtual bool windowDrop(void** data, int32_t count, int32_t kind) = 0;
    virtual void windowDestroyed() = 0;  // by someone else, with its parent
    // The window now shows on a display of this scale (1 at 96 DPI).
    virtual void windowScaleChanged(double scale) = 0;
    // Reports of a back end that watches the pointer in its own event loop and never
    // inside a press (the Win32 window reports presses through windowMouseDown): a
    // button went down, the pointer moved or a button came up, with the buttons and
    // modifiers held after the report (buttonLeft ... modAlt of canvas.h).
    virtual void windowMousePressed(Point point, int32_t buttons) = 0;
    virtual void windowMouseMoved(Point point, int32_t buttons) = 0;
    // The wheel turned by distance notches, positive away from the user.
    virtual void windowWheel(float distance) = 0;
    // A key went down (or up); whether a view took it.
    virtual bool windowKey(KeyEvent& key, bool down) = 0;
};

// The frame's native window, a child of the host's window, with whatever the frame
// needs around it (drops, the system's drawing helpers). Made without a parent it has
// no window and draws nowhere.
class PlatformWindow {
   public:
    virtual ~PlatformWindow();  // destroys the window unless its parent took it along
    virtual void* nativeHandle() const = 0;
    virtual bool alive() const = 0;
    // A surface on the window, for drawing outside a paint; null without a window.
    virtual PlatformSurface* openSurface() = 0;
    virtual PlatformSurface* createOffscreen(int32_t width, int32_t height) = 0;
    // The window's top-left on the screen.
    virtual Point screenOrigin() = 0;
    virtual void resize(int32_t width, int32_t height) = 0;
    // Lays a typed-entry box over r with the text selected and gives it the keys.
    virtual PlatformTextEntry* beginTextEntry(const Rect& r, const char* text,
                                              const TextEntryLook& look,
                                              TextEntryListener* listener) = 0;
    // The display scale of the screen the window is on.
    virtual double displayScale() = 0;
    // Hands the window system's waiting reports to the listener, for a back end whose
    // reports come only when asked (the frame's idle asks); nothing where the system
    // delivers them itself.
    virtual void pumpEvents();
};

PlatformWindow* createPlatformWindow(void* parent, int32_t width, int32_t height,
                                     WindowListener* listener);
// The picture resourceId of this module rendered at exactly round(1x size x scale);
// null when the module has no such picture. A picture of stackedStates states stacked
// from top to bottom is rendered state by state, each round(1x state height x scale).
PlatformPicture* loadPicture(int32_t resourceId, double scale, int32_t stackedStates = 1);
// The display scale of the host's window before the editor opens in it, null for the
// system's.
double displayScaleFor(void* parentWindow);

// Current buttons and modifiers as a bit set (buttonLeft ... modAlt of canvas.h).
int32_t readMouseButtonsNow();
// The cursor on the screen.
Point screenCursor();
// The millisecond tick count; it wraps, so compare unsigned differences.
uint32_t platformTicks();
void platformSleep(uint32_t milliseconds);
// Lets one pending paint of any window of this thread happen now.
void dispatchOnePaint();
// The user's double-click time in milliseconds.
int32_t doubleClickTime();
