// One stored Lumbrel setting. Programs live only in memory; they reach the host as
// parameter values, never as state blocks.
#pragma once

#include "program_name.h"

struct SpreadProgram {
    float width;    // parameter 0, 0..1
    float center;   // parameter 2, 0.0 or 1.0 once written by setParam
    float inverse;  // parameter 1, 0.0 or 1.0 once written by setParam
    ProgramName<programNameSize> name;
};
