/*
 * Puts the toolkit's frame into a child of the host's window and hands it the server's events.
 * Each live X11Window sits in a list headed by firstWindow; pumpAll and paintOnePending pull
 * events from the shared connection, and route finds the frame, or its text-entry box, whose
 * window the event names. Exposed areas are merged until the last of a series, then the listener
 * paints into a CairoSurface over the WindowImage, clipped to them. Pointer and key reports run
 * inside an EventReport, and a change of the root's RESOURCE_MANAGER property rereads the display
 * scale for every window.
 */
#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <new>

#include "cairo_surface.h"
#include "canvas.h"
#include "descriptor.h"
#include "window_image.h"
#include "x11_clipboard.h"
#include "x11_display.h"
#include "x11_text_entry.h"

namespace {
X11Window* firstWindow = nullptr;

// A pump hands over at most this many events, so a host's idle always returns.
constexpr int32_t eventsPerPump = 4096;

// StructureNotifyMask brings the DestroyNotify that tells when a host destroyed the window.
constexpr long frameEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                             PointerMotionMask | KeyPressMask | KeyReleaseMask |
                             StructureNotifyMask;

int32_t buttonBit(unsigned int button) {
    switch (button) {
        case Button1: return buttonLeft;
        case Button2: return buttonMiddle;
        case Button3: return buttonRight;
        default: return 0;
    }
}

// The toolkit's key codes for the keys its views take (the arrows), and the character.
KeyEvent keyEventOf(XKeyEvent& event) {
    char typed[8] = {};
    KeySym symbol = NoSymbol;
    const int length = XLookupString(&event, typed, sizeof typed, &symbol, nullptr);
    KeyEvent key{};
    // Only a one-byte result is a character; keys without text give 0.
    key.character = length == 1 ? static_cast<unsigned char>(typed[0]) : 0;
    switch (symbol) {
        case XK_Left:
        case XK_KP_Left: key.virtualKey = 11; break;
        case XK_Up:
        case XK_KP_Up: key.virtualKey = 12; break;
        case XK_Right:
        case XK_KP_Right: key.virtualKey = 13; break;
        case XK_Down:
        case XK_KP_Down: key.virtualKey = 14; break;
        default: break;
    }
    if (event.state & ShiftMask) key.modifiers |= 1;
    return key;
}
}  // namespace

PlatformWindow* createPlatformWindow(void* parent, int32_t width, int32_t height,
                                     WindowListener* listener) {
    // parent carries the host window's id in a pointer.
    return new (std::nothrow) X11Window(static_cast<Window>(reinterpret_cast<uintptr_t>(parent)),
                                        width, height, listener);
}

X11Window::X11Window(Window parent, int32_t width, int32_t height, WindowListener* owner)
    : display(holdSharedDisplay()),
      window(0),
      visual(nullptr),
      depth(0),
      listener(owner),
      image(nullptr),
      entry(nullptr),
      next(nullptr),
      pixelsWide(width > 0 ? width : 1),
      pixelsHigh(height > 0 ? height : 1),
      shownScale(1.0),
      windowAlive(false) {
    // Without a server or parent, window stays 0, but a held connection is still released by the
    // destructor.
    if (!display || !parent) return;
    XSetWindowAttributes attributes = {};
    attributes.event_mask = frameEvents;
    {
        // The host's window may be gone already.
        TolerantRequests requests(display);
        window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(pixelsWide),
                               static_cast<unsigned>(pixelsHigh), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWEventMask, &attributes);
        XWindowAttributes described = {};
        // XCreateWindow returns an id even when the request fails, so it is destroyed and window
        // cleared; the destructor then destroys nothing.
        if (requests.failed() || !XGetWindowAttributes(display, window, &described)) {
            if (window) XDestroyWindow(display, window);
            window = 0;
            return;
        }
        // Read back because CopyFromParent was asked for, and the image must match them.
        visual = described.visual;
        depth = described.depth;
        XMapWindow(display, window);
    }
    image = new (std::nothrow) WindowImage(display, window, visual, depth, pixelsWide, pixelsHigh);
    windowAlive = true;
    shownScale = displayScaleOfDisplay(display);
    // The root window tells when the desktop's resources, Xft.dpi among them, change.
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    next = firstWindow;
    firstWindow = this;
}

X11Window::~X11Window() {
    // The box's destructor clears entry through forgetTextEntry.
    delete entry;  // forgets itself here
    delete image;
    // Walks the links so the head and inner nodes are removed alike.
    for (X11Window** link = &firstWindow; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    if (window && windowAlive) {
        TolerantRequests requests(display);
        XDestroyWindow(display, window);
    }
    if (display) releaseSharedDisplay();
}

void* X11Window::nativeHandle() const {
    return window ? reinterpret_cast<void*>(static_cast<uintptr_t>(window)) : nullptr;
}

PlatformSurface* X11Window::openSurface() {
    if (!alive() || !image) return nullptr;
    return new (std::nothrow) CairoSurface(*image);
}

PlatformSurface* X11Window::createOffscreen(int32_t width, int32_t height) {
    return new (std::nothrow) CairoSurface(width, height);
}

Point X11Window::screenOrigin() {
    if (!alive()) return Point();
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return Point(x, y);
}

void X11Window::resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    pixelsWide = width;
    pixelsHigh = height;
    // The image keeps the new size even when the window is gone.
    if (image) image->resize(width, height);
    if (!alive()) return;
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
}

PlatformTextEntry* X11Window::beginTextEntry(const Rect& r, const char* text,
                                             const TextEntryLook& look,
                                             TextEntryListener* entryListener) {
    // At most one box per window.
    if (!alive() || entry) return nullptr;
    auto* made = new (std::nothrow) X11TextEntry(this, r, text, look, entryListener);
    if (made && !made->created()) {
        delete made;
        made = nullptr;
    }
    entry = made;
    return made;
}

