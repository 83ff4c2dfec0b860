/*
 * Defines the module-wide knob tracking mode, which starts at 0 rather than knobTrackingLinear.
 */
#include "module_state.h"

int32_t knobTracking = 0;
