#include "reverb_effect.h"

#include <cstring>

ReverbEffect::ReverbEffect(HostService host) : ExtendedEffect(quillonForm, host, 8, 5) {
    setPluginId(fourCharCode("KdRv"));
    setInputCount(2);
    setOutputCount(2);
    setFlagBit3(true);
    setCanReplace(true);
}

void ReverbEffect::processAccumulate(float**, float**, int32_t) {}

void ReverbEffect::processReplace(float**, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    for (int32_t channel = 0; channel < descriptor.outputCount; ++channel)
        std::memset(outputs[channel], 0, sizeof(float) * static_cast<size_t>(sampleFrames));
}
