#include "cubic_knob.h"

#include <cmath>

namespace {
// Negative and non-finite values have no useful root on this knob: they sit at 0.
float cubeRoot(float v) { return v > 0.0f && std::isfinite(v) ? std::pow(v, 0.33333334f) : 0.0f; }
}  // namespace

void CubicKnob::setValue(float v) { value = cubeRoot(v); }
float CubicKnob::getValue() { return value * value * value; }
void CubicKnob::setDefaultValue(float v) { defaultValue = cubeRoot(v); }
