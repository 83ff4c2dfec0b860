/*
 * Fills a program with the factory parameter records and names it. makeFactoryProgram writes each
 * record's value, index, unit and name before it publishes the record's address to the program
 * with a release store. Readers that load the address with acquire therefore never see a
 * half-filled record.
 */
#include "reverb_programs.h"

#include <cstring>

namespace {

struct FactoryParam {
    const char* name;
    const char* unit;
    float value;
};

// Indexed by ReverbParamIndex: Initial Delay 0.2, Room Size 0.87, Damping 0.33, Duration 0.5, Mix
// 1.0.
const FactoryParam factoryParams[reverbParamCount] = {
    {"Initial Delay", "s", 0.2f}, {"Room Size", "", 0.87f}, {"Damping", "", 0.33f},
    {"Duration", "", 0.5f},       {"Mix", "%", 1.0f},
};

void copyText(char* to, const char* from, size_t size) {
    // Truncates to size - 1 characters and always ends with a terminator; size must be at least 1.
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

}  // namespace

void makeFactoryProgram(ReverbProgram& program, ReverbParam* records) {
    for (int32_t i = 0; i < reverbParamCount; ++i) {
        ReverbParam& record = records[i];
        record.value.store(factoryParams[i].value, std::memory_order_relaxed);
        record.index = i;
        copyText(record.unit, factoryParams[i].unit, sizeof record.unit);
        copyText(record.name, factoryParams[i].name, sizeof record.name);
        program.params[i].store(&record, std::memory_order_release);
    }
    program.name.set("Hall");
}
