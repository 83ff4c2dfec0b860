// Corvale's user interface: its editor, and the gains in dB, frequencies in Hz,
// qualities as factors, band switches and the enable port from the editor's normalised
// values.
#include <new>

#include "eq_band_model.h"
#include "eq_editor.h"
#include "eq_effect.h"
#include "ui_description.h"

namespace {

float portValue(int32_t port, float parameter) {
    if (port < 0 || port >= corvaleDescription.controlCount) return 0.0f;
    const int32_t index = corvaleDescription.controls[port].parameter;
    // "Enabled" is the inverse of the module's "Bypass All".
    if (index == eqBypassParam) return parameter >= 0.5f ? 0.0f : 1.0f;
    switch (paramField(index)) {
        case bandFieldGain: return parameter * 48.0f - 24.0f;
        case bandFieldFrequency: return parameter * 19980.0f + 20.0f;
        case bandFieldQuality: return qualityFactor(parameter);
        case bandFieldSwitch: return parameter >= 0.5f ? 1.0f : 0.0f;
    }
    return 0.0f;
}

GuiEditor* createEditor(ParameterModel& model, double sampleRate) {
    return new (std::nothrow) EqEditor(model, sampleRate);
}

}  // namespace

const UiDescription corvaleUiDescription = {&corvaleDescription, portValue, createEditor};
