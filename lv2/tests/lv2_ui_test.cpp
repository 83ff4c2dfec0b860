// Lumbrel's and Corvale's X11 user interfaces as an LV2 host shows them: lilv finds each beside the
// plug-in, its library is loaded by itself and instantiated into a parent window of the test's,
// real input reaches it through XTest, its pixels are read back with XGetImage, and the
// host hears of every change through its write function inside touch brackets.
#include <gtest/gtest.h>
// GoogleTest comes before Xlib, whose macros (None, Bool) its templates would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <dlfcn.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin_description.h"
#include "ui_description.h"

namespace {

Display* testDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// Where lilv finds a plug-in's X11 interface: its URI and its library's path.
struct FoundUi {
    std::string uri;
    std::string library;
    std::string bundle;
};

FoundUi findUi(const PluginDescription& d) {
    FoundUi found;
    LilvWorld* world = lilv_world_new();
    const std::string folder = std::string(LV2_TEST_BUNDLES "/") + d.name + ".lv2/";
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, folder.c_str());
    lilv_world_load_bundle(world, bundle);
    LilvNode* pluginUri = lilv_new_uri(world, d.uri);
    LilvNode* x11Class = lilv_new_uri(world, LV2_UI__X11UI);
    const LilvPlugin* plugin =
        lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
    if (plugin) {
        LilvUIs* uis = lilv_plugin_get_uis(plugin);
        LILV_FOREACH(uis, i, uis) {
            const LilvUI* ui = lilv_uis_get(uis, i);
            if (!lilv_ui_is_a(ui, x11Class)) continue;
            found.uri = lilv_node_as_uri(lilv_ui_get_uri(ui));
            char* library =
                lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
            char* folder =
                lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
            found.library = library ? library : "";
            found.bundle = folder ? folder : "";
            lilv_free(library);
            lilv_free(folder);
        }
        lilv_uis_free(uis);
    }
    lilv_node_free(x11Class);
    lilv_node_free(pluginUri);
    lilv_node_free(bundle);
    lilv_world_free(world);
    return found;
}

// The host side of one interface: the features it offers and what it heard.
struct HostLog {
    std::vector<std::string> events;  // "touch 0 on", "write 0 100", "touch 0 off"
    std::vector<float> ports = std::vector<float>(maxControlPorts, 0.0f);
    int32_t resizedWidth = 0;
    int32_t resizedHeight = 0;
};

void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
               const void* buffer) {
    HostLog* log = static_cast<HostLog*>(controller);
    if (protocol != 0 || size != sizeof(float)) {
        log->events.push_back("bad write");
        return;
    }
    float value;
    std::memcpy(&value, buffer, sizeof value);
    if (port < log->ports.size()) log->ports[port] = value;
    log->events.push_back("write " + std::to_string(port) + " " + std::to_string(value));
}

void touchPort(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    static_cast<HostLog*>(handle)->events.push_back("touch " + std::to_string(port) +
                                                    (grabbed ? " on" : " off"));
}

int resizeWindow(LV2UI_Feature_Handle handle, int width, int height) {
    HostLog* log = static_cast<HostLog*>(handle);
    log->resizedWidth = width;
    log->resizedHeight = height;
    return 0;
}

// Two URIs the options need, numbered as any map would.
const char* const mappedUris[] = {"", LV2_UI__scaleFactor, LV2_ATOM__Float};

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    for (LV2_URID id = 1; id < sizeof mappedUris / sizeof mappedUris[0]; ++id)
        if (std::strcmp(mappedUris[id], uri) == 0) return id;
    return 0;
}

