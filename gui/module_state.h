// Toolkit state kept once per loaded module and shared by every editor, frame and knob
// in it.
#pragma once

#include <cstdint>

// Knob tracking mode; knobTrackingLinear makes linear drags the default. [ui-thread]
constexpr int32_t knobTrackingLinear = 2;
extern int32_t knobTracking;
