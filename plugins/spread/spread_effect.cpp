#include "spread_effect.h"

#include <cstring>

SpreadEffect::SpreadEffect(HostService host) : ExtendedEffect(classicForm, host, 8, 3) {
    setPluginId(fourCharCode("lmbr"));
    setInputCount(2);
    setOutputCount(2);
    setFlagBit3(true);
    setCanReplace(true);
    setFlagBit2(false);
}

void SpreadEffect::processAccumulate(float**, float**, int32_t) {}

void SpreadEffect::processReplace(float**, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    for (int32_t channel = 0; channel < descriptor.outputCount; ++channel)
        std::memset(outputs[channel], 0, sizeof(float) * static_cast<size_t>(sampleFrames));
}
