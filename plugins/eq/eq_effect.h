// The Corvale effect. Until its engine lands it is a valid, harmless module: it answers
// every opcode with the framework's defaults and replaces its outputs with silence.
#pragma once

#include "extended_effect.h"

class EqEffect : public ExtendedEffect {
public:
    explicit EqEffect(HostService host);

    void processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) override;
    void processReplace(float** inputs, float** outputs, int32_t sampleFrames) override;
};
