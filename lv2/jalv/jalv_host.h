// Debian's jalv.gtk3, a stand-alone LV2 host we did not write, running one plug-in as a
// client of a dummy JACK server and showing the plug-in's own X11 interface embedded in
// its GTK window; and where on the screen that interface is.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dummy_jack_server.h"
#include "png_picture.h"
#include "spawned_program.h"

// A window on the screen: its id and where it is, in the root window's pixels.
struct ScreenWindow {
    Window id = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
};

class JalvHost {
   public:
    // Starts jalv.gtk3 on the display of this process's environment with the plug-in of
    // pluginUri found in lv2Path, named clientName on the server (exactly: it ends rather
    // than take another name), its control ports first set by `controls` ("symbol=value"
    // each), its log in folder.
    JalvHost(const DummyJackServer& server, const std::string& folder, const std::string& lv2Path,
             const std::string& pluginUri, const std::string& clientName,
             const std::vector<std::string>& controls);

    bool running() { return jalv.running(); }
    // Waits up to timeoutMs for findEmbeddedInterface to find the interface jalv shows;
    // id 0 when it does not, or when jalv has ended.
    ScreenWindow waitForInterface(Display* display, int timeoutMs);
    // Ends it as a user's Ctrl+C would; false (with why) when it did not end cleanly within
    // timeoutMs.
    bool stop(int timeoutMs, std::string& why);
    std::string log() const { return jalv.log(); }

   private:
    SpawnedProgram jalv;
};

// The interface jalv.gtk3 embeds: inside jalv's viewable top-level window, the first
// viewable window another X client made (the plug-in's interface opens its own
// connection; jalv's generic controls are all jalv's). id 0 while there is none.
ScreenWindow findEmbeddedInterface(Display* display);

// The screen's pixels under a window, as 0xRRGGBB values row by row; empty when the
// window is not wholly on the screen or the server gives none.
std::vector<uint32_t> screenPixels(Display* display, const ScreenWindow& window);
