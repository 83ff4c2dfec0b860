// The echo's eight parameters as the host sees them: index, name and unit.
#pragma once

#include <cstdint>

enum EchoParamIndex : int32_t {
    paramDelay1 = 0,
    paramFeedback1 = 1,
    paramLink = 2,
    paramDelay2 = 3,
    paramFeedback2 = 4,
    paramBalance2 = 5,
    paramVolumeLeft = 6,
    paramVolumeRight = 7,
};

constexpr int32_t echoParamCount = 8;

// The name and unit texts, or null outside 0 to 7.
const char* echoParamName(int32_t index);
const char* echoParamUnit(int32_t index);
