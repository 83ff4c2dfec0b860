/*
 * Serves an editor's parameter reads and writes from a local copy of the plug-in's control port
 * values. The host's port events update the copy. An editor change is mapped by the description,
 * clamped to the port's limits, stored, written to the host and echoed to the followed editor.
 * Reads map the stored value back through the port's toParameter.
 */
#include "port_parameters.h"

#include <cmath>

#include "editor.h"

namespace {
// The user interface does not know the host's rate; no mapping of a plug-in with an
// editor depends on it. A fresh effect's rate, as Corvale's curve is designed at.
constexpr double assumedSampleRate = 44100.0;
}  // namespace

PortParameters::PortParameters(const UiDescription& ui, LV2UI_Write_Function writeFunction,
                               LV2UI_Controller hostController, const LV2UI_Touch* hostTouch)
    : description(ui),
      write(writeFunction),
      controller(hostController),
      touch(hostTouch),
      editor(nullptr),
      portValues{} {
    const PluginDescription& plugin = *description.plugin;
    // Ports past maxControlPorts are never held, here or in any lookup, so portValues cannot
    // overrun.
    for (int32_t port = 0; port < plugin.controlCount && port < maxControlPorts; ++port)
        portValues[port] = plugin.controls[port].defaultValue;
}

void PortParameters::follow(Editor* shown) { editor = shown; }

int32_t PortParameters::portOf(int32_t index) const {
    const PluginDescription& plugin = *description.plugin;
    for (int32_t port = 0; port < plugin.controlCount && port < maxControlPorts; ++port)
        if (plugin.controls[port].parameter == index) return port;
    return -1;
}

void PortParameters::portEvent(uint32_t port, float value) {
    const PluginDescription& plugin = *description.plugin;
    if (port >= static_cast<uint32_t>(plugin.controlCount) || port >= maxControlPorts) return;
    // A value the port's mapping cannot use leaves the parameter as it was, as in the plug-in.
    if (!std::isfinite(value)) return;
    portValues[port] = value;
    if (editor) editor->paramChanged(plugin.controls[port].parameter, 0.0f);
}

float PortParameters::value(int32_t index) {
    const int32_t port = portOf(index);
    if (port < 0) return 0.0f;
    const ControlPort& control = description.plugin->controls[port];
    const PortContext context = {assumedSampleRate, portValues};
    // The whole array goes into the context, so one port's mapping may read other ports' values; a
    // NaN result reads as 0.
    const float parameter = control.toParameter(portValues[port], context);
    return std::isnan(parameter) ? 0.0f : parameter;
}

void PortParameters::change(int32_t index, float value) {
    const int32_t port = portOf(index);
    if (port < 0) return;
    const ControlPort& control = description.plugin->controls[port];
    float portValue = description.portValue(port, value);
    // The negated comparison also catches NaN, which fails every comparison: a NaN from portValue
    // becomes the minimum instead of reaching the host.
    if (!(portValue >= control.minimum)) portValue = control.minimum;
    if (portValue > control.maximum) portValue = control.maximum;
    portValues[port] = portValue;
    // Format 0 with a float's size is a plain control value, the only kind ui_instance's portEvent
    // passes on.
    if (write) write(controller, static_cast<uint32_t>(port), sizeof portValue, 0, &portValue);
    if (editor) editor->paramChanged(index, value);
}

void PortParameters::touchPort(int32_t index, bool grabbed) {
    const int32_t port = portOf(index);
    // A parameter with no port, or a host without touch, makes the gesture do nothing.
    if (port < 0 || !touch || !touch->touch) return;
    touch->touch(touch->handle, static_cast<uint32_t>(port), grabbed);
}

void PortParameters::beginGesture(int32_t index) { touchPort(index, true); }

void PortParameters::endGesture(int32_t index) { touchPort(index, false); }
