// The real module, as a host sees it: dist/Tamberlo.dll loaded with LoadLibrary, `main`
// called, and everything else done through the descriptor's entry functions and opcodes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "caller_float_state.h"
#include "descriptor.h"
#include "module_fixture.h"

namespace {

// Each test gets the module loaded fresh and works through `plugin`, `dispatch` and `text` from
// ModuleFixture.
class TamberloDll : public ModuleFixture {
   protected:
    TamberloDll() : ModuleFixture("Tamberlo.dll") {}
};

TEST_F(TamberloDll, ConstructionValues) {
    EXPECT_EQ(plugin->magic, fourCharCode("ZavP"));
    EXPECT_EQ(plugin->pluginId, fourCharCode("AEco"));
    EXPECT_EQ(plugin->programCount, 16);
    EXPECT_EQ(plugin->paramCount, 8);
    EXPECT_EQ(plugin->inputCount, 1);
    EXPECT_EQ(plugin->outputCount, 2);
    EXPECT_EQ(plugin->flags, flagBit3);
    EXPECT_EQ(plugin->floatInfo, 1.0f);
    EXPECT_EQ(plugin->info4, 1);
    // The descriptor must sit exactly descriptorOffsetInEffect bytes past the effect object it
    // points back to.
    EXPECT_EQ(reinterpret_cast<char*>(plugin) - static_cast<char*>(plugin->effect),
              descriptorOffsetInEffect);
    EXPECT_EQ(dispatch(opIdentify), fourCharCode("NvEf"));
    EXPECT_EQ(dispatch(opInterfaceVersion), 2200);
    EXPECT_EQ(dispatch(opGetProgram), 0);
    EXPECT_EQ(dispatch(opEditorOpen), 0);
    // The values come in parameter-index order (delay1, feedback1, link, delay2, feedback2,
    // balance2, volume L, volume R). This order is not the field order of EchoProgram.
    const float program0[8] = {0.5f, 0.5f, 0.0f, 0.25f, 0.0f, 1.0f, 0.75f, 0.75f};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(plugin->getParamEntry(plugin, i), program0[i]) << i;
    // Reading index 8, just past the table, gives 0.
    EXPECT_EQ(plugin->getParamEntry(plugin, 8), 0.0f);
    EXPECT_EQ(text(opVendorName, 0), "Halvorn");
    // The stored name "Init" is shown with the program's number counted from 1.
    EXPECT_EQ(text(opGetProgramName, 0), "Init 1");
}

TEST_F(TamberloDll, TextsThroughTheOpcodes) {
    const char* names[8] = {"Delay1",   "FeedBck1", "Link 1-2", "Delay2",
                            "FeedBck2", "Del2 Bal", "Volume L", "Volume R"};
    const char* units[8] = {"ms", "amount", "State", "ms", "amount", "Inp/Left", "dB", "dB"};
    // At 44100 Hz, delay 0.5 of the 65536-sample line is 32768 samples = 743.0386 ms, and 0.25 is
    // 16384 samples = 371.5193 ms. Volume 0.75 is 20·log10(0.75) = −2.4988 dB.
    const char* texts[8] = {"743.0386", "0.5000", "OFF",     "371.5193",
                            "0.0000",   "1.0000", "-2.4988", "-2.4988"};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(text(opParamName, i), names[i]);
        EXPECT_EQ(text(opParamUnit, i), units[i]);
        EXPECT_EQ(text(opParamText, i), texts[i]);
    }
    // An index outside the table writes nothing, so the buffer keeps the text the helper gave it.
    EXPECT_EQ(text(opParamText, 8), "untouched");

    plugin->setParamEntry(plugin, 2, 1.0f);
    // Linked, delay1 counts on the 131072-sample line: 0.5 of it is 65536 samples = 1486.077 ms.
    EXPECT_EQ(text(opParamText, 0), "1486.077");
    EXPECT_EQ(text(opParamText, 3), "LINKED");
    plugin->setParamEntry(plugin, 6, 0.0f);
    // A volume of 0 has no finite dB value and shows as minus infinity.
    EXPECT_EQ(text(opParamText, 6), "  -oo   ");

