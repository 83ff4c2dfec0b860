// Parameters, texts, typed entry, programs and the vendor answers of Lumbrel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "recording_editor.h"
#include "spread_fixture.h"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Prefills the buffer with 'x', so any part the opcode leaves unwritten shows as 'x' instead of
// leftover stack contents. It returns the buffer read as a C string.
std::string text(SpreadEffect& effect, int32_t opcode, int32_t index) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    effect.dispatch(opcode, index, 0, buffer, 0.0f);
    return buffer;
}

// Built without an editor factory, the flags lack flagHasEditor and editor is null. Width starts
// at 0.5, both switches at 0, and lastWidth at the same 0.5.
TEST(SpreadEffect, DescriptorIdentifiesLumbrel) {
    SpreadEffect effect(nullptr);
    EXPECT_EQ(effect.descriptor.pluginId, fourCharCode("lmbr"));
    EXPECT_EQ(effect.descriptor.programCount, 8);
    EXPECT_EQ(effect.descriptor.paramCount, 3);
    EXPECT_EQ(effect.descriptor.inputCount, 2);
    EXPECT_EQ(effect.descriptor.outputCount, 2);
    EXPECT_EQ(effect.descriptor.flags, flagBit3 | flagCanReplace);
    EXPECT_EQ(effect.editor, nullptr);
    EXPECT_EQ(effect.getParam(paramWidth), 0.5f);
    EXPECT_EQ(effect.getParam(paramInverse), 0.0f);
    EXPECT_EQ(effect.getParam(paramCenter), 0.0f);
    EXPECT_EQ(effect.lastWidth.load(), 0.5f);
    EXPECT_EQ(effect.dispatch(opInterfaceVersion, 0, 0, nullptr, 0.0f), 2200);
}

TEST(SpreadEffect, ConstructorBuildsTheEditorItIsGiven) {
    // The editor attaches itself while the constructor runs, so it hears nothing before
    // the effect is complete and is owned (and deleted) by the effect.
    SpreadEffect effect(nullptr,
                        [](SpreadEffect* owner) -> Editor* { return new RecordingEditor(owner); });
    ASSERT_NE(effect.editor, nullptr);
    EXPECT_EQ(effect.descriptor.flags, flagBit3 | flagCanReplace | flagHasEditor);
    auto* editor = static_cast<RecordingEditor*>(effect.editor);
    // No parameter change reached the editor while the effect was being built.
    EXPECT_TRUE(editor->changes.empty());
    // Once an editor exists, the wheel request with 2.0 answers 1 and the editor records the 2.0.
    EXPECT_EQ(effect.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 2.0f),
              1);
    EXPECT_EQ(editor->wheel, std::vector<float>{2.0f});
}

