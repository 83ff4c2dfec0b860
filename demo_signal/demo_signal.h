// The demo's input signal: a stereo mix of drum-like hits (transients that show echoes
// and reverb tails) over sustained tones (that show filtering and width). Plain C++ with
// no dependency, so plughost and the LV2 side's tools and tests render the very same
// signal without either reaching into the other's sources.
#pragma once

#include <vector>

// Two channels, left and right, of `length` seconds at `rate` Hz, deterministic.
std::vector<std::vector<float>> makeDemoSignal(double length, int rate);
