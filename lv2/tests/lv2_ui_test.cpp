// Lumbrel's and Corvale's X11 user interfaces as an LV2 host shows them: lilv finds each beside the
// plug-in, its library is loaded by itself and instantiated into a parent window of the test's,
// real input reaches it through XTest, its pixels are read back with XGetImage, and the
// host hears of every change through its write function inside touch brackets.
#include "lv2_ui_host.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>
// clang-format on
#include <dirent.h>
#include <dlfcn.h>

#include <string>
#include <vector>

#include "ui_description.h"

namespace {

int32_t openFileCount() {
    int32_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder)) ++count;
        closedir(folder);
    }
    return count;
}

int32_t xClientCount() {
    int count = 0;
    XResClient* clients = nullptr;
    if (XResQueryClients(testDisplay(), &count, &clients) == 0) return -1;
    XFree(clients);
    return count;
}

// Logical points of Lumbrel's face.
constexpr int32_t sliderY = 64;
constexpr int32_t inverseX = 53, inverseY = 85;

class LumbrelUiLibrary : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no X display";
        ASSERT_FALSE(lib.found.uri.empty()) << "lilv finds no X11 interface for Lumbrel";
        ASSERT_NE(lib.library, nullptr) << dlerror();
        ASSERT_NE(lib.descriptor, nullptr);
    }
    UiLibrary lib;
};

// At the host's scale factor.
class LumbrelUi : public LumbrelUiLibrary, public ::testing::WithParamInterface<float> {};

TEST_F(LumbrelUiLibrary, IsDescribedBesideThePluginInItsOwnLibrary) {
    EXPECT_EQ(lib.found.uri, std::string(lumbrelDescription.uri) + ":ui");
    EXPECT_NE(lib.found.library.find("/Lumbrel.lv2/Lumbrel_ui.so"), std::string::npos);
    // Nothing of the audio library is reachable from it.
    EXPECT_EQ(dlsym(lib.library, "lv2_descriptor"), nullptr);
}

TEST_P(LumbrelUi, ShowsAtTheHostsScaleAndWritesDragsAndClicksInsideTouches) {
    OpenUi open(lib.descriptor, lib.found.bundle, GetParam());
    ASSERT_NE(open.handle, nullptr);
    ASSERT_NE(open.idle, nullptr);
    const int32_t scale = static_cast<int32_t>(GetParam());
    EXPECT_EQ(open.log.resizedWidth, 292 * scale);
    EXPECT_EQ(open.log.resizedHeight, 100 * scale);
    XWindowAttributes shown = {};
    XGetWindowAttributes(testDisplay(), open.window(), &shown);
    EXPECT_EQ(shown.map_state, IsViewable);
    EXPECT_GE(shown.height, 100 * scale);

    // The width slider dragged past its right end: the whole drag inside one touch.
    open.moveTo(146, sliderY);
    open.button(true);
    for (int32_t x = 146; x <= 290; x += 8) open.moveTo(x, sliderY);
    open.button(false);
    ASSERT_GE(open.log.events.size(), 3u);
    EXPECT_EQ(open.log.events.front(), "touch 0 on");
    EXPECT_EQ(open.log.events.back(), "touch 0 off");
    for (size_t i = 1; i + 1 < open.log.events.size(); ++i)
        EXPECT_EQ(open.log.events[i].rfind("write 0 ", 0), 0u) << open.log.events[i];
    EXPECT_FLOAT_EQ(open.log.ports[0], 100.0f);

    // The Inverse switch clicked on and off again: a click is one change, not a gesture,
    // as in the module, so it comes without a touch.
    open.log.events.clear();
    open.click(inverseX, inverseY);
    open.click(inverseX, inverseY);
    const std::vector<std::string> clicks = {"write 1 1.000000", "write 1 0.000000"};
    EXPECT_EQ(open.log.events, clicks);
}

