// The host-facing side: names, units, texts, typed entry, the quality type rule, the
// programs as live records, and the few requests Corvale answers itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor.h"
#include "eq_test_support.h"

namespace {

// Each text helper seeds its buffer with "untouched", so a request that writes nothing shows up as
// that word.
std::string nameOf(EqEffect& eq, int index) {
    char text[64] = "untouched";
    eq.dispatch(opParamName, index, 0, text, 0);
    return text;
}
std::string unitOf(EqEffect& eq, int index) {
    char text[64] = "untouched";
    eq.dispatch(opParamUnit, index, 0, text, 0);
    return text;
}
std::string textOf(EqEffect& eq, int index) {
    char text[64] = "untouched";
    eq.dispatch(opParamText, index, 0, text, 0);
    return text;
}
// Returns whether the dispatcher accepted the typed text. `const_cast` is needed only because the
// dispatcher takes a mutable pointer.
bool fromText(EqEffect& eq, int index, const char* typed) {
    return eq.dispatch(opParamFromText, index, 0, const_cast<char*>(typed), 0) != 0;
}
std::string programNameOf(EqEffect& eq) {
    char text[64] = "untouched";
    eq.dispatch(opGetProgramName, 0, 0, text, 0);
    return text;
}

// Index `i` names band i / 4 + 1 and kind i % 4. For example, 14 is "4 Quality".
TEST(Params, NamesAndUnits) {
    EqEffect eq(nullptr);
    const char* kinds[] = {"Gain", "Freq", "Quality", "Enable"};
    const char* units[] = {"dB", "Hz", "factor", ""};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(nameOf(eq, i), std::to_string(i / 4 + 1) + " " + kinds[i % 4]);
        EXPECT_EQ(unitOf(eq, i), units[i % 4]);
    }
    EXPECT_EQ(nameOf(eq, 5), "2 Freq");
    EXPECT_EQ(nameOf(eq, 14), "4 Quality");
    EXPECT_EQ(nameOf(eq, 16), "Bypass All");
    EXPECT_EQ(unitOf(eq, 16), "");
    // Out-of-range indices leave every text buffer as it was and read back as 0.
    for (int bad : {17, 100, -1}) {
        EXPECT_EQ(nameOf(eq, bad), "untouched");
        EXPECT_EQ(unitOf(eq, bad), "untouched");
        EXPECT_EQ(textOf(eq, bad), "untouched");
        EXPECT_EQ(eq.getParam(bad), 0.0f);
    }
}

TEST(Params, TextsAfterConstruction) {
    EqEffect eq(nullptr);
    // Construction shows band frequencies of 100, 800, 2000 and 12000. The outer bands' qualities
    // show their shelf names instead of numbers.
    const std::vector<std::string> want = {"0.0", "100",   "Low S.",  "Off",  "0.0", "800",
                                           "0.6", "Off",   "0.0",     "2000", "0.6", "Off",
                                           "0.0", "12000", "High S.", "Off",  "Off"};
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(textOf(eq, i), want[i]) << i;
}

TEST(Params, TextsFollowTheValues) {
    EqEffect eq(nullptr);
    struct Case {
        int index;
        float value;
        const char* text;
    } cases[] = {
        {0, 1.0f, "24.0"},    {0, 0.0f, "-24.0"},   {0, 0.51f, "0.0"},     {0, 0.52f, "1.0"},
        {1, 1.0f, "20000"},   {1, 0.0f, "20"},      {6, 0.5f, "18.0"},     {6, 0.0f, "0.3"},
        {14, 1.0f, "Low P."}, {2, 1.0f, "High P."}, {14, 0.0f, "High S."}, {10, 1.0f, "36.0"},
        {3, 0.51f, "On"},     {3, 0.5f, "Off"},     {16, 0.9f, "On"},      {16, 0.5f, "Off"},
    };
    // The cases run in order on one effect. Gain 0.51 is +0.48 dB and still shows "0.0", while
    // 0.52 is +0.96 dB and shows "1.0". Switches turn on only above 0.5.
    for (const Case& c : cases) {
        eq.setParam(c.index, c.value);
        EXPECT_EQ(textOf(eq, c.index), c.text) << c.index << " = " << c.value;
    }
}

