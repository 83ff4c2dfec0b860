#include "ui_instance.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "editor.h"
#include "frame.h"
#include "platform.h"
#include "port_parameters.h"
#include "ui_uri.h"

namespace {

// The host's features this interface reads; what it does not offer stays null.
struct HostFeatures {
    void* parent = nullptr;
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
};

HostFeatures readFeatures(const LV2_Feature* const* features) {
    HostFeatures host;
    for (int i = 0; features && features[i]; ++i) {
        const char* uri = features[i]->URI;
        void* data = features[i]->data;
        if (!uri) continue;
        if (std::strcmp(uri, LV2_UI__parent) == 0) host.parent = data;
        if (std::strcmp(uri, LV2_UI__resize) == 0) host.resize = static_cast<LV2UI_Resize*>(data);
        if (std::strcmp(uri, LV2_UI__touch) == 0) host.touch = static_cast<LV2UI_Touch*>(data);
        if (std::strcmp(uri, LV2_URID__map) == 0) host.map = static_cast<LV2_URID_Map*>(data);
        if (std::strcmp(uri, LV2_OPTIONS__options) == 0)
            host.options = static_cast<LV2_Options_Option*>(data);
    }
    return host;
}

// The URIDs of the one option the interface reads; 0 without the host's map.
struct ScaleOptionKeys {
    LV2_URID scaleFactor = 0;
    LV2_URID floatType = 0;
};

ScaleOptionKeys mapScaleOption(const LV2_URID_Map* map) {
    ScaleOptionKeys keys;
    if (!map || !map->map) return keys;
    keys.scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
    keys.floatType = map->map(map->handle, LV2_ATOM__Float);
    return keys;
}

bool isScaleOption(const ScaleOptionKeys& keys, const LV2_Options_Option& o) {
    return keys.scaleFactor != 0 && o.key == keys.scaleFactor;
}

// An option's value, when it is a float.
bool floatValue(const LV2_Options_Option& o, LV2_URID floatType, float& value) {
    if (o.type != floatType || o.size != sizeof(float) || !o.value) return false;
    std::memcpy(&value, o.value, sizeof value);
    return true;
}

// A ui:scaleFactor option's scale; 0 where it is no float or one the layout cannot draw
// at (the host's mistake: the DPI decides then).
double scaleOf(const ScaleOptionKeys& keys, const LV2_Options_Option& o) {
    float scale;
    if (!floatValue(o, keys.floatType, scale)) return 0.0;
    return scale >= 0.5f && scale <= 8.0f ? scale : 0.0;
}

bool endsOptions(const LV2_Options_Option& o) { return o.key == 0 && !o.value; }

// The host's ui:scaleFactor among the options at instantiation; 0 without one, and the
// editor then follows the X server's DPI as it does in any other window.
double hostScaleFactor(const ScaleOptionKeys& keys, const LV2_Options_Option* options) {
    for (const LV2_Options_Option* o = options; o && !endsOptions(*o); ++o)
        if (isScaleOption(keys, *o)) return scaleOf(keys, *o);
    return 0.0;
}

// The rate a fresh plug-in runs at, for hosts that do not tell the interface theirs.
constexpr double defaultSampleRate = 44100.0;

// The host's param:sampleRate among the options at instantiation; the default rate
// without one, or for one that is no float or no rate.
double hostSampleRate(const LV2_URID_Map* map, const LV2_Options_Option* options) {
    if (!map || !map->map) return defaultSampleRate;
    const LV2_URID key = map->map(map->handle, LV2_PARAMETERS__sampleRate);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* o = options; o && !endsOptions(*o); ++o) {
        if (key == 0 || o->key != key || !o->value) continue;
        float rate;
        if (!floatValue(*o, floatType, rate)) return defaultSampleRate;
        return std::isfinite(rate) && rate > 0.0f ? rate : defaultSampleRate;
    }
    return defaultSampleRate;
}

struct UiInstance final : EditorSizeListener {
    UiInstance(const UiDescription& description, LV2UI_Write_Function write,
               LV2UI_Controller controller, const HostFeatures& host)
        : parameters(description, write, controller, host.touch),
          resize(host.resize),
          keys(mapScaleOption(host.map)) {}

    // The host shows the whole window the interface gives it, so the window keeps to the
    // editor's rectangle even where the frame reaches past it (as Lumbrel's does, for the
    // hosts of its module, whose windows show the rectangle only); and the host hears of
    // the size where it listens.
    void editorResized(int32_t width, int32_t height) override {
        if (editor && editor->frame && editor->frame->platformWindow)
            editor->frame->platformWindow->resize(width, height);
        if (resize && resize->ui_resize) resize->ui_resize(resize->handle, width, height);
    }
    void reportSize() {
        editorResized(editor->rect.right - editor->rect.left,
                      editor->rect.bottom - editor->rect.top);
    }

