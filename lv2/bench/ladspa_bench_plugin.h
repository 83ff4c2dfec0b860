// A LADSPA plug-in loaded for timing: its library opened from LADSPA_PATH (or
// /usr/lib/ladspa), the descriptor found by label, controls at their hinted defaults.
#pragma once

#include <string>
#include <vector>

#include "bench_plugin.h"

// Audio input k reads input channel (firstChannel + k) % 2. Controls not named in `settings` keep
// their defaults; a setting naming no input control is a failure.
LoadResult loadLadspaPlugin(const std::string& library, const std::string& label,
                            const std::vector<Setting>& settings, const BenchBuffers& buffers,
                            unsigned long sampleRate, int firstChannel = 0);
