// What no stereo-width plug-in of ours can go below: Lumbrel's matrix arithmetic alone
// (input check, balanced matrix, stores), one call of its steady-block loop per block,
// timed like a plug-in. Lumbrel's figures are read against it.
#pragma once

#include <memory>

#include "bench_plugin.h"

std::unique_ptr<BenchPlugin> makeWidthArithmetic(const BenchBuffers& buffers);
