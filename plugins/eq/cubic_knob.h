// A knob whose position follows the cube root of its value, which spreads the low
// frequencies over more of its travel. Tracking, wheel and keys work on the stored
// cube-root position.
#pragma once

#include "controls.h"

class CubicKnob : public RotaryKnob {
   public:
    using RotaryKnob::RotaryKnob;

    // [ui-thread]
    void setValue(float v) override;         // stores v^(1/3)
    float getValue() override;               // the stored position cubed
    void setDefaultValue(float v) override;  // stores v^(1/3) as the default
};
