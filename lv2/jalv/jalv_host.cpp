/*
 * Runs jalv.gtk3 as a SpawnedProgram with the command line and environment built here, and finds
 * the plug-in's embedded interface on the X screen. The search starts at the root's children: a
 * viewable top-level whose class hint names jalv.gtk3. Below it, depth first, it takes the first
 * viewable window whose creating client is not that top-level's. The creator is matched through
 * the X-Resource client list. waitForInterface repeats that search every 20 ms while jalv runs,
 * and screenPixels reads the found rectangle off the root window through drawablePixels.
 */
#include "jalv_host.h"

#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <cairo.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

std::vector<std::string> jalvArguments(const std::string& pluginUri, const std::string& clientName,
                                       const std::vector<std::string>& controls) {
    // The order is the program, the JACK naming options, one --control pair per entry, and the
    // plug-in URI last.
    std::vector<std::string> arguments = {"jalv.gtk3", "--exact-jack-name", "--jack-name",
                                          clientName};
    for (const std::string& control : controls) {
        arguments.push_back("--control");
        arguments.push_back(control);
    }
    arguments.push_back(pluginUri);
    return arguments;
}

std::vector<std::string> jalvEnvironment(const DummyJackServer& server,
                                         const std::string& lv2Path) {
    // The server's variables come first; the lines below add the plug-in search path and GTK
    // settings.
    std::vector<std::string> environment = server.clientEnvironment();
    environment.push_back("LV2_PATH=" + lv2Path);
    // GTK without a desktop session: no accessibility bus, settings in memory.
    environment.push_back("NO_AT_BRIDGE=1");
    environment.push_back("GSETTINGS_BACKEND=memory");
    // Keeps GTK on X, where the window search and the screen reading look.
    environment.push_back("GDK_BACKEND=x11");
    return environment;
}

}  // namespace

JalvHost::JalvHost(const DummyJackServer& server, const std::string& folder,
                   const std::string& lv2Path, const std::string& pluginUri,
                   const std::string& clientName, const std::vector<std::string>& controls)
    : jalv(jalvArguments(pluginUri, clientName, controls), jalvEnvironment(server, lv2Path),
           folder + "/jalv.log") {}

// SIGINT, so stop also counts an end by SIGINT as clean, besides a zero exit.
bool JalvHost::stop(int timeoutMs, std::string& why) { return jalv.stop(SIGINT, timeoutMs, why); }

namespace {

// The X client that made a window: the base of the ids it hands out; 0 when unknown.
XID creatorOf(Display* display, Window window) {
    int count = 0;
    XResClient* clients = nullptr;
    // Without an answer from the X-Resource extension the creator stays 0.
    if (!XResQueryClients(display, &count, &clients)) return 0;
    XID creator = 0;
    // A client's ids are those whose bits outside its mask equal its base: base 0x1200000 with
    // mask 0x1fffff matches window 0x1200034.
    for (int i = 0; i < count; ++i)
        if ((window & ~clients[i].resource_mask) == clients[i].resource_base)
            creator = clients[i].resource_base;
    XFree(clients);
    return creator;
}

bool viewable(Display* display, Window window, XWindowAttributes& attributes) {
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::vector<Window> childrenOf(Display* display, Window window) {
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    // A failed query gives an empty list; the server's array is freed only when it sent one.
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        list.assign(children, children + count);
        if (children) XFree(children);
    }
    return list;
}

bool isJalvWindow(Display* display, Window window) {
    XClassHint hint = {};
    // A window without a class hint is not jalv's; both hint strings come from Xlib and are freed
    // here.
    if (!XGetClassHint(display, window, &hint)) return false;
    const bool jalv = hint.res_name && std::strcmp(hint.res_name, "jalv.gtk3") == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return jalv;
}

// The first viewable window under `window` that a client other than `host` made.
Window foreignWindowUnder(Display* display, Window window, XID host) {
    // An unviewable child is skipped with all below it; a viewable one of the host's own is
    // searched in turn.
    for (Window child : childrenOf(display, window)) {
        XWindowAttributes attributes;
        if (!viewable(display, child, attributes)) continue;
        if (creatorOf(display, child) != host) return child;
        if (Window found = foreignWindowUnder(display, child, host)) return found;
    }
    return 0;
}

}  // namespace

ScreenWindow findEmbeddedInterface(Display* display) {
    ScreenWindow found;
    const Window root = DefaultRootWindow(display);
    for (Window top : childrenOf(display, root)) {
        XWindowAttributes attributes;
        if (!viewable(display, top, attributes) || !isJalvWindow(display, top)) continue;
        // jalv's own top-level's creator is the one a foreign window is measured against.
        const Window shown = foreignWindowUnder(display, top, creatorOf(display, top));
        // This second call also fills attributes with the found window's size, used below.
        if (!shown || !viewable(display, shown, attributes)) continue;
        Window child;
        found.id = shown;
        // The window's inside corner in root coordinates.
        XTranslateCoordinates(display, shown, root, 0, 0, &found.x, &found.y, &child);
        found.width = attributes.width;
        found.height = attributes.height;
        return found;
    }
    return found;
}

ScreenWindow JalvHost::waitForInterface(Display* display, int timeoutMs) {
    // The search runs before the time check, so a timeout of 0 still looks once, and an ended jalv
    // stops the wait at once.
    for (int waited = 0;; waited += 20) {
        const ScreenWindow found = findEmbeddedInterface(display);
        if (found.id || waited >= timeoutMs || !jalv.running()) return found;
        usleep(20000);
    }
}

std::vector<uint32_t> screenPixels(Display* display, const ScreenWindow& window) {
    std::vector<uint32_t> pixels;
    // The server reads no pixels off the screen's edges.
    const int screen = DefaultScreen(display);
    // Example: x = 1900 with width 100 on a 1920-pixel screen reaches 2000 and gives no pixels.
    if (window.width <= 0 || window.height <= 0 || window.x < 0 || window.y < 0 ||
        window.x + window.width > DisplayWidth(display, screen) ||
        window.y + window.height > DisplayHeight(display, screen))
        return pixels;
    // Read from the root window: the screen as shown at that rectangle, not the interface window's
    // own contents.
    return drawablePixels(display, DefaultRootWindow(display), window.x, window.y, window.width,
                          window.height);
}