TEST(SpreadEffect, NamesAndUnits) {
    SpreadEffect effect(nullptr);
    const struct {
        int32_t index;
        const char* name;
        const char* unit;
    } rows[] = {
        {0, "Expander", "%"}, {1, "Inverse", ""}, {2, "Center", ""}, {3, "-", ""}, {-1, "-", ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(text(effect, opParamName, row.index), row.name);
        EXPECT_EQ(text(effect, opParamUnit, row.index), row.unit);
    }
    EXPECT_EQ(text(effect, opParamText, 3), "0");
    EXPECT_EQ(effect.getParam(3), 0.0f);
    EXPECT_EQ(effect.getParam(-1), 0.0f);
}

TEST(SpreadEffect, WidthTexts) {
    const struct {
        float value;
        const char* shown;
    } rows[] = {{0.5f, "Default"},  {0.50004f, "Default"}, {0.49996f, "Default"},
                {0.0f, "Mono"},     {0.00004f, "Mono"},    {1.0f, "Wide"},
                {0.99996f, "Wide"}, {0.75f, "50.00"},      {0.25f, "-50.00"},
                {0.625f, "25.00"},  {0.5001f, "0.02"},     {0.9999f, "99.98"}};
    for (const auto& row : rows) {
        SpreadEffect effect(nullptr);
        effect.setParam(paramWidth, row.value);
        EXPECT_EQ(text(effect, opParamText, paramWidth), row.shown) << row.value;
    }
}

// Non-finite widths are neutral, values outside 0..1 are limited: the audio, the
// program, getParam and the editor all see the width that is used.
TEST(SpreadEffect, BadWidthsBecomeUsableOnes) {
    const struct {
        float value, stored;
    } rows[] = {{nan, 0.5f}, {inf, 0.5f}, {-inf, 0.5f}, {1.5f, 1.0f}, {-3.0f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& row : rows) {
        SpreadEffect effect(nullptr);
        auto* editor = new RecordingEditor(&effect);
        // Setting 0.9 first makes every row, 0.3 included, a real change from the current value.
        effect.setParam(paramWidth, 0.9f);
        effect.setParam(paramWidth, row.value);
        EXPECT_EQ(effect.getParam(paramWidth), row.stored);
        // The limited value also lands in programs[0], the current program.
        EXPECT_EQ(effect.programs[0].width, row.stored);
        // The editor gets the limited value, unlike the switches, whose editor sees the value as
        // sent.
        EXPECT_EQ(editor->changes.back(), std::make_pair(int32_t{paramWidth}, row.stored));
    }
}

TEST_F(SpreadFixture, NaNWidthNeverReachesTheAudio) {
    makeSignal(128);
    // NaN and inf both become 0.5, the starting width, so no block ramps. The second block at 0.5
    // passes L and R through unchanged.
    effect.setParam(paramWidth, nan);
    replace();
    effect.setParam(paramWidth, inf);
    replace();
    for (size_t i = 0; i < inL.size(); ++i) {
        EXPECT_NEAR(out0[i], inL[i], 1e-6f);
        EXPECT_NEAR(out1[i], inR[i], 1e-6f);
    }
}

TEST(SpreadEffect, SwitchThresholds) {
    const struct {
        float value, stored;
        const char* shown;
    } rows[] = {{0.4999f, 0.0f, "No"}, {0.5f, 1.0f, "Yes"}, {1.0f, 1.0f, "Yes"}, {0.0f, 0.0f, "No"},
                {nan, 0.0f, "No"},     {inf, 1.0f, "Yes"},  {-inf, 0.0f, "No"}};
    for (int32_t index : {paramInverse, paramCenter}) {
        for (const auto& row : rows) {
            SpreadEffect effect(nullptr);
            auto* editor = new RecordingEditor(&effect);
            effect.setParam(index, row.value);
            EXPECT_EQ(effect.getParam(index), row.stored) << index << " " << row.value;
            EXPECT_EQ(text(effect, opParamText, index), row.shown);
            const SpreadProgram& program = effect.programs[0];
            EXPECT_EQ(index == paramInverse ? program.inverse : program.center, row.stored);
            // The editor hears the value as the host sent it.
            ASSERT_EQ(editor->changes.size(), 1u);
            EXPECT_EQ(editor->changes[0].first, index);
            // NaN never compares equal, so NaN rows check only the index the editor heard.
            if (!std::isnan(row.value)) {
                EXPECT_EQ(editor->changes[0].second, row.value);
            }
        }
    }
}

TEST(SpreadEffect, EditorHearsEveryIndex) {
    SpreadEffect effect(nullptr);
    auto* editor = new RecordingEditor(&effect);
    // setParam forwards even indexes outside 0..2 to the editor, while the stored width stays 0.5.
    effect.setParam(7, 0.25f);
    effect.setParam(-2, 0.5f);
    EXPECT_EQ(editor->changes, (std::vector<std::pair<int32_t, float>>{{7, 0.25f}, {-2, 0.5f}}));
    EXPECT_EQ(effect.getParam(paramWidth), 0.5f);
}

TEST(SpreadEffect, TextEntry) {
    const struct {
        int32_t index;
        const char* typed;
        float stored;
    } rows[] = {{0, "50", 0.75f},
                {0, "-250", 0.0f},
                {0, "300", 1.0f},
                {0, "not a number", 0.5f},
                {0, "-100", 0.0f},
                {0, "0", 0.5f},
                {0, "-50.0 %", 0.25f},
                {0, "nan", 0.5f},
                {0, "inf", 1.0f},
                {0, "", 0.5f},
                {1, "0.5", 1.0f},
                {1, "0.4999", 0.0f},
                {1, "7", 1.0f},
                {1, "on", 0.0f},
                {2, "1", 1.0f},
                {2, "0", 0.0f},
                {2, "nan", 0.0f},
                // The display words typed back set what they showed.
                {0, "Mono", 0.0f},
                {0, " wide ", 1.0f},
                {0, "Default", 0.5f},
                {0, "Monophonic", 0.5f},
                {1, "Yes", 1.0f},
                {1, "yes", 1.0f},
                {2, "no", 0.0f},
                {2, "Yes please", 0.0f}};
    for (const auto& row : rows) {
        SpreadEffect effect(nullptr);
        auto* editor = new RecordingEditor(&effect);
        // Program 3 becomes current, so the typed value must land in programs[3].
        effect.dispatch(opSetProgram, 0, 3, nullptr, 0.0f);
        // Start away from the expected value so every row shows a change.
        effect.setParam(row.index, row.index == 0 ? 0.9f : 1.0f - row.stored);
        editor->changes.clear();
        char typed[32];
        std::strcpy(typed, row.typed);
        EXPECT_EQ(effect.dispatch(opParamFromText, row.index, 0, typed, 0.0f), 1);
        EXPECT_EQ(effect.getParam(row.index), row.stored) << row.index << " '" << row.typed << "'";
        const SpreadProgram& program = effect.programs[3];
        const float inProgram = row.index == 0   ? program.width
                                : row.index == 1 ? program.inverse
                                                 : program.center;
        EXPECT_EQ(inProgram, row.stored);
        // Typed entry changes the stored parameter without notifying the editor, unlike setParam.
        EXPECT_TRUE(editor->changes.empty());
    }
}

TEST(SpreadEffect, TextEntryRefusesOtherIndexesAndIgnoresAMissingText) {
    SpreadEffect effect(nullptr);
    char typed[] = "75";
    // Typed text for an index outside 0..2 is refused with 0.
    EXPECT_EQ(effect.dispatch(opParamFromText, 3, 0, typed, 0.0f), 0);
    EXPECT_EQ(effect.dispatch(opParamFromText, -1, 0, typed, 0.0f), 0);
    effect.setParam(paramWidth, 0.8f);
    // A null text still answers 1 but leaves the width at 0.8.
    EXPECT_EQ(effect.dispatch(opParamFromText, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(effect.getParam(paramWidth), 0.8f);
}

TEST(SpreadEffect, ProgramNames) {
    SpreadEffect effect(nullptr);
    char name[64];
    for (int32_t i = 0; i < 8; ++i) {
        ASSERT_EQ(effect.dispatch(opProgramNameAt, i, 12, name, 0.0f), 1);
        // The eight programs are named "Init 1" to "Init 8".
        EXPECT_EQ(std::string(name), "Init " + std::to_string(i + 1));
    }
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 8, 0, name, 0.0f), 0);
    EXPECT_EQ(effect.dispatch(opProgramNameAt, -1, 0, name, 0.0f), 0);

    effect.dispatch(opSetProgram, 0, 2, nullptr, 0.0f);
    char init[] = "Init";
    effect.dispatch(opSetProgramName, 0, 0, init, 0.0f);
    EXPECT_EQ(text(effect, opGetProgramName, 0), "Init");
    effect.dispatch(opProgramNameAt, 2, 0, name, 0.0f);
    EXPECT_STREQ(name, "Init 3");

    effect.dispatch(opSetProgram, 0, 5, nullptr, 0.0f);
    char longName[] = "A very long program name that does not fit";
    effect.dispatch(opSetProgramName, 0, 0, longName, 0.0f);
    // A set program name is cut to its first 23 characters, both for the current name and by
    // index.
    EXPECT_EQ(text(effect, opGetProgramName, 0), std::string(longName, 23));
    effect.dispatch(opProgramNameAt, 5, 0, name, 0.0f);
    EXPECT_EQ(std::string(name), std::string(longName, 23));
}

TEST(SpreadEffect, SelectingAProgramReplaysItsParameters) {
    SpreadEffect effect(nullptr);
    auto* editor = new RecordingEditor(&effect);
    effect.setParam(paramWidth, 0.8f);
    effect.setParam(paramInverse, 1.0f);
    effect.setParam(paramCenter, 0.9f);
    // Program 4 is still fresh, so selecting it loads width 0.5 with both switches off.
    // opGetProgram then reports 4.
    effect.dispatch(opSetProgram, 0, 4, nullptr, 0.0f);
    EXPECT_EQ(effect.dispatch(opGetProgram, 0, 0, nullptr, 0.0f), 4);
    EXPECT_EQ(effect.getParam(paramWidth), 0.5f);
    EXPECT_EQ(effect.getParam(paramInverse), 0.0f);
    EXPECT_EQ(effect.getParam(paramCenter), 0.0f);
    editor->changes.clear();
    effect.dispatch(opSetProgram, 0, 0, nullptr, 0.0f);
    // Returning to program 0 replays its three stored values to the editor in index order. Center
    // was stored as 1, because 0.9 snapped up.
    EXPECT_EQ(editor->changes,
              (std::vector<std::pair<int32_t, float>>{{0, 0.8f}, {1, 1.0f}, {2, 1.0f}}));
    EXPECT_EQ(effect.getParam(paramWidth), 0.8f);
    EXPECT_EQ(effect.getParam(paramInverse), 1.0f);
    EXPECT_EQ(effect.getParam(paramCenter), 1.0f);
    // Out of range, even when called directly: nothing changes.
    editor->changes.clear();
    // Indexes 8 and -1 lie outside the eight programs, so the current program and the editor stay
    // untouched.
    effect.selectProgram(8);
    effect.selectProgram(-1);
    EXPECT_EQ(effect.currentProgram(), 0);
    EXPECT_TRUE(editor->changes.empty());
}

// The next block ramps from the old width to the selected program's.
TEST_F(SpreadFixture, ProgramChangeRampsAcrossTheNextBlock) {
    makeSignal(64);
    settle(1.0f, 0.0f, 0.0f);
    effect.dispatch(opSetProgram, 0, 1, nullptr, 0.0f);
    replace();
    // Frame 0 still uses the old width 1 (mid 0, side 2, level 0.5), so the left output is 2(L -
    // R).
    EXPECT_NEAR(out0[0], 2.0f * (inL[0] - inR[0]), 1e-6f);
    replace();
    // The second block runs at program 1's width 0.5 and passes the input through.
    for (size_t i = 0; i < inL.size(); ++i) EXPECT_NEAR(out0[i], inL[i], 1e-6f);
}

TEST_F(SpreadFixture, EveryFreshProgramLeavesTheSoundUnchanged) {
    makeSignal(64);
    // Each fresh program has width 0.5 and no switches. The previous width is also 0.5, so even
    // the first block after each selection equals its input.
    for (int32_t program = 0; program < 8; ++program) {
        effect.dispatch(opSetProgram, 0, program, nullptr, 0.0f);
        replace();
        for (size_t i = 0; i < inL.size(); ++i) {
            ASSERT_NEAR(out0[i], inL[i], 1e-6f) << program;
            ASSERT_NEAR(out1[i], inR[i], 1e-6f) << program;
        }
    }
}

TEST(SpreadEffect, VendorAndWheel) {
    SpreadEffect effect(nullptr);
    char vendor[32];
    EXPECT_EQ(effect.dispatch(opVendorName, 0, 0, vendor, 0.0f), 1);
    EXPECT_STREQ(vendor, "Halvorn");
    // The effect name opcode answers 0.
    EXPECT_EQ(effect.dispatch(opEffectName, 0, 0, vendor, 0.0f), 0);
    // Without an editor the wheel request has no taker.
    EXPECT_EQ(effect.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 1.0f),
              0);

    auto* editor = new RecordingEditor(&effect);
    EXPECT_EQ(effect.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 2.0f),
              1);
    // -1.0 also reaches the editor, though the request answers 0.
    EXPECT_EQ(
        effect.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, -1.0f), 0);
    // With index and value swapped, or value 0, the request answers 0 and the editor records
    // nothing.
    EXPECT_EQ(effect.dispatch(opVendorRequest, wheelRequestValue, wheelRequestIndex, nullptr, 3.0f),
              0);
    EXPECT_EQ(effect.dispatch(opVendorRequest, wheelRequestIndex, 0, nullptr, 3.0f), 0);
    EXPECT_EQ(editor->wheel, (std::vector<float>{2.0f, -1.0f}));
}

}  // namespace
