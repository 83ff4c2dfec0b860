// Quillon's programs. Each program refers to five parameter records; after
// duplicateProgram two programs refer to the same records. The records themselves live in
// a store the effect owns for its whole life: programs only change which records they
// refer to, so a record that a parameter operation on another thread has just found never
// goes away under it.
#pragma once

#include <atomic>
#include <cstdint>

#include "program_name.h"

// The five parameters a program holds, then two internal settings that only setParam
// reaches (never stored in a program): the output chains' time scale and feedback.
enum ReverbParamIndex : int32_t {
    paramInitialDelay = 0,
    paramRoomSize = 1,
    paramDamping = 2,
    paramDuration = 3,
    paramMix = 4,
    settingChainDuration = 5,
    settingChainFeedback = 6,
};
constexpr int32_t reverbParamCount = 5;
constexpr int32_t reverbProgramCount = 8;
constexpr size_t reverbProgramNameSize = 64;  // longer than the other products' 24

struct ReverbParam {
    std::atomic<float> value{0.0f};  // as last set, not limited to 0..1
    int32_t index = 0;
    char unit[16] = {};
    char name[16] = {};
};

struct ReverbProgram {
    // Records in the effect's store. duplicateProgram replaces them while parameter
    // operations on other threads may be reading them, hence atomic.
    std::atomic<ReverbParam*> params[reverbParamCount] = {};
    ProgramName<reverbProgramNameSize> name;
};

// Fills the five records at `records` with the factory values, units and names, makes
// them the program's records and names the program "Hall". [ui-thread]
void makeFactoryProgram(ReverbProgram& program, ReverbParam* records);
