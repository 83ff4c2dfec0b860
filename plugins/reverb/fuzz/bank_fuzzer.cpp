// Arbitrary bytes as "reverb.fxb": through the same parser and loader the constructor
// uses, then a short block, which must stay finite whatever values the bytes held.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "reverb_effect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReverbEffect* effect = new ReverbEffect(nullptr);
    // Start every input from the factory programs and chain settings.
    effect->restoreFactoryPrograms();
    effect->setParam(5, 0.6f);
    effect->setParam(6, 0.6f);

    effect->loadBank(data, size);
    effect->selectProgram(0);

    float in0[97], in1[97], out0[97], out1[97];
    for (int i = 0; i < 97; ++i) {
        in0[i] = (i % 7) * 0.1f;
        in1[i] = -in0[i];
    }
    float* inputs[2] = {in0, in1};
    float* outputs[2] = {out0, out1};
    effect->processReplace(inputs, outputs, 97);
    for (int i = 0; i < 97; ++i)
        if (!std::isfinite(out0[i]) || !std::isfinite(out1[i])) std::abort();
    char text[64];
    for (int i = 0; i < 5; ++i) effect->paramText(i, text);
    effect->programName(text);
    return 0;
}