// The outer bands change kind at the ends of the quality range; the text switches at
// x > 35.67 while the kind switches at q36 >= 35.67.
TEST(Params, QualityTypeRule) {
    // Quality is set at index 4 × band + 2. Only bands 0 and 3 change kind; 0.99 × 36 = 35.64
    // stays a peak, while 1.0 becomes a pass filter.
    EqEffect eq(nullptr);
    const float pass = 35.67f / 36.0f;
    struct Case {
        int band;
        float value;
        EqBandType type;
    } cases[] = {
        {0, 0.0f, bandLowShelf},  {0, 0.009f, bandLowShelf}, {0, 0.0092f, bandPeak},
        {0, 0.5f, bandPeak},      {0, 0.99f, bandPeak},      {0, 1.0f, bandHighPass},
        {3, 0.0f, bandHighShelf}, {3, 0.5f, bandPeak},       {3, 1.0f, bandLowPass},
        {1, 0.0f, bandPeak},      {1, 1.0f, bandPeak},       {2, 0.0f, bandPeak},
        {2, 1.0f, bandPeak},
    };
    for (const Case& c : cases) {
        eq.setParam(4 * c.band + 2, c.value);
        EXPECT_EQ(eq.bandType[c.band], c.type) << c.band << " " << c.value;
    }
    // At exactly 35.67 the band already filters while the text shows the number.
    float atLimit = pass;
    // Steps up one float at a time until 36 times the value, in double, reaches 35.67. That gives
    // the smallest setting that switches the kind.
    while (36.0 * static_cast<double>(atLimit) < static_cast<double>(35.67f))
        atLimit = std::nextafter(atLimit, 2.0f);
    eq.setParam(14, atLimit);
    EXPECT_EQ(eq.bandType[3], bandLowPass);
    // The text is checked only when the float product lands exactly on 35.67. There, the text's
    // strict comparison still shows the number.
    if (36.0f * atLimit == 35.67f) {
        EXPECT_EQ(textOf(eq, 14), "35.7");
    }
}

// 0.009166667 × 36 = 0.33. Both 0 and 0.005 are raised to it, and the raised value is what the
// program record holds.
TEST(Params, InnerBandsNeverStoreAQualityBelowTheFloor) {
    EqEffect eq(nullptr);
    eq.setParam(6, 0.0f);
    EXPECT_EQ(eq.getParam(6), 0.009166667f);
    EXPECT_EQ(textOf(eq, 6), "0.3");
    EXPECT_EQ(eq.programs[0].quality[1], 0.009166667f);
    eq.setParam(10, 0.005f);
    EXPECT_EQ(eq.getParam(10), 0.009166667f);
    eq.setParam(2, 0.0f);  // the outer bands keep 0: it selects the shelf
    EXPECT_EQ(eq.getParam(2), 0.0f);
}

TEST(Params, SwitchesStoreExactlyZeroOrOne) {
    EqEffect eq(nullptr);
    eq.setParam(3, 0.51f);
    EXPECT_EQ(eq.getParam(3), 1.0f);
    eq.setParam(3, 0.5f);
    EXPECT_EQ(eq.getParam(3), 0.0f);
    eq.setParam(16, 0.7f);
    EXPECT_EQ(eq.getParam(16), 1.0f);
}

// Typed texts go through the same clamping as set values. Frequency "5" is below 20 Hz and gives
// 0, quality "18" gives 18 / 36 = 0.5, and enable "0.5" is not above the switch point so it stays
// off. "nan" keeps the old value, a non-number reads as 0 dB (0.5), and "inf" clamps to 1. The
// bypass refuses typed text.
TEST(Params, TextEntry) {
    EqEffect eq(nullptr);
    EXPECT_TRUE(fromText(eq, 0, "6"));
    EXPECT_EQ(eq.getParam(0), 0.625f);
    // The band is redesigned at once: band 1 is a low shelf of +6 dB.
    eq.setParam(3, 1.0f);
    EXPECT_NE(eq.bandCoefficients(0).feedForward[0], 1.0f);
    EXPECT_TRUE(fromText(eq, 1, "5"));
    EXPECT_EQ(eq.getParam(1), 0.0f);
    EXPECT_TRUE(fromText(eq, 5, "1000"));
    EXPECT_EQ(textOf(eq, 5), "1000");
    EXPECT_TRUE(fromText(eq, 6, "18"));
    EXPECT_EQ(eq.getParam(6), 0.5f);
    EXPECT_TRUE(fromText(eq, 14, "36"));
    EXPECT_EQ(eq.bandType[3], bandLowPass);
    EXPECT_TRUE(fromText(eq, 7, "1"));
    EXPECT_EQ(eq.getParam(7), 1.0f);
    EXPECT_TRUE(fromText(eq, 7, "0.5"));
    EXPECT_EQ(eq.getParam(7), 0.0f);
    EXPECT_TRUE(fromText(eq, 4, "100"));  // limited to the range
    EXPECT_EQ(eq.getParam(4), 1.0f);
    EXPECT_TRUE(fromText(eq, 4, "-100"));
    EXPECT_EQ(eq.getParam(4), 0.0f);
    EXPECT_TRUE(fromText(eq, 8, "loud"));  // not a number reads as 0
    EXPECT_EQ(eq.getParam(8), 0.5f);
    EXPECT_TRUE(fromText(eq, 8, "nan"));  // keeps the value
    EXPECT_EQ(eq.getParam(8), 0.5f);
    EXPECT_TRUE(fromText(eq, 9, "inf"));
    EXPECT_EQ(eq.getParam(9), 1.0f);
    EXPECT_EQ(eq.dispatch(opParamFromText, 2, 0, nullptr, 0), 1);  // no text: nothing changes
    EXPECT_FALSE(fromText(eq, 16, "On"));
    EXPECT_EQ(eq.getParam(16), 0.0f);
}

