/*
 * Name and unit texts for the eight parameters, in EchoParamIndex order; both lookups answer null
 * outside 0 to 7, and the callers then write nothing.
 */
#include "echo_param_table.h"

namespace {

// Each name and unit is at most 8 characters.
const char* const names[echoParamCount] = {"Delay1",   "FeedBck1", "Link 1-2", "Delay2",
                                           "FeedBck2", "Del2 Bal", "Volume L", "Volume R"};
const char* const units[echoParamCount] = {"ms",     "amount",   "State", "ms",
                                           "amount", "Inp/Left", "dB",    "dB"};

}  // namespace

const char* echoParamName(int32_t index) {
    return index >= 0 && index < echoParamCount ? names[index] : nullptr;
}

const char* echoParamUnit(int32_t index) {
    return index >= 0 && index < echoParamCount ? units[index] : nullptr;
}