TEST_P(LumbrelUi, ShowsAHostsPortChangeAtTheNextIdle) {
    OpenUi open(lib.descriptor, lib.found.bundle, GetParam());
    ASSERT_NE(open.handle, nullptr);
    const std::vector<uint32_t> before = open.pixels(14, 27, 277, 72);
    ASSERT_FALSE(before.empty());
    open.portEvent(0, -100.0f);
    XSync(testDisplay(), False);
    EXPECT_EQ(open.pixels(14, 27, 277, 72), before) << "drawn before the host's idle";
    open.settle();
    open.settle();
    EXPECT_NE(open.pixels(14, 27, 277, 72), before);
    // Nothing went back to the host: the change was the host's own.
    EXPECT_TRUE(open.log.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, LumbrelUi, ::testing::Values(1.0f, 2.0f));

void setDesktopDpi(int32_t dpi) {
    Display* d = testDisplay();
    if (dpi <= 0) {
        XDeleteProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER);
    } else {
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.c_str()),
                        static_cast<int>(resources.size()));
    }
    XSync(d, False);
}

int32_t windowHeight(Window window) {
    XWindowAttributes shown = {};
    XGetWindowAttributes(testDisplay(), window, &shown);
    return shown.height;
}

// Without the host's scale the X server's DPI decides, as for any other window.
TEST_F(LumbrelUiLibrary, FollowsTheServersDpiWithoutTheHostsScale) {
    setDesktopDpi(192);
    {
        OpenUi open(lib.descriptor, lib.found.bundle, 0.0f);
        ASSERT_NE(open.handle, nullptr);
        EXPECT_EQ(open.log.resizedWidth, 584);
        EXPECT_EQ(open.log.resizedHeight, 200);
        EXPECT_EQ(windowHeight(open.window()), 200);
    }
    setDesktopDpi(0);
}

// With it, the desktop's DPI changing under the open interface leaves its size alone.
TEST_F(LumbrelUiLibrary, KeepsTheHostsScaleWhenTheDesktopsDpiChanges) {
    OpenUi open(lib.descriptor, lib.found.bundle, 1.0f);
    ASSERT_NE(open.handle, nullptr);
    ASSERT_EQ(windowHeight(open.window()), 100);
    setDesktopDpi(192);
    for (int i = 0; i < 10; ++i) open.settle();
    EXPECT_EQ(windowHeight(open.window()), 100);
    setDesktopDpi(0);
}

TEST_F(LumbrelUiLibrary, FiftyOpensAndClosesLeaveNoFilesOrXClientsBehind) {
    { OpenUi warm(lib.descriptor, lib.found.bundle, 1.0f); }
    const int32_t files = openFileCount();
    const int32_t clients = xClientCount();
    ASSERT_GT(clients, 0);
    for (int i = 0; i < 50; ++i) {
        OpenUi open(lib.descriptor, lib.found.bundle, 1.0f + static_cast<float>(i % 2));
        ASSERT_NE(open.handle, nullptr);
    }
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(xClientCount(), clients);
}

// Each port's value comes back from the editor's parameter value it maps to.
TEST(UiMapping, PortValueInvertsEachPortsMapping) {
    for (const UiDescription* ui : {&lumbrelUiDescription, &corvaleUiDescription}) {
        const PluginDescription& d = *ui->plugin;
        const PortContext context = {48000.0, nullptr};
        for (int32_t port = 0; port < d.controlCount; ++port) {
            const ControlPort& control = d.controls[port];
            const float steps = control.hints & hintToggled ? 1.0f : 400.0f;
            for (float i = 0.0f; i <= steps; i += 1.0f) {
                const float value =
                    control.minimum + (control.maximum - control.minimum) * i / steps;
                const float parameter = control.toParameter(value, context);
                const float tolerance = 1e-5f * (control.maximum - control.minimum);
                EXPECT_NEAR(ui->portValue(port, parameter), value, tolerance)
                    << d.name << " " << control.symbol << " at " << value;
            }
        }
    }
}

// A host without a parent window gets no interface rather than a window of its own.
TEST_F(LumbrelUiLibrary, AnswersNullWithoutAParentWindow) {
    HostLog log;
    LV2UI_Widget widget = nullptr;
    const LV2_Feature* features[] = {nullptr};
    EXPECT_EQ(
        lib.descriptor->instantiate(lib.descriptor, lumbrelDescription.uri,
                                    lib.found.bundle.c_str(), writePort, &log, &widget, features),
        nullptr);
}

// Corvale's face, in logical points.
constexpr int32_t corvaleWidth = 253, corvaleHeight = 328;
constexpr int32_t bypassX = 228, bypassY = 14;    // "Bypass All", the enable port inverted
constexpr int32_t qualityX = 97, qualityY = 294;  // band 2's quality knob
constexpr uint32_t quality2Port = 6;

