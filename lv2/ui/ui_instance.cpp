#include "ui_instance.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "editor.h"
#include "frame.h"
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

// The host's ui:scaleFactor, a float option; 0 without one, and the editor then follows
// the X server's DPI as it does in any other window.
double hostScaleFactor(const HostFeatures& host) {
    if (!host.map || !host.map->map || !host.options) return 0.0;
    const LV2_URID scaleKey = host.map->map(host.map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = host.map->map(host.map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* o = host.options; o->key != 0 || o->value; ++o) {
        if (o->key != scaleKey || o->type != floatType || o->size != sizeof(float) || !o->value)
            continue;
        const float scale = *static_cast<const float*>(o->value);
        // Scales the layout cannot draw at are the host's mistake; the DPI decides then.
        return scale >= 0.5f && scale <= 8.0f ? scale : 0.0;
    }
    return 0.0;
}

struct UiInstance {
    UiInstance(const UiDescription& description, LV2UI_Write_Function write,
               LV2UI_Controller controller, const LV2UI_Touch* touch)
        : parameters(description, write, controller, touch) {}
    PortParameters parameters;
    GuiEditor* editor = nullptr;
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

    UiInstance* instance =
        new (std::nothrow) UiInstance(description, write, controller, host.touch);
    if (!instance) return nullptr;
    instance->editor = description.createEditor(instance->parameters);
    GuiEditor* editor = instance->editor;
    if (!editor) {
        delete instance;
        return nullptr;
    }
    instance->parameters.follow(editor);
    const double scale = hostScaleFactor(host);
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
    if (host.resize && host.resize->ui_resize)
        host.resize->ui_resize(host.resize->handle, editor->rect.right - editor->rect.left,
                               editor->rect.bottom - editor->rect.top);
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

const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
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
