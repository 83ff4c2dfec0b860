/*
 * Hosts a plug-in's X11 interface for the tests. findUi locates the plug-in's X11 UI with lilv,
 * and UiLibrary loads that binary and picks the descriptor with the matching URI. OpenUi
 * instantiates the interface inside an override-redirect parent window on the shared test display.
 * It offers parent, touch, resize, URID map and, when requested, option features. Port writes,
 * touches and resizes are recorded in a HostLog. Input is faked through XTest, and each event is
 * followed by settle(), which syncs with the display, waits and calls the UI's idle.
 */
#include "lv2_ui_host.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/parameters/parameters.h>
#include <unistd.h>

#include <cstring>

#include "png_picture.h"

Display* testDisplay() {
    // Opened on first use and shared by every OpenUi for the rest of the process.
    static Display* display = openTestDisplay();
    return display;
}

// Uses its own lilv world, freed before returning. Strings are copied out first. If there are
// several X11 UIs the last one wins, and if there are none every field stays empty.
FoundUi findUi(const PluginDescription& d, const std::string& bundleRoot) {
    FoundUi found;
    LilvWorld* world = lilv_world_new();
    const std::string folder = bundleRoot + "/" + d.name + ".lv2/";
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
            // lilv_file_uri_parse allocates, so the results are copied into the strings before
            // lilv_free.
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

void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
               const void* buffer) {
    HostLog* log = static_cast<HostLog*>(controller);
    // Only protocol 0 with a single float is accepted. A write to a port beyond the log's ports is
    // still logged, but nothing is stored.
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

namespace {

int resizeWindow(LV2UI_Feature_Handle handle, int width, int height) {
    HostLog* log = static_cast<HostLog*>(handle);
    // Only the last requested size is kept; 0 reports success to the UI.
    log->resizedWidth = width;
    log->resizedHeight = height;
    return 0;
}

}  // namespace

// Two URIs the options need, numbered as any map would, and one more a host may offer.
const char* const mappedUris[] = {"", LV2_UI__scaleFactor, LV2_ATOM__Float, LV2_ATOM__Int,
                                  LV2_PARAMETERS__sampleRate};

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    // A URI's id is its index in mappedUris, starting at 1 because 0 means "not mapped":
    // LV2_ATOM__Float maps to 2, and any unknown URI maps to 0.
    for (LV2_URID id = 1; id < sizeof mappedUris / sizeof mappedUris[0]; ++id)
        if (std::strcmp(mappedUris[id], uri) == 0) return id;
    return 0;
}

