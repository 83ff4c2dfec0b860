// Corvale's and Lumbrel's X11 interfaces in a host we did not write: Debian's jalv.gtk3
// loads each plug-in from dist/lv2 as a client of a dummy JACK server of the test's own,
// on the test's own X display. What jalv shows is, pixel for pixel, what the interface's
// library draws in the test's own host (not jalv's generic controls); a switch clicked
// there through XTest changes the sound the plug-in makes in jalv; and everything ends
// cleanly.
#include "lv2_ui_host.h"
// After the host's header, which orders GoogleTest before Xlib.
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "dummy_jack_server.h"
#include "jack_probe.h"
#include "jalv_host.h"
#include "lv2_test_support.h"

namespace {

std::string distBundles() { return projectDist() + "/lv2"; }

// One interface shown in jalv and one switch of it clicked.
struct ShownCase {
    const PluginDescription* plugin;
    int32_t logicalWidth, logicalHeight;
    std::vector<std::pair<std::string, float>> controls;  // jalv sets these first
    float played[2];                                      // the probe's sine, left and right
    int32_t clickX, clickY;                               // the switch, in logical points
    float gainsBefore[2], gainsAfter[2];                  // heard over played, left and right
};

// Corvale's band 2 lifts the sine by 12 dB (x3.98) until "Bypass All" is clicked.
const ShownCase corvaleBypass = {&corvaleDescription,
                                 253,
                                 328,
                                 {{"on2", 1.0f}, {"gain2", 12.0f}, {"freq2", JackProbe::frequency}},
                                 {0.25f, 0.25f},
                                 228,
                                 14,
                                 {3.98f, 3.98f},
                                 {1.0f, 1.0f}};
// Lumbrel passes the left input through to the left until "Inverse" swaps the outputs.
const ShownCase lumbrelInverse = {&lumbrelDescription, 292,         100, {}, {0.5f, 0.0f}, 53, 85,
                                  {1.0f, 0.0f},        {0.0f, 1.0f}};

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    for (int waited = 0; !done(); waited += 20) {
        if (waited >= timeoutMs) return false;
        usleep(20000);
    }
    return true;
}

// The pointer away from every control, so no control shows it hovering.
void parkPointer() {
    Display* d = testDisplay();
    XTestFakeMotionEvent(d, -1, DisplayWidth(d, DefaultScreen(d)) - 1,
                         DisplayHeight(d, DefaultScreen(d)) - 1, 0);
    XSync(d, False);
}

void clickAt(int32_t x, int32_t y) {
    Display* d = testDisplay();
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XSync(d, False);
    usleep(50000);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
}

// The dummy JACK server's rate, which jalv runs the plug-in at and tells its interface.
constexpr int jackRate = 48000;

// The interface drawn by its library in the test's own host at the same port values and
// the same rate.
std::vector<uint32_t> referencePicture(const ShownCase& c) {
    UiLibrary lib(*c.plugin, distBundles());
    if (!lib.descriptor) return {};
    OpenUi open(lib.descriptor, lib.found.bundle, 0.0f, *c.plugin, c.logicalWidth, jackRate);
    for (const auto& [symbol, value] : c.controls)
        open.portEvent(static_cast<uint32_t>(portIndex(*c.plugin, symbol)), value);
    parkPointer();
    for (int i = 0; i < 10; ++i) open.settle();
    return open.pixels(0, 0, c.logicalWidth, c.logicalHeight);
}

std::vector<std::string> controlArguments(const ShownCase& c) {
    std::vector<std::string> arguments;
    for (const auto& [symbol, value] : c.controls)
        arguments.push_back(symbol + "=" + typedText(value));
    return arguments;
}

bool near(float heard, float expected) {
    return std::fabs(heard - expected) <= 0.1f * std::max(expected, 1.0f);
}

bool hears(const JackProbe& probe, const float (&gains)[2]) {
    return near(probe.gain(0), gains[0]) && near(probe.gain(1), gains[1]);
}

std::string heard(const JackProbe& probe) {
    return "heard gains " + std::to_string(probe.gain(0)) + " left, " +
           std::to_string(probe.gain(1)) + " right";
}

size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

// X errors of the test's requests (a window gone between finding and reading it) are
// counted for the failure messages rather than ending the test.
int xErrors = 0;
int countXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