    char typed[16] = "500";
    plugin->setParamEntry(plugin, 2, 0.0f);
    // 500 ms at 44100 Hz is 22050 samples, and 22050 / 65536 = 0.336456298828125 exactly. Link is
    // set to 0 first so the entry counts on the unlinked line.
    EXPECT_EQ(dispatch(opParamFromText, 0, 0, typed), 1);
    EXPECT_EQ(plugin->getParamEntry(plugin, 0), 0.336456298828125f);
    char none[16] = "abc";
    // A text with no number still answers 1 but leaves the value as it was.
    EXPECT_EQ(dispatch(opParamFromText, 0, 0, none), 1);
    EXPECT_EQ(plugin->getParamEntry(plugin, 0), 0.336456298828125f);
    // The link switch refuses typed text and answers 0.
    EXPECT_EQ(dispatch(opParamFromText, 2, 0, typed), 0);
}

TEST_F(TamberloDll, DefaultImpulseResponseThroughTheAccumulatingEntry) {
    // 4093 does not divide 120000, so echoes fall across block edges and the last block is short.
    const int32_t total = 120000, block = 4093;
    std::vector<float> in(total, 0.0f), left(total, 0.0f), right(total, 0.0f);
    in[0] = 1.0f;
    dispatch(opSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(opBlockSize, 0, block);
    dispatch(opSuspendResume, 0, 1);
    for (int32_t done = 0; done < total; done += block) {
        float* input = in.data() + done;
        float* outputs[2] = {left.data() + done, right.data() + done};
        plugin->accumulateEntry(plugin, &input, outputs, std::min(block, total - done));
    }
    std::map<int32_t, float> leftFound, rightFound;
    for (int32_t i = 0; i < total; ++i) {
        if (left[i] != 0.0f) leftFound[i] = left[i];
        if (right[i] != 0.0f) rightFound[i] = right[i];
    }
    EXPECT_EQ(leftFound,
              (std::map<int32_t, float>{{32768, 0.75f}, {65536, 0.375f}, {98304, 0.1875f}}));
    // Right hears the impulse 16384 samples late, then each left echo again 16384 samples after
    // it, at that echo's level. Feedback2 of 0 adds no further repeats.
    EXPECT_EQ(rightFound, (std::map<int32_t, float>{
                              {16384, 0.75f}, {49152, 0.75f}, {81920, 0.375f}, {114688, 0.1875f}}));

    // The replacing entry does nothing: Tamberlo only adds.
    float* input = in.data();
    float* outputs[2] = {left.data(), right.data()};
    // After the replacing entry the buffers still hold the accumulated result (left[0] is still 0,
    // right[16384] still 0.75), so it wrote nothing.
    plugin->replaceEntry(plugin, &input, outputs, 100);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(right[16384], 0.75f);
}

// The echoes of a second of noise fade through the denormal range over the next two
// minutes: the module flushes them, and the host's floating-point state is its own after
// every call.
TEST_F(TamberloDll, TailsNeverTurnDenormalAndTheHostsFloatStateIsKept) {
    // 131 seconds in 512-frame blocks: one second of noise, then silence long enough for the
    // default tails to fall through the denormal range.
    const int32_t rate = 44100, block = 512;
    dispatch(opSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(opBlockSize, 0, block);
    dispatch(opSuspendResume, 0, 1);
    std::vector<float> in(block), left(block), right(block);
    uint32_t seed = 0x13579bdu;
    int64_t denormals = 0, stateChanges = 0;
    // For the whole loop, the calling thread's floating-point state is the unusual one.
    const CallerFloatState host(unusualCallerFloatState);
    for (int64_t at = 0; at < 131LL * rate; at += block) {
        for (float& x : in) {
            seed = seed * 1664525u + 1013904223u;
            // The same linear congruential step as in the in-process test gives noise in −1..1,
            // and only during the first second.
            x = at < rate ? static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f : 0.0f;
        }
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        float* input = in.data();
        float* outputs[2] = {left.data(), right.data()};
        const uint32_t before = CallerFloatState::now();
        plugin->accumulateEntry(plugin, &input, outputs, block);
        // A call counts as a change if the state read after it differs from the one read just
        // before it.
        if (CallerFloatState::now() != before) ++stateChanges;
        for (int32_t i = 0; i < block; ++i) denormals += isDenormal(left[i]) + isDenormal(right[i]);
    }
    EXPECT_EQ(stateChanges, 0);
    EXPECT_EQ(denormals, 0);
}

TEST(TamberloModule, RefusesAHostAnsweringVersionZero) {
    RecordingHost host;
    // The host is set to answer version 0; the module's create must then give no effect.
    host.versionAnswer = 0;
    LoadedModule module("Tamberlo.dll");
    ASSERT_NE(module.entry, nullptr);
    EXPECT_EQ(module.create(RecordingHost::callback), nullptr);
}

}  // namespace
