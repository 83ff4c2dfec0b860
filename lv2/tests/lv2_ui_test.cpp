// Lumbrel's and Corvale's X11 user interfaces as an LV2 host shows them: lilv finds each beside the
// plug-in, its library is loaded by itself and instantiated into a parent window of the test's,
// real input reaches it through XTest, its pixels are read back with XGetImage, and the
// host hears of every change through its write function inside touch brackets.
#include "lv2_ui_host.h"
// After the host's header, which orders GoogleTest before Xlib.
#include <X11/extensions/XRes.h>
#include <dirent.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>

#include <cmath>
#include <string>
#include <vector>

#include "eq_field_text.h"
#include "plugin_description.h"
#include "ui_description.h"

namespace {

const std::string buildBundles = LV2_TEST_BUNDLES;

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
    UiLibrary lib{lumbrelDescription, buildBundles};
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
    // The host shows the whole window: it keeps to the face, though the frame reaches
    // past it.
    EXPECT_EQ(shown.width, 292 * scale);
    EXPECT_EQ(shown.height, 100 * scale);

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

struct WindowSize {
    int32_t width, height;
    bool operator==(const WindowSize& o) const { return width == o.width && height == o.height; }
};

std::ostream& operator<<(std::ostream& out, const WindowSize& s) {
    return out << s.width << "x" << s.height;
}

WindowSize windowSize(Window window) {
    XWindowAttributes shown = {};
    XGetWindowAttributes(testDisplay(), window, &shown);
    return {shown.width, shown.height};
}

int32_t windowHeight(Window window) {
    XWindowAttributes shown = {};
    XGetWindowAttributes(testDisplay(), window, &shown);
    return shown.height;
}

// Without the host's scale the X server's DPI decides, as for any other window.
TEST_F(LumbrelUiLibrary, FollowsTheServersDpiWithoutTheHostsScale) {
    setDesktopDpi(testDisplay(), 192);
    {
        OpenUi open(lib.descriptor, lib.found.bundle, 0.0f);
        ASSERT_NE(open.handle, nullptr);
        EXPECT_EQ(open.log.resizedWidth, 584);
        EXPECT_EQ(open.log.resizedHeight, 200);
        EXPECT_EQ(windowHeight(open.window()), 200);
    }
    setDesktopDpi(testDisplay(), 0);
}

// With it, the desktop's DPI changing under the open interface leaves its size alone.
TEST_F(LumbrelUiLibrary, KeepsTheHostsScaleWhenTheDesktopsDpiChanges) {
    OpenUi open(lib.descriptor, lib.found.bundle, 1.0f);
    ASSERT_NE(open.handle, nullptr);
    ASSERT_EQ(windowHeight(open.window()), 100);
    setDesktopDpi(testDisplay(), 192);
    for (int i = 0; i < 10; ++i) open.settle();
    EXPECT_EQ(windowHeight(open.window()), 100);
    setDesktopDpi(testDisplay(), 0);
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
    UiLibrary lib{corvaleDescription, buildBundles};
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

// Corvale's curve is designed at the rate the host runs the plug-in at, where the host
// says it (param:sampleRate); else at a fresh plug-in's 44.1 kHz, as for a rate that is
// no rate.
TEST(CorvaleUiRate, DesignsTheCurveAtTheHostsSampleRate) {
    UiLibrary lib{corvaleDescription, buildBundles};
    ASSERT_NE(lib.descriptor, nullptr);
    const auto curveAt = [&lib](float rate) {
        OpenUi open{lib.descriptor, lib.found.bundle, 1.0f, corvaleDescription, corvaleWidth, rate};
        // Band 3 a +24 dB peak at 16 kHz, where designs for different rates differ most.
        open.portEvent(11, 1.0f);
        open.portEvent(8, 24.0f);
        open.portEvent(9, 16000.0f);
        open.settle();
        open.settle();
        return open.pixels(9, 29, 239, 106);
    };
    const std::vector<uint32_t> unsaid = curveAt(0.0f);
    ASSERT_FALSE(unsaid.empty());
    EXPECT_EQ(curveAt(44100.0f), unsaid);
    EXPECT_NE(curveAt(96000.0f), unsaid);
    EXPECT_NE(curveAt(96000.0f), curveAt(48000.0f));
    EXPECT_EQ(curveAt(std::nanf("")), unsaid);
    EXPECT_EQ(curveAt(-48000.0f), unsaid);
}

TEST(CorvaleUiCycles, FiftyOpensAndClosesLeaveNoFilesOrXClientsBehind) {
    ASSERT_NE(testDisplay(), nullptr) << "no X display";
    UiLibrary lib(corvaleDescription, buildBundles);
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

// Both interfaces, for what they share.
struct UiCase {
    const PluginDescription* plugin;
    int32_t width, height;  // logical
};

std::ostream& operator<<(std::ostream& out, const UiCase& c) { return out << c.plugin->name; }

class EitherUi : public ::testing::TestWithParam<UiCase> {
   protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no X display";
        ASSERT_NE(lib.descriptor, nullptr) << lib.found.library;
    }
    const UiCase& c = GetParam();
    UiLibrary lib{*c.plugin, buildBundles};
};

// The host changes ui:scaleFactor under the open interface through the options interface:
// it lays itself out anew at the scale, exactly as if opened there, and tells the host.
TEST_P(EitherUi, TakesANewScaleFromTheHostsOptionsAndReportsItsSize) {
    std::vector<uint32_t> openedAtTwo;
    {
        OpenUi fresh(lib.descriptor, lib.found.bundle, 2.0f, *c.plugin, c.width);
        openedAtTwo = fresh.pixels(0, 0, c.width, c.height);
    }
    OpenUi open(lib.descriptor, lib.found.bundle, 1.0f, *c.plugin, c.width);
    ASSERT_NE(open.optionsInterface, nullptr) << "no options interface";
    EXPECT_FLOAT_EQ(open.scaleOption(), 1.0f);

    EXPECT_EQ(open.setScaleOption(2.0f), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
    EXPECT_EQ(open.log.resizedWidth, 2 * c.width);
    EXPECT_EQ(open.log.resizedHeight, 2 * c.height);
    EXPECT_EQ(windowSize(open.window()), (WindowSize{2 * c.width, 2 * c.height}));
    EXPECT_FLOAT_EQ(open.scaleOption(), 2.0f);
    EXPECT_EQ(open.pixels(0, 0, c.width, c.height), openedAtTwo);

    // A scale it cannot draw at, a scale of another type and another option change nothing.
    EXPECT_EQ(open.setScaleOption(100.0f), static_cast<uint32_t>(LV2_OPTIONS_ERR_BAD_VALUE));
    EXPECT_EQ(open.setScaleOption(1.0f, 0, mapUri(nullptr, LV2_ATOM__Int)),
              static_cast<uint32_t>(LV2_OPTIONS_ERR_BAD_VALUE));
    EXPECT_EQ(open.setScaleOption(1.0f, mapUri(nullptr, LV2_ATOM__Int)),
              static_cast<uint32_t>(LV2_OPTIONS_ERR_BAD_KEY));
    EXPECT_EQ(open.log.resizedWidth, 2 * c.width);
    EXPECT_EQ(windowSize(open.window()), (WindowSize{2 * c.width, 2 * c.height}));

    // The host's scale holds when the desktop's DPI changes.
    setDesktopDpi(testDisplay(), 96 * 3);
    for (int i = 0; i < 10; ++i) open.settle();
    EXPECT_EQ(windowSize(open.window()), (WindowSize{2 * c.width, 2 * c.height}));
    setDesktopDpi(testDisplay(), 0);
}

// Without the host's scale the interface follows the desktop's DPI while open, and tells
// the host its new size each time.
TEST_P(EitherUi, FollowsTheDesktopsDpiWhileOpenAndReportsItsSize) {
    setDesktopDpi(testDisplay(), 0);
    OpenUi open(lib.descriptor, lib.found.bundle, 0.0f, *c.plugin, c.width);
    ASSERT_NE(open.handle, nullptr);
    ASSERT_EQ(open.log.resizedWidth, c.width);
    for (const int32_t scale : {2, 1}) {
        setDesktopDpi(testDisplay(), 96 * scale);
        for (int i = 0; i < 10; ++i) open.settle();
        EXPECT_EQ(open.log.resizedWidth, scale * c.width) << "at " << 96 * scale << " DPI";
        EXPECT_EQ(open.log.resizedHeight, scale * c.height) << "at " << 96 * scale << " DPI";
        EXPECT_EQ(windowSize(open.window()), (WindowSize{scale * c.width, scale * c.height}));
    }
    setDesktopDpi(testDisplay(), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, EitherUi,
                         ::testing::Values(UiCase{&lumbrelDescription, 292, 100},
                                           UiCase{&corvaleDescription, corvaleWidth,
                                                  corvaleHeight}));

// Typed entry: a click opens a field's box, and the text typed there with Enter reaches
// the port as the value whose mapping gives the module's reading of the same text.
struct TypedCase {
    int32_t x, y;  // in the field, logical
    const char* text;
    uint32_t port;
    float (*read)(const char* text);  // the module's reading: the normalised value
    float inPortUnit;                 // the port's value, where the text names it
};

std::ostream& operator<<(std::ostream& out, const TypedCase& c) { return out << c.text; }

class CorvaleTypedEntry : public ::testing::TestWithParam<TypedCase> {};

TEST_P(CorvaleTypedEntry, WritesTheTypedValueToItsPort) {
    ASSERT_NE(testDisplay(), nullptr) << "no X display";
    const TypedCase& t = GetParam();
    UiLibrary lib(corvaleDescription, buildBundles);
    ASSERT_NE(lib.descriptor, nullptr);
    OpenUi open(lib.descriptor, lib.found.bundle, 1.0f, corvaleDescription, corvaleWidth);
    ASSERT_NE(open.handle, nullptr);
    open.click(t.x, t.y);
    open.type(t.text);
    open.key(XK_Return);
    for (int i = 0; i < 5; ++i) open.settle();

    bool written = false;
    for (const std::string& event : open.log.events)
        written = written || event.rfind("write " + std::to_string(t.port) + " ", 0) == 0;
    ASSERT_TRUE(written) << "no write of port " << t.port;
    const ControlPort& port = corvaleDescription.controls[t.port];
    const PortContext context = {48000.0, nullptr};
    EXPECT_NEAR(port.toParameter(open.log.ports[t.port], context), t.read(t.text), 1e-5f);
    if (!std::isnan(t.inPortUnit))
        EXPECT_NEAR(open.log.ports[t.port], t.inPortUnit, 1e-3f * std::fabs(t.inPortUnit));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CorvaleTypedEntry,
    ::testing::Values(TypedCase{37, 153, "6", 0, readGainText, 6.0f},             // band 1 gain, dB
                      TypedCase{96, 231, "1234", 5, readFrequencyText, 1234.0f},  // band 2, Hz
                      TypedCase{155, 269, "2", 10, readQualityText, NAN}));       // band 3 quality

}  // namespace
