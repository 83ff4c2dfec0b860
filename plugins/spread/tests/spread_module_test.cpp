// The real Lumbrel.dll as a host sees it: loaded with LoadLibrary, built through `main`,
// driven only through the descriptor's entry functions and opcodes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "descriptor.h"
#include "module_fixture.h"

namespace {

class LumbrelModule : public ModuleFixture {
   protected:
    LumbrelModule() : ModuleFixture("Lumbrel.dll") {}
};

// Reads the exported descriptor fields. It then checks that a host answering version 0 gets no
// instance back from create.
TEST_F(LumbrelModule, DescriptorAndRefusedHost) {
    EXPECT_EQ(plugin->magic, descriptorMagic);
    EXPECT_EQ(plugin->pluginId, fourCharCode("lmbr"));
    EXPECT_EQ(plugin->programCount, 8);
    EXPECT_EQ(plugin->paramCount, 3);
    EXPECT_EQ(plugin->inputCount, 2);
    EXPECT_EQ(plugin->outputCount, 2);
    EXPECT_EQ(plugin->flags, flagBit3 | flagCanReplace | flagHasEditor);
    // The descriptor's address minus the effect pointer it carries must equal
    // descriptorOffsetInEffect, fixing where the descriptor sits inside that object.
    EXPECT_EQ(reinterpret_cast<char*>(plugin) - static_cast<char*>(plugin->effect),
              descriptorOffsetInEffect);
    // A host that answers every request with 0, its version included.
    host.versionAnswer = 0;
    EXPECT_EQ(module.create(RecordingHost::callback), nullptr);
    host.versionAnswer = 2400;  // the instance under test keeps its host
    // The reported interface version is 2200 even though the host now answers 2400, so the value
    // does not come from the host's answer.
    EXPECT_EQ(plugin->dispatchEntry(plugin, opInterfaceVersion, 0, 0, nullptr, 0.0f), 2200);
    EXPECT_EQ(plugin->dispatchEntry(plugin, opEditorOpen, 0, 0, nullptr, 0.0f), 0);
    // Through the module, this wheel request with float argument 1.0 answers 0.
    EXPECT_EQ(plugin->dispatchEntry(plugin, opVendorRequest, wheelRequestIndex, wheelRequestValue,
                                    nullptr, 1.0f),
              0);
}

TEST_F(LumbrelModule, TextsThroughTheDispatcher) {
    EXPECT_EQ(text(opParamName, 0), "Expander");
    EXPECT_EQ(text(opParamName, 1), "Inverse");
    EXPECT_EQ(text(opParamName, 2), "Center");
    EXPECT_EQ(text(opParamUnit, 0), "%");
    EXPECT_EQ(text(opParamUnit, 1), "");
    EXPECT_EQ(text(opParamText, 0), "Default");
    EXPECT_EQ(text(opVendorName, 0), "Halvorn");
    EXPECT_EQ(text(opGetProgramName, 0), "Init 1");
    char name[32];
    // opProgramNameAt takes the program in the index argument, writes the name and returns 1.
    // Index 8 is one past the eight programs and returns 0.
    EXPECT_EQ(plugin->dispatchEntry(plugin, opProgramNameAt, 7, 0, name, 0.0f), 1);
    EXPECT_STREQ(name, "Init 8");
    EXPECT_EQ(plugin->dispatchEntry(plugin, opProgramNameAt, 8, 0, name, 0.0f), 0);

    // The width text maps 0..1 onto -100..100 around 0.5: (0.75 - 0.5) * 200 = 50.
    plugin->setParamEntry(plugin, 0, 0.75f);
    EXPECT_EQ(text(opParamText, 0), "50.00");
    // Switch parameters snap: 0.4999 is stored as 0 and 0.5 as 1.
    plugin->setParamEntry(plugin, 1, 0.4999f);
    EXPECT_EQ(text(opParamText, 1), "No");
    EXPECT_EQ(plugin->getParamEntry(plugin, 1), 0.0f);
    plugin->setParamEntry(plugin, 2, 0.5f);
    EXPECT_EQ(text(opParamText, 2), "Yes");
    EXPECT_EQ(plugin->getParamEntry(plugin, 2), 1.0f);

    // Typed -250 is below the -100 display floor, so it is limited to width 0, which displays as
    // Mono.
    char typed[] = "-250";
    EXPECT_EQ(plugin->dispatchEntry(plugin, opParamFromText, 0, 0, typed, 0.0f), 1);
    EXPECT_EQ(plugin->getParamEntry(plugin, 0), 0.0f);
    EXPECT_EQ(text(opParamText, 0), "Mono");
    // A NaN width is stored as the neutral 0.5.
    plugin->setParamEntry(plugin, 0, std::nanf(""));
    EXPECT_EQ(plugin->getParamEntry(plugin, 0), 0.5f);
}

TEST_F(LumbrelModule, ProcessesThroughBothAudioEntries) {
    constexpr int32_t frames = 128;
    std::vector<float> inL(frames), inR(frames), out0(frames, 0.0f), out1(frames, 0.0f);
    for (int32_t i = 0; i < frames; ++i) {
        inL[i] = std::sin(0.1f * static_cast<float>(i));
        inR[i] = 0.5f * std::cos(0.07f * static_cast<float>(i));
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {out0.data(), out1.data()};
    // The sample rate travels in the float argument and the block size in the value argument.
    plugin->dispatchEntry(plugin, opSampleRate, 0, 0, nullptr, 48000.0f);
    plugin->dispatchEntry(plugin, opBlockSize, 0, frames, nullptr, 0.0f);
    // At width 1 the factors are mid 0, side 2 and level 0.5, so the gain 0.5 / level is 1 and the
    // sides carry 2(L - R). Inverse 1 swaps which output gets which sign.
    plugin->setParamEntry(plugin, 0, 1.0f);
    plugin->setParamEntry(plugin, 1, 1.0f);
    plugin->dispatchEntry(plugin, opSuspendResume, 0, 1, nullptr, 0.0f);

    // Width 1, centre off, swapped: output 0 carries -2(L - R), output 1 carries 2(L - R).
    plugin->replaceEntry(plugin, in, out, frames);
    for (int32_t i = 0; i < frames; ++i) {
        EXPECT_NEAR(out0[i], -2.0f * (inL[i] - inR[i]), 1e-5f);
        EXPECT_NEAR(out1[i], 2.0f * (inL[i] - inR[i]), 1e-5f);
    }
    // Accumulating adds the same again.
    plugin->accumulateEntry(plugin, in, out, frames);
    // out1 already held 2(L - R). The width did not change, so accumulate adds another 2(L - R),
    // giving 4(L - R).
    for (int32_t i = 0; i < frames; ++i) EXPECT_NEAR(out1[i], 4.0f * (inL[i] - inR[i]), 1e-5f);

    // Program 3 is neutral: one ramp block back, then output equals input (swap cleared).
    plugin->dispatchEntry(plugin, opSetProgram, 0, 3, nullptr, 0.0f);
    // This block ramps from width 1 to program 3's 0.5, so only the second block is checked.
    plugin->replaceEntry(plugin, in, out, frames);
    plugin->replaceEntry(plugin, in, out, frames);
    for (int32_t i = 0; i < frames; ++i) {
        // At width 0.5, mid, side and level are all 1 and the gain is 0.5, so left = ((L+R) +
        // (L-R)) * 0.5 = L.
        EXPECT_NEAR(out0[i], inL[i], 1e-6f);
        EXPECT_NEAR(out1[i], inR[i], 1e-6f);
    }
    // A zero-frame block writes nothing.
    out0.assign(frames, 9.0f);
    plugin->replaceEntry(plugin, in, out, 0);
    EXPECT_EQ(out0[0], 9.0f);
}

}  // namespace