class CorvaleUi : public ::testing::TestWithParam<float> {
   protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no X display";
        ASSERT_FALSE(lib.found.uri.empty()) << "lilv finds no X11 interface for Corvale";
        ASSERT_NE(lib.library, nullptr) << dlerror();
        ASSERT_NE(lib.descriptor, nullptr);
        ASSERT_NE(open.handle, nullptr);
    }
    UiLibrary lib{corvaleDescription};
    OpenUi open{lib.descriptor, lib.found.bundle, GetParam(), corvaleDescription, corvaleWidth};
};

TEST_P(CorvaleUi, ShowsAtTheHostsScaleAndWritesKnobDragsInsideTouches) {
    const int32_t scale = static_cast<int32_t>(GetParam());
    EXPECT_EQ(open.log.resizedWidth, corvaleWidth * scale);
    EXPECT_EQ(open.log.resizedHeight, corvaleHeight * scale);

    // Band 2's quality knob turned: every write of the drag inside one touch of its port.
    open.moveTo(qualityX, qualityY);
    open.button(true);
    for (int32_t step = 1; step <= 12; ++step)
        open.moveTo(qualityX + 2 * step, qualityY - 3 * step);
    open.button(false);
    ASSERT_GE(open.log.events.size(), 3u);
    EXPECT_EQ(open.log.events.front(), "touch 6 on");
    EXPECT_EQ(open.log.events.back(), "touch 6 off");
    for (size_t i = 1; i + 1 < open.log.events.size(); ++i)
        EXPECT_EQ(open.log.events[i].rfind("write 6 ", 0), 0u) << open.log.events[i];
    const ControlPort& quality = corvaleDescription.controls[quality2Port];
    EXPECT_NE(open.log.ports[quality2Port], quality.defaultValue);
    EXPECT_GE(open.log.ports[quality2Port], quality.minimum);
    EXPECT_LE(open.log.ports[quality2Port], quality.maximum);

    // "Bypass All" clicked on and off: the enable port goes to 0 and back to 1.
    open.log.events.clear();
    open.click(bypassX, bypassY);
    open.click(bypassX, bypassY);
    const std::vector<std::string> clicks = {"write 16 0.000000", "write 16 1.000000"};
    EXPECT_EQ(open.log.events, clicks);
}

TEST_P(CorvaleUi, DrawsAHostsGainChangeIntoTheCurveAtTheNextIdle) {
    const std::vector<uint32_t> before = open.pixels(9, 29, 239, 106);
    ASSERT_FALSE(before.empty());
    // Band 1 switched on and raised to +24 dB (every band starts switched off).
    open.portEvent(3, 1.0f);
    open.portEvent(0, 24.0f);
    XSync(testDisplay(), False);
    EXPECT_EQ(open.pixels(9, 29, 239, 106), before) << "drawn before the host's idle";
    open.settle();
    open.settle();
    const std::vector<uint32_t> raised = open.pixels(9, 29, 239, 106);
    EXPECT_NE(raised, before);
    // Only the curve shows the quality: its band's handle stays where gain and
    // frequency put it. A peak of quality 1 instead of the default low shelf.
    open.portEvent(2, 1.0f);
    open.settle();
    open.settle();
    EXPECT_NE(open.pixels(9, 29, 239, 106), raised);
    EXPECT_TRUE(open.log.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, CorvaleUi, ::testing::Values(1.0f, 2.0f));

TEST(CorvaleUiCycles, FiftyOpensAndClosesLeaveNoFilesOrXClientsBehind) {
    ASSERT_NE(testDisplay(), nullptr) << "no X display";
    UiLibrary lib(corvaleDescription);
    ASSERT_NE(lib.descriptor, nullptr);
    { OpenUi warm(lib.descriptor, lib.found.bundle, 1.0f, corvaleDescription, corvaleWidth); }
    const int32_t files = openFileCount();
    const int32_t clients = xClientCount();
    for (int i = 0; i < 50; ++i) {
        OpenUi open(lib.descriptor, lib.found.bundle, 1.0f + static_cast<float>(i % 2),
                    corvaleDescription, corvaleWidth);
        ASSERT_NE(open.handle, nullptr);
    }
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(xClientCount(), clients);
}

}  // namespace
