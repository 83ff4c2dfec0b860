// One stored Lumbrel setting. Programs live only in memory; they reach the host as
// parameter values, never as state blocks.
#pragma once

constexpr int programNameSize = 24;  // 23 visible characters and the terminator

struct SpreadProgram {
    float width;                 // parameter 0, 0..1
    float center;                // parameter 2, 0.0 or 1.0 once written by setParam
    float inverse;               // parameter 1, 0.0 or 1.0 once written by setParam
    char name[programNameSize];  // NUL-terminated
};
