// Lumbrel's user interface: its editor, and the width percent and switches from the
// editor's normalised values.
#include <new>

#include "spread_editor.h"
#include "spread_effect.h"
#include "ui_description.h"

namespace {

// The inverse of spreadValueFromPercent within -100..100 %: 0 is mono, 1 only the sides.
float percentFromWidth(float width) {
    const float stored = spreadWidthFromValue(width);
    return (stored * 2.0f - 1.0f) * 100.0f;
}

float portValue(int32_t port, float parameter) {
    if (port < 0 || port >= lumbrelDescription.controlCount) return 0.0f;
    switch (lumbrelDescription.controls[port].parameter) {
        case paramWidth: return percentFromWidth(parameter);
        case paramInverse:
        case paramCenter: return parameter >= 0.5f ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

GuiEditor* createEditor(ParameterModel& model, double) {
    return new (std::nothrow) SpreadEditor(model);
}

}  // namespace

const UiDescription lumbrelUiDescription = {&lumbrelDescription, portValue, createEditor};