    PortParameters parameters;
    const LV2UI_Resize* resize;
    ScaleOptionKeys keys;
    GuiEditor* editor = nullptr;
    float shownScale = 1.0f;  // what options' get answers for ui:scaleFactor
};

LV2UI_Handle instantiate(const LV2UI_Descriptor* descriptor, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (!descriptor || !widget) return nullptr;
    const UiEntry* entry = reinterpret_cast<const UiEntry*>(descriptor);
    const UiDescription& description = *entry->description;
    // An interface for another plug-in's ports would write nonsense into them.
    if (pluginUri && std::strcmp(pluginUri, description.plugin->uri) != 0) return nullptr;
    const HostFeatures host = readFeatures(features);
    // Without a window to live in there is nothing to show.
    if (!host.parent) return nullptr;

    UiInstance* instance = new (std::nothrow) UiInstance(description, write, controller, host);
    if (!instance) return nullptr;
    instance->editor =
        description.createEditor(instance->parameters, hostSampleRate(host.map, host.options));
    GuiEditor* editor = instance->editor;
    if (!editor) {
        delete instance;
        return nullptr;
    }
    instance->parameters.follow(editor);
    const double scale = hostScaleFactor(instance->keys, host.options);
    if (scale > 0.0) {
        editor->hostScale = scale;
        editor->scaleChanged(scale);
    }
    editor->open(host.parent);
    if (!editor->frame) {
        delete editor;
        delete instance;
        return nullptr;
    }
    *widget = editor->frame->nativeWindow();
    // From here on every new size reaches the window and the host.
    editor->sizeListener = instance;
    instance->reportSize();
    return instance;
}

void cleanup(LV2UI_Handle handle) {
    UiInstance* instance = static_cast<UiInstance*>(handle);
    if (!instance) return;
    instance->editor->close();
    delete instance->editor;
    delete instance;
}

// Port values only: the plug-in has no other kind of port an interface hears of.
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer) {
    UiInstance* instance = static_cast<UiInstance*>(handle);
    if (!instance || format != 0 || size != sizeof(float) || !buffer) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    instance->parameters.portEvent(port, value);
}

// Shows the changes noted since the last call and handles the window's events; 0 while
// the interface stays open (the host's close button is its own).
int idle(LV2UI_Handle handle) {
    UiInstance* instance = static_cast<UiInstance*>(handle);
    if (!instance) return 1;
    instance->editor->idle();
    return 0;
}

const LV2UI_Idle_Interface idleInterface = {idle};

// The options interface: the host reads the scale the interface shows at, and may give
// it another ui:scaleFactor while it is open; the editor then lays itself out at that
// scale (holding it as it holds one given at instantiation) and tells the host its new
// size through ui:resize. Other options are not the interface's.
uint32_t getOptions(LV2_Handle handle, LV2_Options_Option* options) {
    UiInstance* instance = static_cast<UiInstance*>(handle);
    if (!instance || !options) return LV2_OPTIONS_ERR_UNKNOWN;
    uint32_t status = LV2_OPTIONS_SUCCESS;
    for (LV2_Options_Option* o = options; !endsOptions(*o); ++o) {
        if (!isScaleOption(instance->keys, *o)) {
            status |= LV2_OPTIONS_ERR_BAD_KEY;
            continue;
        }
        instance->shownScale = static_cast<float>(instance->editor->scale);
        o->size = sizeof(float);
        o->type = instance->keys.floatType;
        o->value = &instance->shownScale;
    }
    return status;
}

uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options) {
    UiInstance* instance = static_cast<UiInstance*>(handle);
    if (!instance || !options) return LV2_OPTIONS_ERR_UNKNOWN;
    uint32_t status = LV2_OPTIONS_SUCCESS;
    for (const LV2_Options_Option* o = options; !endsOptions(*o); ++o) {
        if (!isScaleOption(instance->keys, *o)) {
            status |= LV2_OPTIONS_ERR_BAD_KEY;
            continue;
        }
        const double scale = scaleOf(instance->keys, *o);
        if (scale <= 0.0) {
            status |= LV2_OPTIONS_ERR_BAD_VALUE;
            continue;
        }
        instance->editor->hostScale = scale;
        instance->editor->scaleChanged(scale);
    }
    return status;
}

const LV2_Options_Interface optionsInterface = {getOptions, setOptions};

const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    if (uri && std::strcmp(uri, LV2_OPTIONS__interface) == 0) return &optionsInterface;
    return nullptr;
}

}  // namespace

UiEntry::UiEntry(const UiDescription& ui) : lv2{}, description(&ui), uri{} {
    const std::string text = uiUri(*ui.plugin);
    std::strncpy(uri, text.c_str(), sizeof uri - 1);
    lv2.URI = uri;
    lv2.instantiate = instantiate;
    lv2.cleanup = cleanup;
    lv2.port_event = portEvent;
    lv2.extension_data = extensionData;
}
