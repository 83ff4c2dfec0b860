// An LV2 plug-in loaded through lilv for timing, with the features plug-ins commonly
// require of a host (URID map, options with the block lengths, bounded block length).
#pragma once

#include <lilv/lilv.h>

#include <string>
#include <vector>

#include "bench_plugin.h"

// `world` has loaded every bundle on LV2_PATH. Audio input k reads input channel
// (firstChannel + k) % 2. Controls not named in `settings` keep
// their defaults; a setting naming no input control of the plug-in is a failure.
LoadResult loadLv2Plugin(LilvWorld* world, const std::string& uri,
                         const std::vector<Setting>& settings, const BenchBuffers& buffers,
                         double sampleRate, int firstChannel = 0);
