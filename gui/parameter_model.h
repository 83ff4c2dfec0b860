// What an editor reads and changes its parameters through: normalised values in, changes
// and gesture brackets out. Over a module's effect (effect_parameters.h) this is the
// effect's own getParam, automation and host edit bracket; an LV2 user interface puts
// the plug-in's ports behind it instead. Changes that come back from the other side
// reach the editor as paramChanged, as before.
#pragma once

#include <cstdint>

class ParameterModel {
   public:
    virtual ~ParameterModel();
    // The parameter's stored normalised value; 0 for an index out of range. [ui-thread]
    virtual float value(int32_t index) = 0;
    // One of the editor's controls set the parameter to a normalised value. [ui-thread]
    virtual void change(int32_t index, float value) = 0;
    // The host's edit bracket around a drag or click on the parameter. [ui-thread]
    virtual void beginGesture(int32_t index) = 0;
    virtual void endGesture(int32_t index) = 0;
};