std::string where(const ScreenWindow& w) {
    return std::to_string(w.width) + "x" + std::to_string(w.height) + "+" + std::to_string(w.x) +
           "+" + std::to_string(w.y) + " (X errors so far: " + std::to_string(xErrors) + ")";
}

// At the desktop's Xft.dpi: jalv offers no scale factor, so the DPI decides.
class InJalv : public ::testing::TestWithParam<std::tuple<const ShownCase*, int32_t>> {
   protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no X display";
        XSetErrorHandler(countXError);
        setDesktopDpi(testDisplay(), dpi == 96 ? 0 : dpi);
    }
    const ShownCase& c = *std::get<0>(GetParam());
    const int32_t dpi = std::get<1>(GetParam());
    void TearDown() override { setDesktopDpi(testDisplay(), 0); }
    ScratchFolder folder;
};

TEST_P(InJalv, ShowsThePluginsOwnInterfaceWhoseSwitchChangesTheSound) {
    const double scale = dpi / 96.0;
    const std::vector<uint32_t> expected = referencePicture(c);
    ASSERT_EQ(expected.size(), static_cast<size_t>(c.logicalWidth * scale) *
                                   static_cast<size_t>(c.logicalHeight * scale))
        << "the interface library in " << distBundles()
        << " did not open in the test's host (the native-bench build writes it: scripts/build)";

    DummyJackServer server(folder.path(), jackRate, 1024, 5000);
    ASSERT_TRUE(server.ready()) << "jackd on the dummy driver took no client within 5 s:\n"
                                << server.log();
    ASSERT_FALSE(server.leftovers().empty()) << "jackd runs without its files in /dev/shm";
    auto probe = std::make_unique<JackProbe>(server.name(), c.played[0], c.played[1]);
    ASSERT_TRUE(probe->ready()) << "the probe could not join jackd " << server.name();
    JalvHost jalv(server, folder.path(), distBundles(), c.plugin->uri, "shown",
                  controlArguments(c));

    Display* display = testDisplay();
    ScreenWindow shown = jalv.waitForInterface(display, 15000);
    ASSERT_NE(shown.id, 0u) << "jalv.gtk3 showed no window of another X client (its generic "
                               "controls, or nothing) "
                            << (jalv.running() ? "within 15 s" : "and ended") << ":\n"
                            << jalv.log();
    parkPointer();
    // jalv may still be laying its window out: the interface is found anew for every look.
    std::vector<uint32_t> onScreen;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = findEmbeddedInterface(display);
            onScreen = screenPixels(display, shown);
            return onScreen == expected;
        },
        5000))
        << differingPixels(onScreen, expected) << " of " << expected.size()
        << " pixels of the window at " << where(shown)
        << " differ from the interface the test's host shows";
    EXPECT_EQ(shown.width, static_cast<int32_t>(c.logicalWidth * scale));
    EXPECT_EQ(shown.height, static_cast<int32_t>(c.logicalHeight * scale));

    ASSERT_TRUE(probe->connectTo("shown")) << "jalv's ports are not on the server:\n" << jalv.log();
    EXPECT_TRUE(waitUntil([&] { return hears(*probe, c.gainsBefore); }, 5000))
        << "before the click: " << heard(*probe);
    clickAt(shown.x + static_cast<int32_t>(c.clickX * scale),
            shown.y + static_cast<int32_t>(c.clickY * scale));
    EXPECT_TRUE(waitUntil([&] { return hears(*probe, c.gainsAfter); }, 5000))
        << "after the click: " << heard(*probe);
    parkPointer();

    std::string why;
    EXPECT_TRUE(jalv.stop(5000, why)) << "jalv.gtk3: " << why << "\n" << jalv.log();
    probe.reset();
    EXPECT_TRUE(server.stop(5000, why)) << "jackd: " << why << "\n" << server.log();
    EXPECT_EQ(server.leftovers(), std::vector<std::string>{}) << "jackd left these behind";
}

INSTANTIATE_TEST_SUITE_P(Interfaces, InJalv,
                         ::testing::Combine(::testing::Values(&corvaleBypass, &lumbrelInverse),
                                            ::testing::Values(96, 192)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->plugin->name) +
                                    std::to_string(std::get<1>(info.param)) + "dpi";
                         });

}  // namespace
