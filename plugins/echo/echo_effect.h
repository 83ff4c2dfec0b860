// The Tamberlo effect. Until its engine lands it is a valid, harmless module: it answers
// every opcode with the framework's defaults and adds nothing to its outputs.
#pragma once

#include "extended_effect.h"

class EchoEffect : public ExtendedEffect {
public:
    explicit EchoEffect(HostService host);

    void processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) override;
};
