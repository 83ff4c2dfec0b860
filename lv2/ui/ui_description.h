// What one plug-in's X11 user interface is: the plug-in it shows, how an editor value
// becomes a port value (the inverse of each port's toParameter), and how its editor is
// built over a parameter model. The glue (ui_instance.h) only reads these descriptions.
#pragma once

#include <cstdint>

#include "plugin_description.h"

class GuiEditor;
class ParameterModel;

struct UiDescription {
    const PluginDescription* plugin;
    // The port value whose toParameter is the normalised parameter value given, for the
    // control port at index `port`; the port's limits hold it.
    float (*portValue)(int32_t port, float parameter);
    // The editor over the model, which outlives it, for a plug-in running at sampleRate
    // (what its displays may depend on); null when there is no memory. [ui-thread]
    GuiEditor* (*createEditor)(ParameterModel& model, double sampleRate);
};

extern const UiDescription corvaleUiDescription;
extern const UiDescription lumbrelUiDescription;
