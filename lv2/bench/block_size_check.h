// Whether an effect does the same to a signal whatever the block size a host runs it with.
// A reverb that passes its input through untouched at small blocks, say, is very fast there
// and does not do its job; the table must not count it as the one to beat.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "bench_plugin.h"

// A fresh instance of one effect reading `buffers`, or null.
using InstanceMaker = std::function<std::unique_ptr<BenchPlugin>(const BenchBuffers& buffers)>;

// Two fresh instances take the same second of the test signal, one in blocks of `small`
// frames and one in blocks of `large`; answers the energy of the difference of their
// outputs over the second half second, relative to the energy of the second's. Negative
// when an instance cannot be made or the outputs are silent there.
double blockSizeDifference(const InstanceMaker& make, uint32_t small, uint32_t large);