// Every display text typed back gives the setting that shows it.
TEST(Params, DisplayTextsReadBack) {
    // Each setting is shown, moved away to 0.3, then typed back from its own text. The shown text
    // must come back unchanged.
    EqEffect eq(nullptr);
    struct Case {
        int index;
        float value;
    } cases[] = {{2, 1.0f}, {2, 0.0f},  {14, 1.0f}, {14, 0.0f}, {3, 1.0f},
                 {3, 0.0f}, {0, 0.75f}, {5, 0.05f}, {6, 0.5f}};
    for (const Case& c : cases) {
        eq.setParam(c.index, c.value);
        const std::string shown = textOf(eq, c.index);
        eq.setParam(c.index, 0.3f);
        EXPECT_TRUE(fromText(eq, c.index, shown.c_str()));
        EXPECT_EQ(textOf(eq, c.index), shown) << c.index;
    }
    EXPECT_TRUE(fromText(eq, 2, "High P."));
    EXPECT_EQ(eq.bandType[0], bandHighPass);
    EXPECT_FALSE(fromText(eq, 16, "1"));
    EXPECT_FALSE(fromText(eq, 17, "1"));
    EXPECT_FALSE(fromText(eq, -1, "1"));
    EXPECT_EQ(eq.getParam(16), 0.0f);
}

// A program named exactly "Init" is shown with its 1-based number, including after renaming it to
// "Init". Longer names keep their first 23 characters. Name-at-index uses the first argument and
// ignores the second; indices outside 0 to 15 return 0 and write nothing.
TEST(Programs, InitNamesCarryTheirNumber) {
    EqEffect eq(nullptr);
    EXPECT_EQ(programNameOf(eq), "Init 1");
    eq.dispatch(opSetProgram, 0, 3, nullptr, 0);
    EXPECT_EQ(programNameOf(eq), "Init 4");
    eq.dispatch(opSetProgramName, 0, 0, const_cast<char*>("Vocal Air"), 0);
    EXPECT_EQ(programNameOf(eq), "Vocal Air");
    eq.dispatch(opSetProgramName, 0, 0, const_cast<char*>("Init"), 0);
    EXPECT_EQ(programNameOf(eq), "Init 4");
    eq.dispatch(opSetProgramName, 0, 0, const_cast<char*>("A name far longer than the field holds"),
                0);
    EXPECT_EQ(programNameOf(eq), "A name far longer than ");
    char text[64] = "untouched";
    EXPECT_EQ(eq.dispatch(opProgramNameAt, 15, 7, text, 0), 1);
    EXPECT_STREQ(text, "Init 16");
    EXPECT_EQ(eq.dispatch(opProgramNameAt, 3, 0, text, 0), 1);
    EXPECT_STREQ(text, "A name far longer than ");
    std::strcpy(text, "untouched");
    EXPECT_EQ(eq.dispatch(opProgramNameAt, 16, 0, text, 0), 0);
    EXPECT_EQ(eq.dispatch(opProgramNameAt, -1, 0, text, 0), 0);
    EXPECT_STREQ(text, "untouched");
}

// Settings are written into the current program. Switching programs loads the other record and
// redesigns the bands, while the bypass keeps its own value. Program 16 and -3 are ignored,
// leaving program 0 current.
TEST(Programs, AreLiveRecordsOfTheSettings) {
    EqEffect eq(nullptr);
    eq.setParam(4, 0.8f);
    eq.setParam(7, 1.0f);
    eq.setParam(16, 1.0f);
    eq.dispatch(opSetProgram, 0, 1, nullptr, 0);
    EXPECT_EQ(eq.getParam(4), 0.5f);
    EXPECT_EQ(eq.getParam(7), 0.0f);
    EXPECT_EQ(eq.getParam(16), 1.0f);  // the bypass is not part of a program
    EXPECT_EQ(eq.bandCoefficients(1).feedForward[0], 1.0f);
    eq.dispatch(opSetProgram, 0, 0, nullptr, 0);
    EXPECT_EQ(eq.getParam(4), 0.8f);
    EXPECT_EQ(eq.getParam(7), 1.0f);
    EXPECT_EQ(eq.programs[0].gain[1], 0.8f);
    // ... and band 2 is designed again from the restored record.
    EXPECT_NE(eq.bandCoefficients(1).feedForward[0], 1.0f);
    eq.dispatch(opSetProgram, 0, 16, nullptr, 0);  // out of range: ignored
    eq.selectProgram(-3);
    EXPECT_EQ(eq.dispatch(opGetProgram, 0, 0, nullptr, 0), 0);
}

