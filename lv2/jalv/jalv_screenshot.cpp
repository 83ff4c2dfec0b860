// jalv_screenshot PLUGIN_URI OUT.png [SYMBOL=VALUE...]: the plug-in's own X11 interface
// as Debian's jalv.gtk3 shows it, on a dummy JACK server of its own, saved as a PNG
// picture of the interface's window. The bundles come from LV2_PATH; the display from
// DISPLAY. For the demo.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dummy_jack_server.h"
#include "jalv_host.h"

namespace {

// The interface's picture once it stops changing, where it is and as it looks: the same
// for a fifth of a second (jalv may still be laying its window out at first).
std::vector<uint32_t> settledPicture(Display* display, ScreenWindow& window) {
    std::vector<uint32_t> last = screenPixels(display, window);
    for (int same = 0, tries = 0; same < 4 && tries < 100; ++tries) {
        usleep(50000);
        const ScreenWindow now = findEmbeddedInterface(display);
        std::vector<uint32_t> picture = screenPixels(display, now);
        const bool moved = now.x != window.x || now.y != window.y || now.width != window.width ||
                           now.height != window.height;
        same = picture == last && !moved && !picture.empty() ? same + 1 : 0;
        window = now;
        last = std::move(picture);
    }
    return last;
}

int fail(const std::string& why, const std::string& log) {
    std::fprintf(stderr, "jalv_screenshot: %s\n%s", why.c_str(), log.c_str());
    return 1;
}

// The picture into `out`: 0 when it is written.
int screenshot(Display* display, const std::string& folder, const std::string& pluginUri,
               const std::string& out, const std::vector<std::string>& controls) {
    DummyJackServer server(folder, 48000, 1024, 5000);
    if (!server.ready()) return fail("jackd did not start", server.log());
    const char* lv2Path = std::getenv("LV2_PATH");
    JalvHost jalv(server, folder, lv2Path ? lv2Path : "", pluginUri, "shot", controls);
    int result = 0;
    ScreenWindow shown = jalv.waitForInterface(display, 15000);
    if (!shown.id) {
        result = fail("jalv.gtk3 shows no interface of the plug-in's own", jalv.log());
    } else {
        const std::vector<uint32_t> picture = settledPicture(display, shown);
        if (!writePng(out, shown.width, shown.height, picture))
            result = fail("cannot write " + out, "");
    }
    std::string why;
    if (!jalv.stop(5000, why)) result = fail("jalv.gtk3: " + why, jalv.log());
    if (!server.stop(5000, why)) result = fail("jackd: " + why, server.log());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: jalv_screenshot PLUGIN_URI OUT.png [SYMBOL=VALUE...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return fail("no X display", "");
    char folder[] = "/tmp/jalv-screenshot-XXXXXX";
    if (!mkdtemp(folder)) return fail("no temporary folder", "");
    const int result = screenshot(display, folder, argv[1], argv[2],
                                  std::vector<std::string>(argv + 3, argv + argc));
    XCloseDisplay(display);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
