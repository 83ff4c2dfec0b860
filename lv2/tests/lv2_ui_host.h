// A small LV2 host for the X11 user interfaces: lilv finds a plug-in's interface beside it,
// its library is loaded by itself and instantiated into a parent window of the test's on
// the screen's top-left, real input reaches it through XTest, its pixels come back through
// XGetImage, and the host hears of every change through its write function and touch.
#pragma once

// GoogleTest comes before Xlib, whose macros (None, Bool) its templates would take.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_description.h"

// The test's connection to the X server, opened on first use; null without one.
Display* testDisplay();

// Where lilv finds a plug-in's X11 interface: its URI and its library's path.
struct FoundUi {
    std::string uri;
    std::string library;
    std::string bundle;
};
FoundUi findUi(const PluginDescription& d);

// The host side of one interface: what it heard.
struct HostLog {
    std::vector<std::string> events;  // "touch 0 on", "write 0 100", "touch 0 off"
    std::vector<float> ports = std::vector<float>(maxControlPorts, 0.0f);
    int32_t resizedWidth = 0;
    int32_t resizedHeight = 0;
};

// The host's write function and touch, as the interface calls them.
void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
               const void* buffer);
void touchPort(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed);

// The loaded library of a plug-in's interface and its descriptor.
class UiLibrary {
   public:
    explicit UiLibrary(const PluginDescription& d = lumbrelDescription);
    ~UiLibrary();
    UiLibrary(const UiLibrary&) = delete;
    UiLibrary& operator=(const UiLibrary&) = delete;

    FoundUi found;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
};

// An image in physical pixels, as 0xRRGGBB values row by row.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> values;
};

// One instance of the interface in a parent window at the screen's top-left, every port
// told its default before it shows.
class OpenUi {
   public:
    OpenUi(const LV2UI_Descriptor* descriptor, const std::string& bundle, float scaleFactor,
           const PluginDescription& shown = lumbrelDescription, int32_t logicalWidth = 292);
    ~OpenUi();
    OpenUi(const OpenUi&) = delete;
    OpenUi& operator=(const OpenUi&) = delete;

    void portEvent(uint32_t port, float value);
    // The host's idle, as it calls it between its own events.
    void settle();
    Window window() const { return static_cast<Window>(reinterpret_cast<uintptr_t>(widget)); }
    // The first physical pixel of a logical one.
    int32_t physical(int32_t v) const { return static_cast<int32_t>(v * effectiveScale()); }
    double effectiveScale() const { return log.resizedWidth / static_cast<double>(width); }

    // Real input at physical pixels of the interface's window.
    void moveToPhysical(int32_t x, int32_t y);
    void moveTo(int32_t x, int32_t y) { moveToPhysical(physical(x), physical(y)); }
    void button(bool down);
    void click(int32_t x, int32_t y);
    // A turn of the wheel by whole steps, up for positive ones.
    void wheel(int32_t steps);
    // One press and release of the key that makes `symbol`.
    void key(unsigned long symbol);
    // The window's pixels in a logical rectangle, as 0xRRGGBB values.
    std::vector<uint32_t> pixels(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The window's pixels from its top-left, width x height physical ones.
    Pixels image(int32_t width, int32_t height);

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
