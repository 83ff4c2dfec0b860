// One Corvale program: the stored values of the four bands and a name. The bypass is
// not part of a program.
#pragma once

#include "eq_band_model.h"
#include "program_name.h"

constexpr int eqProgramCount = 16;

struct EqProgram {
    float quality[eqBandCount];
    float freq[eqBandCount];
    float gain[eqBandCount];
    float enable[eqBandCount];  // exactly 0.0 or 1.0
    ProgramName<programNameSize> name;
};

// The factory program: every band off and flat, shelves at 100 Hz and 12 kHz, peaks at
// 800 Hz and 2 kHz, all named "Init".
EqProgram factoryProgram();
