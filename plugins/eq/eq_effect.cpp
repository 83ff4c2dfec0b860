#include "eq_effect.h"

#include <cstring>

EqEffect::EqEffect(HostService host) : ExtendedEffect(corvaleForm, host, 16, 17) {
    setPluginId(fourCharCode("TeE2"));
    setInputCount(2);
    setOutputCount(2);
    setFlagBit3(true);
    setCanReplace(true);
}

void EqEffect::processAccumulate(float**, float**, int32_t) {}

void EqEffect::processReplace(float**, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    for (int32_t channel = 0; channel < descriptor.outputCount; ++channel)
        std::memset(outputs[channel], 0, sizeof(float) * static_cast<size_t>(sampleFrames));
}
