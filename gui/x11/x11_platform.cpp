// The X11 back end's plain services: the pointer, time, paint pacing and display scale.
#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "picture_scale.h"
#include "platform.h"
#include "x11_display.h"
#include "x11_window.h"

namespace {
constexpr double standardDpi = 96.0;
// X keeps no double-click time of its own; this is the common desktop default.
constexpr int32_t defaultDoubleClickTime = 400;

// Xft.dpi of the server's resource database, the setting desktops scale by; 0 without.
// Read from the root window as it stands: Xlib's copy is the one of the connection's start.
double resourceDpi(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20,
                           False, XA_STRING, &type, &format, &items, &left, &data) != Success)
        return 0.0;
    double dpi = 0.0;
    if (data && type == XA_STRING && format == 8) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(reinterpret_cast<char*>(data))) {
            char* kind = nullptr;
            XrmValue value = {};
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &kind, &value) && value.addr)
                dpi = std::strtod(value.addr, nullptr);
            XrmDestroyDatabase(database);
        }
    }
    if (data) XFree(data);
    return dpi > 0.0 ? dpi : 0.0;
}
}  // namespace

Point screenCursor() {
    Display* display = sharedDisplay();
    if (!display) return Point();
    Window root, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned int state;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                  &state);
    return Point(rootX, rootY);
}

uint32_t platformTicks() {
    uint32_t tick = 0;
    return reportTick(tick) ? tick : monotonicTicks();
}

void platformSleep(uint32_t milliseconds) {
    timespec pause = {static_cast<time_t>(milliseconds / 1000u),
                      static_cast<long>(milliseconds % 1000u) * 1000000L};
    nanosleep(&pause, nullptr);
}

void dispatchOnePaint() { X11Window::paintOnePending(); }

int32_t doubleClickTime() { return defaultDoubleClickTime; }

double displayScaleOfDisplay(Display* display) {
    const double dpi = display ? resourceDpi(display) : 0.0;
    return dpi > 0.0 ? usableDisplayScale(dpi / standardDpi) : 1.0;
}

double displayScaleFor(void*) {
    Display* display = holdSharedDisplay();
    const double scale = displayScaleOfDisplay(display);
    if (display) releaseSharedDisplay();
    return scale;
}