void X11Window::forgetTextEntry(const X11TextEntry* gone) {
    if (entry == gone) entry = nullptr;
}

double X11Window::displayScale() { return displayScaleOfDisplay(display); }

void X11Window::pumpEvents() { pumpAll(); }

void X11Window::pumpAll() {
    // No connection means nothing to pump, and holding here would open a new one.
    if (!sharedDisplay()) return;
    // Held through the reports: the last window may close while one is handled.
    Display* server = holdSharedDisplay();
    for (int32_t i = 0; i < eventsPerPump && XPending(server) > 0; ++i) {
        XEvent event;
        XNextEvent(server, &event);
        route(event);
    }
    releaseSharedDisplay();
}

// Only one Expose is taken, from anywhere in the queue, leaving other events where they are.
void X11Window::paintOnePending() {
    Display* server = sharedDisplay();
    if (!server) return;
    XEvent event;
    holdSharedDisplay();
    if (XCheckTypedEvent(server, Expose, &event)) route(event);
    releaseSharedDisplay();
}

void X11Window::route(XEvent& event) {
    if (event.type == PropertyNotify && event.xproperty.atom == XA_RESOURCE_MANAGER &&
        event.xany.window == DefaultRootWindow(event.xany.display)) {
        resourcesChanged();
        return;
    }
    // Each window's box is tested right after its frame.
    for (X11Window* w = firstWindow; w; w = w->next) {
        if (event.xany.window == w->window) {
            w->handle(event);
            return;
        }
        if (w->entry && w->entry->handles(event.xany.window)) {
            w->entry->handle(event);
            return;
        }
    }
}

void X11Window::resourcesChanged() {
    // following is taken first because the listener may delete w.
    for (X11Window* w = firstWindow; w;) {
        X11Window* following = w->next;
        const double scale = displayScaleOfDisplay(w->display);
        if (scale != w->shownScale && w->alive()) {
            w->shownScale = scale;
            if (w->listener) w->listener->windowScaleChanged(scale);
        }
        w = following;
    }
}

void X11Window::noteExposed(const XExposeEvent& event) {
    // x 10, y 20, width 30, height 5 gives edges 10, 20, 40, 25.
    const Rect area(event.x, event.y, event.x + event.width, event.y + event.height);
    if (exposed.width() <= 0 || exposed.height() <= 0) {
        exposed = area;
    } else {
        if (area.left < exposed.left) exposed.left = area.left;
        if (area.top < exposed.top) exposed.top = area.top;
        if (area.right > exposed.right) exposed.right = area.right;
        if (area.bottom > exposed.bottom) exposed.bottom = area.bottom;
    }
}

void X11Window::handle(XEvent& event) {
    switch (event.type) {
        case Expose: {
            noteExposed(event.xexpose);
            // A count above 0 means more Expose events follow; the last paints the union once, so
            // (0,0,10,10) and (50,50,60,60) paint (0,0,60,60).
            if (event.xexpose.count > 0 || !listener || !image) return;
            const Rect area = exposed;
            // Reset before painting, so the next series starts empty.
            exposed = Rect();
            // Drawn as the system's paint draws: only inside the exposed area.
            CairoSurface surface(*image, &area);
            listener->windowPaint(surface, area);
            return;
        }
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify: pointerReport(event); return;
        case KeyPress:
        case KeyRelease:
            // While a field is edited its box takes every key of the window.
            if (entry) {
                entry->handle(event);
            } else {
                keyReport(event.xkey);
            }
            return;
        case SelectionRequest: answerClipboardRequest(event.xselectionrequest); return;
        case SelectionClear: clipboardTaken(event.xselectionclear); return;
        case DestroyNotify:
            if (event.xdestroywindow.window != window) return;
            // The destructor then sends no XDestroyWindow for a window the server already dropped.
            windowAlive = false;
            if (listener) listener->windowDestroyed();
            return;
        default: return;
    }
}

void X11Window::pointerReport(const XEvent& event) {
    if (!listener) return;
    if (event.type == MotionNotify) {
        const XMotionEvent& motion = event.xmotion;
        // The report's buttons and time hold only while the listener runs.
        EventReport report(buttonsOfState(motion.state), motion.time);
        listener->windowMouseMoved(Point(motion.x, motion.y), buttonsOfState(motion.state));
        return;
    }
    const XButtonEvent& press = event.xbutton;
    const int32_t before = buttonsOfState(press.state);
    // Buttons 4 and 5 are the wheel; only the press counts, 4 as +1 and 5 as -1.
    if (press.button == Button4 || press.button == Button5) {
        if (event.type != ButtonPress) return;
        EventReport report(before, press.time);
        listener->windowWheel(press.button == Button4 ? 1.0f : -1.0f);
        return;
    }
    const int32_t bit = buttonBit(press.button);
    if (!bit) return;
    const Point at(press.x, press.y);
    if (event.type == ButtonPress) {
        // state holds the buttons from before the event, so a press adds its bit and a release
        // removes it.
        EventReport report(before | bit, press.time);
        listener->windowMousePressed(at, before | bit);
    } else {
        EventReport report(before & ~bit, press.time);
        // A release is told as a move with the button gone.
        listener->windowMouseMoved(at, before & ~bit);
    }
}

void X11Window::keyReport(XKeyEvent& event) {
    if (!listener) return;
    KeyEvent key = keyEventOf(event);
    EventReport report(buttonsOfState(event.state), event.time);
    listener->windowKey(key, event.type == KeyPress);
}