UiLibrary::UiLibrary(const PluginDescription& d, const std::string& bundleRoot)
    : found(findUi(d, bundleRoot)) {
    library =
        found.library.empty() ? nullptr : dlopen(found.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry =
        library ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"))
                : nullptr;
    // Walks the descriptors until entry returns null. descriptor is assigned only when a URI
    // matches, and it belongs to the loaded library, so it is valid only while this object lives.
    for (uint32_t i = 0; entry && entry(i); ++i)
        if (found.uri == entry(i)->URI) descriptor = entry(i);
}

UiLibrary::~UiLibrary() {
    if (library) dlclose(library);
}

OpenUi::OpenUi(const LV2UI_Descriptor* descriptor, const std::string& bundle, float scaleFactor,
               const PluginDescription& shown, int32_t logicalWidth, float hostSampleRate)
    : ui(descriptor),
      scale(scaleFactor),
      sampleRate(hostSampleRate),
      plugin(shown),
      width(logicalWidth) {
    Display* d = testDisplay();
    XSetWindowAttributes attributes = {};
    // Override-redirect keeps a window manager from placing or decorating the parent.
    attributes.override_redirect = True;
    parent = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1200, 900, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(d, parent);
    // Syncing makes the window exist on the server before the UI is given it as a parent.
    XSync(d, False);

    // The parent feature carries the X window id cast to a pointer.
    parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
    touch = {&log, touchPort};
    touchFeature = {LV2_UI__touch, &touch};
    resize = {&log, resizeWindow};
    resizeFeature = {LV2_UI__resize, &resize};
    map = {nullptr, mapUri};
    mapFeature = {LV2_URID__map, &map};
    const LV2_URID floatType = mapUri(nullptr, LV2_ATOM__Float);
    int32_t offered = 0;
    // Options point at the members scale and sampleRate, so those must live as long as the
    // interface. When no option is offered, the nullptr in its slot ends the feature list early.
    if (scaleFactor > 0.0f)
        options[offered++] = {LV2_OPTIONS_INSTANCE, 0,         mapUri(nullptr, LV2_UI__scaleFactor),
                              sizeof(float),        floatType, &scale};
    if (hostSampleRate != 0.0f)
        options[offered++] = {
            LV2_OPTIONS_INSTANCE, 0,         mapUri(nullptr, LV2_PARAMETERS__sampleRate),
            sizeof(float),        floatType, &sampleRate};
    options[offered] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    optionsFeature = {LV2_OPTIONS__options, options};
    const LV2_Feature* features[] = {&parentFeature,
                                     &touchFeature,
                                     &resizeFeature,
                                     &mapFeature,
                                     offered > 0 ? &optionsFeature : nullptr,
                                     nullptr};
    // log is the controller that writePort receives; widget receives the interface's own widget.
    handle = ui->instantiate(ui, plugin.uri, bundle.c_str(), writePort, &log, &widget, features);
    if (handle) {
        // Either extension may be null, and the methods that use them check for that.
        idle = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
        optionsInterface =
            static_cast<const LV2_Options_Interface*>(ui->extension_data(LV2_OPTIONS__interface));
    }
    // The host tells the interface every port's value before it shows.
    for (int32_t port = 0; handle && port < plugin.controlCount; ++port)
        portEvent(static_cast<uint32_t>(port), plugin.controls[port].defaultValue);
    // Twenty rounds of sync, 2 ms sleep and idle give the interface time to draw before a test
    // looks at it.
    for (int i = 0; i < 20; ++i) settle();
}

OpenUi::~OpenUi() {
    // The interface is cleaned up before its parent window is destroyed.
    if (handle) ui->cleanup(handle);
    XDestroyWindow(testDisplay(), parent);
    XSync(testDisplay(), False);
}

void OpenUi::portEvent(uint32_t port, float value) {
    ui->port_event(handle, port, sizeof value, 0, &value);
}

void OpenUi::settle() {
    XSync(testDisplay(), False);
    usleep(2000);
    if (idle) idle->idle(handle);
}

void OpenUi::moveToPhysical(int32_t x, int32_t y) {
    // Screen -1 means the current screen; x and y are root-window coordinates.
    XTestFakeMotionEvent(testDisplay(), -1, x, y, 0);
    settle();
}

void OpenUi::button(bool down) {
    // X button 1, the primary button.
    XTestFakeButtonEvent(testDisplay(), 1, down ? True : False, 0);
    settle();
}

void OpenUi::click(int32_t x, int32_t y) {
    moveTo(x, y);
    button(true);
    button(false);
}

void OpenUi::wheel(int32_t steps) {
    // Buttons 4 and 5 are the X wheel up and down, so positive steps scroll up. Each step is a
    // press and release followed by one settle().
    const unsigned int which = steps > 0 ? Button4 : Button5;
    for (int32_t i = 0; i < (steps > 0 ? steps : -steps); ++i) {
        XTestFakeButtonEvent(testDisplay(), which, True, 0);
        XTestFakeButtonEvent(testDisplay(), which, False, 0);
        settle();
    }
}

void OpenUi::key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(testDisplay(), symbol);
    XTestFakeKeyEvent(testDisplay(), code, True, 0);
    settle();
    XTestFakeKeyEvent(testDisplay(), code, False, 0);
    settle();
}

void OpenUi::type(const char* text) {
    for (const char* c = text; *c; ++c) {
        const char name[2] = {*c, 0};
        // XStringToKeysym finds letters and digits by their own character, but "." and "-" are
        // named period and minus.
        key(*c == '.' ? XK_period : *c == '-' ? XK_minus : XStringToKeysym(name));
    }
}

uint32_t OpenUi::setScaleOption(float value, LV2_URID key, LV2_URID type) {
    // The key and type default to the scale-factor URID and Float when passed 0, so tests can send
    // a wrong key or type. Without an options interface the answer is LV2_OPTIONS_ERR_UNKNOWN.
    if (!optionsInterface) return LV2_OPTIONS_ERR_UNKNOWN;
    const LV2_Options_Option change[] = {
        {LV2_OPTIONS_INSTANCE, 0, key ? key : mapUri(nullptr, LV2_UI__scaleFactor), sizeof(float),
         type ? type : mapUri(nullptr, LV2_ATOM__Float), &value},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const uint32_t status = optionsInterface->set(handle, change);
    for (int i = 0; i < 10; ++i) settle();
    return status;
}

float OpenUi::scaleOption() {
    if (!optionsInterface) return 0.0f;
    LV2_Options_Option query[] = {
        {LV2_OPTIONS_INSTANCE, 0, mapUri(nullptr, LV2_UI__scaleFactor), 0, 0, nullptr},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    // A failed query, or any answer that is not a single float atom, gives 0.
    if (optionsInterface->get(handle, query) != LV2_OPTIONS_SUCCESS || !query[0].value ||
        query[0].size != sizeof(float) || query[0].type != mapUri(nullptr, LV2_ATOM__Float))
        return 0.0f;
    float scale;
    std::memcpy(&scale, query[0].value, sizeof scale);
    return scale;
}

std::vector<uint32_t> OpenUi::pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Each edge is converted with physical(), and the size is taken as the difference of converted
    // edges, so rounding matches the edges.
    return drawablePixels(testDisplay(), window(), physical(left), physical(top),
                          physical(right) - physical(left), physical(bottom) - physical(top));
}

Pixels OpenUi::image(int32_t imageWidth, int32_t imageHeight) {
    Pixels shot;
    shot.values = drawablePixels(testDisplay(), window(), 0, 0, imageWidth, imageHeight);
    // On an empty capture the width and height keep their defaults.
    if (shot.values.empty()) return shot;
    shot.width = imageWidth;
    shot.height = imageHeight;
    return shot;
}
