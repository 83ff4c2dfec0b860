// Quillon's port values for its 0..1 parameter values: what the presets hold for the
// programs of its bank.
#pragma once

#include <cstdint>

// The value of control port `port` (0..4) that stands for parameter value `value`.
float quillonPortValue(int32_t port, float value);
