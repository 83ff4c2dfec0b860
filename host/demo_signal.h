// The demo's input signal: a stereo mix of drum-like hits (transients that show echoes
// and reverb tails) over sustained tones (that show filtering and width). Portable, so
// native tools and tests render the very signal plughost writes.
#pragma once

#include "wav_file.h"

// `length` seconds at `rate` Hz, deterministic.
AudioData makeDemoSignal(double length, int rate);
