// A small LV2 host of X11 user interfaces for the tests: lilv finds a plug-in's
// interface beside it, its library is loaded by itself and instantiated into a parent
// window of the test's on the test's X display, and every write and touch it makes is
// logged. Real input reaches it through XTest, its pixels come back through XGetImage.
#pragma once

// GoogleTest comes before Xlib, whose macros (None, Bool) its templates would take.
#include <gtest/gtest.h>
//
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_description.h"
#include "test_display.h"

// The display of the test's environment, opened once.
Display* testDisplay();

// Where lilv finds a plug-in's X11 interface: its URI and its library's path.
struct FoundUi {
    std::string uri;
    std::string library;
    std::string bundle;
};

// The interface of plug-in d in bundleRoot/<name>.lv2; empty fields when there is none.
FoundUi findUi(const PluginDescription& d, const std::string& bundleRoot);

// The host side of one interface: the features it offers and what it heard.
struct HostLog {
    std::vector<std::string> events;  // "touch 0 on", "write 0 100", "touch 0 off"
    std::vector<float> ports = std::vector<float>(maxControlPorts, 0.0f);
    int32_t resizedWidth = 0;
    int32_t resizedHeight = 0;
};

// The loaded library and its descriptor for the plug-in's interface.
class UiLibrary {
   public:
    UiLibrary(const PluginDescription& d, const std::string& bundleRoot);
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

// One instance of the interface in a parent window at the screen's top-left. Every port
// is told its default before the interface shows, as hosts do; a scale factor of 0
// offers no scale, so the X server's DPI decides; a sample rate of 0 offers none either.
class OpenUi {
   public:
    OpenUi(const LV2UI_Descriptor* descriptor, const std::string& bundle, float scaleFactor,
           const PluginDescription& shown = lumbrelDescription, int32_t logicalWidth = 292,
           float hostSampleRate = 0.0f);
    ~OpenUi();
    OpenUi(const OpenUi&) = delete;
    OpenUi& operator=(const OpenUi&) = delete;

    void portEvent(uint32_t port, float value);
    // The host's idle, as it calls it between its own events.
    void settle();
    Window window() const { return static_cast<Window>(reinterpret_cast<uintptr_t>(widget)); }
    int32_t physical(int32_t v) const { return static_cast<int32_t>(v * effectiveScale()); }
    double effectiveScale() const { return log.resizedWidth / static_cast<double>(width); }

    // Real input at physical pixels of the interface's window, or at logical ones.
    void moveToPhysical(int32_t x, int32_t y);
    void moveTo(int32_t x, int32_t y) { moveToPhysical(physical(x), physical(y)); }
    void button(bool down);
    void click(int32_t x, int32_t y);
    // A turn of the wheel by whole steps, up for positive ones.
    void wheel(int32_t steps);
    // A key pressed and let go, and each character of text typed as the key of its name.
    void key(KeySym symbol);
    void type(const char* text);
    // Through the interface's options interface: sets ui:scaleFactor (as option key,
    // type and value; a key of 0 is the scale's) and answers the status; reads the
    // scale back, 0 when it gives none.
    uint32_t setScaleOption(float value, LV2_URID key = 0, LV2_URID type = 0);
    float scaleOption();
    // The window's pixels in a logical rectangle, as 0xRRGGBB values.
    std::vector<uint32_t> pixels(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The window's pixels from its top-left, width x height physical ones.
    Pixels image(int32_t width, int32_t height);

    const LV2UI_Descriptor* ui;
    float scale;
    float sampleRate;
    const PluginDescription& plugin;
    int32_t width;  // the editor's logical width
    HostLog log;
    Window parent = 0;
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    const LV2_Options_Interface* optionsInterface = nullptr;

   private:
    LV2UI_Touch touch;
    LV2UI_Resize resize;
    LV2_URID_Map map;
    LV2_Options_Option options[3];
    LV2_Feature parentFeature, touchFeature, resizeFeature, mapFeature, optionsFeature;
};

// The URIDs of the test host's map; any other URI maps to 0.
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri);

// The host's write function for the interface, logging into the HostLog it is given.
void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
               const void* buffer);
// The host's touch, as the interface calls it around a gesture.
void touchPort(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed);
