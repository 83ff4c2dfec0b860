#include "echo_effect.h"

EchoEffect::EchoEffect(HostService host) : ExtendedEffect(classicForm, host, 16, 8) {
    setPluginId(fourCharCode("AEco"));
    setInputCount(1);
    setOutputCount(2);
    setFlagBit2(false);
    setFlagBit3(true);
    setCanReplace(false);
}

void EchoEffect::processAccumulate(float**, float**, int32_t) {}