// The loaded library, its descriptor and a host-like parent window.
class UiLibrary {
   public:
    explicit UiLibrary(const PluginDescription& d = lumbrelDescription) : found(findUi(d)) {
        library =
            found.library.empty() ? nullptr : dlopen(found.library.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto entry =
            library ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"))
                    : nullptr;
        for (uint32_t i = 0; entry && entry(i); ++i)
            if (found.uri == entry(i)->URI) descriptor = entry(i);
    }
    ~UiLibrary() {
        if (library) dlclose(library);
    }
    FoundUi found;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
};

// One instance of the interface in a parent window at the screen's top-left.
class OpenUi {
   public:
    OpenUi(const LV2UI_Descriptor* descriptor, const std::string& bundle, float scaleFactor,
           const PluginDescription& shown = lumbrelDescription, int32_t logicalWidth = 292)
        : ui(descriptor), scale(scaleFactor), plugin(shown), width(logicalWidth) {
        Display* d = testDisplay();
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        parent = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1200, 900, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(d, parent);
        XSync(d, False);

        parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
        touch = {&log, touchPort};
        touchFeature = {LV2_UI__touch, &touch};
        resize = {&log, resizeWindow};
        resizeFeature = {LV2_UI__resize, &resize};
        map = {nullptr, mapUri};
        mapFeature = {LV2_URID__map, &map};
        options[0] = {LV2_OPTIONS_INSTANCE,
                      0,
                      mapUri(nullptr, LV2_UI__scaleFactor),
                      sizeof(float),
                      mapUri(nullptr, LV2_ATOM__Float),
                      &scale};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        optionsFeature = {LV2_OPTIONS__options, options};
        const LV2_Feature* features[] = {&parentFeature,
                                         &touchFeature,
                                         &resizeFeature,
                                         &mapFeature,
                                         scaleFactor > 0.0f ? &optionsFeature : nullptr,
                                         nullptr};
        handle =
            ui->instantiate(ui, plugin.uri, bundle.c_str(), writePort, &log, &widget, features);
        if (handle)
            idle =
                static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
        // The host tells the interface every port's value before it shows.
        for (int32_t port = 0; handle && port < plugin.controlCount; ++port)
            portEvent(static_cast<uint32_t>(port), plugin.controls[port].defaultValue);
        for (int i = 0; i < 20; ++i) settle();
    }
    ~OpenUi() {
        if (handle) ui->cleanup(handle);
        XDestroyWindow(testDisplay(), parent);
        XSync(testDisplay(), False);
    }

    void portEvent(uint32_t port, float value) {
        ui->port_event(handle, port, sizeof value, 0, &value);
    }
    // The host's idle, as it calls it between its own events.
    void settle() {
        XSync(testDisplay(), False);
        usleep(2000);
        if (idle) idle->idle(handle);
    }
    Window window() const { return static_cast<Window>(reinterpret_cast<uintptr_t>(widget)); }
    int32_t physical(int32_t v) const { return static_cast<int32_t>(v * effectiveScale()); }
    double effectiveScale() const { return log.resizedWidth / static_cast<double>(width); }

    void moveTo(int32_t x, int32_t y) {
        XTestFakeMotionEvent(testDisplay(), -1, physical(x), physical(y), 0);
        settle();
    }
    void button(bool down) {
        XTestFakeButtonEvent(testDisplay(), 1, down ? True : False, 0);
        settle();
    }
    void click(int32_t x, int32_t y) {
        moveTo(x, y);
        button(true);
        button(false);
    }
    // The window's pixels in a logical rectangle, as 0xRRGGBB values.
    std::vector<uint32_t> pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        std::vector<uint32_t> values;
        XImage* image =
            XGetImage(testDisplay(), window(), physical(left), physical(top),
                      static_cast<unsigned>(physical(right) - physical(left)),
                      static_cast<unsigned>(physical(bottom) - physical(top)), AllPlanes, ZPixmap);
        if (!image) return values;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                values.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return values;
    }

    const LV2UI_Descriptor* ui;
    float scale;
    const PluginDescription& plugin;
    int32_t width;  // the editor's logical width
    HostLog log;
    Window parent = 0;
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;

   private:
    LV2UI_Touch touch;
    LV2UI_Resize resize;
    LV2_URID_Map map;
    LV2_Options_Option options[2];
    LV2_Feature parentFeature, touchFeature, resizeFeature, mapFeature, optionsFeature;
};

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
