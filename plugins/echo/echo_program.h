// One stored setting of the echo: the eight parameter values and a name. Programs are
// live records: every parameter change is written back into the current one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program_name.h"

struct EchoProgram {
    float delay1;
    float feedback1;
    float volumeLeft;
    float delay2;
    float feedback2;
    float volumeRight;
    float balance2;
    float link;
    ProgramName<programNameSize> name;
};

static_assert(sizeof(EchoProgram) == 56, "a program is eight floats and a 24-byte name");

constexpr int32_t echoProgramCount = 16;

// Every program starts as "Init" with the same values; there are no factory presets.
void setProgramDefaults(EchoProgram& program);
