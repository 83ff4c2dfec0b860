// Corvale.dll through its real boundary: LoadLibrary, `main`, the descriptor's entry
// functions and opcodes, as a host drives it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "descriptor.h"
#include "module_fixture.h"

namespace {

// Corvale is tested with a host that answers 2300 when asked its version.
class Module : public ModuleFixture {
   protected:
    Module() : ModuleFixture("Corvale.dll", 2300) {}
};

// The loaded module reports the editor flag, unlike a directly built effect with no editor
// attached. The editor rectangle is checked by its size, 253 by 328, not its position.
TEST_F(Module, DescribesItself) {
    EXPECT_EQ(plugin->magic, fourCharCode("ZavP"));
    EXPECT_EQ(plugin->pluginId, fourCharCode("TeE2"));
    EXPECT_EQ(plugin->programCount, 16);
    EXPECT_EQ(plugin->paramCount, 17);
    EXPECT_EQ(plugin->inputCount, 2);
    EXPECT_EQ(plugin->outputCount, 2);
    EXPECT_EQ(plugin->flags, flagBit3 | flagCanReplace | flagHasEditor);
    EditorRect* rect = nullptr;
    ASSERT_EQ(dispatch(opEditorRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 253);
    EXPECT_EQ(rect->bottom - rect->top, 328);
    EXPECT_EQ(text(opVendorName, 0), "Halvorn");
    EXPECT_EQ(dispatch(opExt35), 1);
    EXPECT_EQ(dispatch(opKeysWanted), 1);
    EXPECT_EQ(dispatch(opInterfaceVersion), 2300);
}

// Parameter index 4 × (band − 1) + kind: index 5 is band 2's frequency. Program 3 shows as "Init
// 4".
TEST_F(Module, TextsThroughTheDispatcher) {
    EXPECT_EQ(text(opParamName, 5), "2 Freq");
    EXPECT_EQ(text(opParamName, 16), "Bypass All");
    EXPECT_EQ(text(opParamUnit, 2), "factor");
    EXPECT_EQ(text(opParamText, 2), "Low S.");
    EXPECT_EQ(text(opParamText, 13), "12000");
    EXPECT_EQ(text(opGetProgramName, 0), "Init 1");
    dispatch(opSetProgram, 0, 3);
    EXPECT_EQ(text(opGetProgramName, 0), "Init 4");
    // Typed "6" dB becomes (6 + 24) / 48 = 0.625 on the 0 to 1 scale.
    EXPECT_EQ(dispatch(opParamFromText, 0, 0, const_cast<char*>("6")), 1);
    EXPECT_EQ(plugin->getParamEntry(plugin, 0), 0.625f);
    EXPECT_EQ(text(opParamText, 0), "6.0");
    plugin->setParamEntry(plugin, 14, 1.0f);
    EXPECT_EQ(text(opParamText, 14), "Low P.");
}

TEST_F(Module, ProcessesThroughTheEntries) {
    const int n = 4096;
    std::vector<float> inL(n), inR(n), outL(n, 7.0f), outR(n, 7.0f);
    for (int i = 0; i < n; ++i)
        inL[i] = inR[i] = std::sin(2.0f * 3.14159265f * 1000.0f * i / 44100.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    // The outputs start at 7, so equality proves replace mode wrote every sample.
    plugin->replaceEntry(plugin, in, out, n);  // every band off: unchanged
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);

    // Band 2: +12 dB at 1 kHz raises a 1 kHz tone fourfold.
    plugin->setParamEntry(plugin, 6, 0.1f);
    // Frequency maps linearly over 20 to 20000 Hz. 1000 Hz gives 980 / 19980 ≈ 0.049.
    plugin->setParamEntry(plugin, 5, (1000.0f - 20.0f) / 19980.0f);
    // 0.75 × 48 − 24 = +12 dB, a factor of about 3.98.
    plugin->setParamEntry(plugin, 4, 0.75f);
    plugin->setParamEntry(plugin, 7, 1.0f);
    plugin->replaceEntry(plugin, in, out, n);
    float peak = 0;
    // Only the second half is measured, leaving the filter's start-up behind.
    for (int i = n / 2; i < n; ++i) peak = std::fmax(peak, std::fabs(outL[i]));
    EXPECT_NEAR(20.0 * std::log10(peak), 12.0, 0.1);

    std::vector<float> before = outL;
    // Accumulate adds a fresh filtered block onto `out`, which still holds the previous result, so
    // each measured sample roughly doubles.
    plugin->accumulateEntry(plugin, in, out, n);
    for (int i = n / 2; i < n; ++i) ASSERT_NEAR(outL[i], 2.0f * before[i], 1e-3f) << i;

    // With bypass on, the output must equal the input exactly even though band 2 is still enabled.
    plugin->setParamEntry(plugin, 16, 1.0f);  // bypass: bit exact
    plugin->replaceEntry(plugin, in, out, n);
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
}

}  // namespace
