/*
 * Opens the test's display connection with retries and writes the desktop DPI into the root
 * window's resource string.
 */
#include "test_display.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

Display* openTestDisplay() {
    // On a busy machine the server can take connections a little after the test starts.
    Display* opened = XOpenDisplay(nullptr);
    // Retries only when DISPLAY is set, every 50 ms for up to 100 tries, about five seconds.
    for (int tries = 0; !opened && std::getenv("DISPLAY") && tries < 100; ++tries) {
        usleep(50000);
        opened = XOpenDisplay(nullptr);
    }
    return opened;
}

void setDesktopDpi(Display* display, int32_t dpi) {
    const Window root = DefaultRootWindow(display);
    if (dpi <= 0) {
        XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    } else {
        // PropModeReplace swaps out the whole resource string, so only Xft.dpi remains afterwards.
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.c_str()),
                        static_cast<int>(resources.size()));
    }
    XSync(display, False);
}