// The frequency defaults map to 100 Hz (20 + 19980 × 0.004004) and 12000 Hz (20 + 19980 × 0.5996).
TEST(Programs, FactoryValues) {
    EqEffect eq(nullptr);
    for (const EqProgram& p : eq.programs) {
        EXPECT_STREQ(p.name.c_str(), "Init");
        EXPECT_EQ(p.quality[0], 0.0f);
        EXPECT_EQ(p.quality[1], 0.015873f);
        EXPECT_EQ(p.freq[0], 0.0040040035f);
        EXPECT_EQ(p.freq[3], 0.59959936f);
        for (int b = 0; b < eqBandCount; ++b) {
            EXPECT_EQ(p.gain[b], 0.5f);
            EXPECT_EQ(p.enable[b], 0.0f);
        }
    }
    EXPECT_EQ(eq.bandType[0], bandLowShelf);
    EXPECT_EQ(eq.bandType[3], bandHighShelf);
}

// Without an editor, a wheel request returns 0. The effect-name request returns 0 and leaves the
// buffer untouched.
TEST(Effect, DescriptorAndOwnAnswers) {
    EqEffect eq(nullptr);
    EXPECT_EQ(eq.descriptor.pluginId, fourCharCode("TeE2"));
    EXPECT_EQ(eq.descriptor.inputCount, 2);
    EXPECT_EQ(eq.descriptor.outputCount, 2);
    EXPECT_EQ(eq.descriptor.programCount, 16);
    EXPECT_EQ(eq.descriptor.paramCount, 17);
    EXPECT_EQ(eq.descriptor.flags, flagBit3 | flagCanReplace);  // no editor yet
    EXPECT_EQ(eq.editor, nullptr);
    char text[64] = "";
    EXPECT_EQ(eq.dispatch(opVendorName, 0, 0, text, 0), 1);
    EXPECT_STREQ(text, "Halvorn");
    EXPECT_EQ(eq.dispatch(opExt35, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(eq.dispatch(opKeysWanted, 0, 0, nullptr, 0), 1);  // keysWanted false, inverted
    EXPECT_EQ(eq.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 1.0f), 0);
    EXPECT_EQ(eq.dispatch(opInterfaceVersion, 0, 0, nullptr, 0), 2300);
    std::strcpy(text, "untouched");
    EXPECT_EQ(eq.dispatch(opEffectName, 0, 0, text, 0), 0);
    EXPECT_STREQ(text, "untouched");
}

// An editor that records what the effect tells it.
class RecordingEditor : public Editor {
   public:
    // The editor records each change it is told about. It accepts the wheel only for positive
    // distances, so the dispatcher's answer follows that choice.
    explicit RecordingEditor(Effect* e) : Editor(e) {}
    void paramChanged(int32_t index, float value) override { changes.push_back({index, value}); }
    bool onWheel(float distance) override {
        wheel.push_back(distance);
        return distance > 0;
    }
    std::vector<std::pair<int32_t, float>> changes;
    std::vector<float> wheel;
};

// Constructing the editor with the effect attaches it. Changes reach it unfiltered: the pre-floor
// quality 0, the unsnapped bypass 0.9, and index 40, which is beyond every parameter. A wheel
// request with the wrong value returns 0 and never reaches the editor.
TEST(Effect, TellsAnAttachedEditorEveryChangeAsPassedIn) {
    EqEffect eq(nullptr);
    auto* editor = new RecordingEditor(&eq);  // owned by the effect from here on
    eq.setParam(6, 0.0f);
    eq.setParam(16, 0.9f);
    eq.setParam(40, 0.3f);
    fromText(eq, 1, "1000");
    ASSERT_EQ(editor->changes.size(), 4u);
    EXPECT_EQ(editor->changes[0], std::make_pair(6, 0.0f));  // not the raised value
    EXPECT_EQ(editor->changes[1], std::make_pair(16, 0.9f));
    EXPECT_EQ(editor->changes[2], std::make_pair(40, 0.3f));
    EXPECT_EQ(editor->changes[3].first, 1);
    EXPECT_EQ(eq.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 2.0f), 1);
    EXPECT_EQ(eq.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, -1.0f),
              0);
    EXPECT_EQ(eq.dispatch(opVendorRequest, wheelRequestIndex, 0, nullptr, 2.0f), 0);
    EXPECT_EQ(editor->wheel, (std::vector<float>{2.0f, -1.0f}));
    EXPECT_EQ(eq.dispatch(opKeysWanted, 0, 0, nullptr, 0), 1);  // a plain editor has no frame
}

}  // namespace
