// The effect as a host sees it: identity, parameters, display texts, text entry,
// programs as live records, suspend clearing and bad input.
#include "echo_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "echo_test_support.h"
#include "module_entry.h"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Fills the buffer with 63 '#' and a terminator before the call, so an opcode that writes nothing
// returns exactly those 63 characters. NamesAndUnits compares against that.
std::string textOf(EchoEffect& effect, int32_t opcode, int32_t index) {
    char text[64];
    std::memset(text, '#', sizeof text);
    text[63] = 0;
    effect.dispatch(opcode, index, 0, text, 0.0f);
    return text;
}

std::string display(EchoEffect& effect, int32_t index) {
    return textOf(effect, opParamText, index);
}

// Copies the text into a writable 64-byte buffer, because dispatch takes a non-const pointer.
// Returns true only for an answer of 1.
bool enter(EchoEffect& effect, int32_t index, const char* typed) {
    char text[64];
    std::strcpy(text, typed);
    return effect.dispatch(opParamFromText, index, 0, text, 0.0f) == 1;
}

TEST(EchoEffect, ConstructionValues) {
    EchoEffect effect(nullptr);
    const PluginDescriptor& d = effect.descriptor;
    EXPECT_EQ(d.pluginId, fourCharCode("AEco"));
    EXPECT_EQ(d.programCount, 16);
    EXPECT_EQ(d.paramCount, 8);
    EXPECT_EQ(d.inputCount, 1);
    EXPECT_EQ(d.outputCount, 2);
    EXPECT_EQ(d.flags, flagBit3);
    EXPECT_EQ(effect.editor, nullptr);
    EXPECT_EQ(effect.dispatch(opInterfaceVersion, 0, 0, nullptr, 0.0f), 2200);
    const float program0[8] = {0.5f, 0.5f, 0.0f, 0.25f, 0.0f, 1.0f, 0.75f, 0.75f};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(effect.getParam(i), program0[i]) << i;
    // 0.5 × 65536 = 32768 and 0.25 × 65536 = 16384 samples, each truncated from the stored value.
    EXPECT_EQ(effect.params.delay1Samples(), 32768);
    EXPECT_EQ(effect.params.delay2Samples(), 16384);
    EXPECT_EQ(effect.engine.lineLength(), 65536);
    EXPECT_EQ(effect.engine.linkedLength(), 131072);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_STREQ(effect.programs[i].name.c_str(), "Init");
        EXPECT_EQ(effect.programs[i].balance2, 1.0f);
    }
    char vendor[16] = "";
    EXPECT_EQ(effect.dispatch(opVendorName, 0, 0, vendor, 0.0f), 1);
    EXPECT_STREQ(vendor, "Halvorn");
    // A null buffer for the vendor name is still answered with 1.
    EXPECT_EQ(effect.dispatch(opVendorName, 0, 0, nullptr, 0.0f), 1);
}

TEST(EchoEffect, NamesAndUnits) {
    EchoEffect effect(nullptr);
    const char* names[8] = {"Delay1",   "FeedBck1", "Link 1-2", "Delay2",
                            "FeedBck2", "Del2 Bal", "Volume L", "Volume R"};
    const char* units[8] = {"ms", "amount", "State", "ms", "amount", "Inp/Left", "dB", "dB"};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(textOf(effect, opParamName, i), names[i]);
        EXPECT_EQ(textOf(effect, opParamUnit, i), units[i]);
    }
    const std::string untouched(63, '#');
    // Negative, just-past-the-end, large and extreme indices all leave the buffer as textOf filled
    // it.
    for (int32_t i : {-1, 8, 1000, INT32_MIN}) {
        EXPECT_EQ(textOf(effect, opParamName, i), untouched);
        EXPECT_EQ(textOf(effect, opParamUnit, i), untouched);
        EXPECT_EQ(textOf(effect, opParamText, i), untouched);
    }
}

TEST(EchoEffect, DisplayTextsUnlinkedAndLinked) {
    EchoEffect effect(nullptr);
    const char* unlinked[8] = {"743.0386", "0.5000", "OFF",     "371.5193",
                               "0.0000",   "1.0000", "-2.4988", "-2.4988"};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(display(effect, i), unlinked[i]) << i;

    // 0.5 is the lowest link value that counts as linked; 0.49 below unlinks again.
    effect.setParam(paramLink, 0.5f);
    const char* linked[8] = {"1486.077", "0.5000", "LINKED",  "LINKED",
                             "LINKED",   "LINKED", "-2.4988", "LINKED"};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(display(effect, i), linked[i]) << i;

    effect.setParam(paramLink, 0.49f);
    EXPECT_EQ(display(effect, paramDelay2), "371.5193");
    EXPECT_EQ(display(effect, paramLink), "OFF");
}

TEST(EchoEffect, DisplayTextsOfEdgeValues) {
    EchoEffect effect(nullptr);
    struct Case {
        int32_t index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {paramVolumeLeft, 0.0f, "  -oo   "},  // minus infinity
        {paramVolumeRight, -0.5f, "  -oo   "},    {paramVolumeLeft, 1.0f, "0.0000"},
        {paramVolumeLeft, 0.000001f, "-120.000"},  // "%.4f" is one place too long: cut
        {paramFeedback1, 1234.5f, "1234.500"},     // values are shown as stored
        {paramFeedback1, nan, " Huge!  "},         // and what is no number as overflow
        {paramFeedback1, -inf, " Huge!  "},       {paramBalance2, inf, " Huge!  "},
        {paramVolumeLeft, nan, " Huge!  "},       {paramDelay1, 1.0f, "1486.077"},
        {paramDelay1, 0.0f, "1486.077"},  // heard a whole line later
        {paramDelay1, nan, "1486.077"},           {paramDelay2, 7.0f, "1486.077"},
    };
    for (const Case& c : cases) {
        effect.setParam(c.index, c.value);
        EXPECT_EQ(display(effect, c.index), c.text) << c.index << " " << c.value;
    }
}

TEST(EchoEffect, TextEntryConvertsAndClamps) {
    struct Case {
        int32_t index;
        bool linked;
        const char* text;
        float expected;
    };
    // Linked, 500 ms is 22050 / 131072 = 0.16822815. Delays and feedbacks are clamped to 0..1.
    // Leading blanks and trailing letters are skipped. Volumes convert from dB: −6 dB gives
    // 10^(−0.3) ≈ 0.50119, and +3 dB clamps to 1.
    const Case cases[] = {
        {paramDelay1, false, "500", 0.336456298828125f},
        {paramDelay1, true, "500", 0.1682281494140625f},
        {paramDelay1, false, "-20", 0.0f},
        {paramDelay1, false, "100000", 1.0f},
        {paramDelay2, false, "250", static_cast<float>(44100.0 * 250 / 65536000.0)},
        {paramFeedback1, false, "0.3", 0.3f},
        {paramFeedback1, false, "7", 1.0f},
        {paramFeedback2, false, "-1", 0.0f},
        {paramBalance2, false, "  0.25xyz", 0.25f},
        {paramVolumeLeft, false, "-6", static_cast<float>(std::pow(10.0, -6.0 / 20.0))},
        {paramVolumeLeft, false, "3", 1.0f},
        {paramVolumeRight, false, "-1e9", 0.0f},
        {paramFeedback1, false, "inf", 1.0f},
    };
    for (const Case& c : cases) {
        EchoEffect effect(nullptr);
        effect.setParam(paramLink, c.linked ? 1.0f : 0.0f);
        EXPECT_TRUE(enter(effect, c.index, c.text));
        EXPECT_FLOAT_EQ(effect.getParam(c.index), c.expected) << c.index << " " << c.text;
        // Each entry is written back into program 0, so its stored delay1 always equals the live
        // one.
        EXPECT_EQ(effect.programs[0].delay1, effect.getParam(paramDelay1));
    }
    EchoEffect effect(nullptr);
    ASSERT_TRUE(enter(effect, paramDelay1, "500"));
    EXPECT_EQ(effect.getParam(paramDelay1), 0.336456298828125f);
    // The stored value times 65536 gives back exactly the 22050 samples typed as 500 ms.
    EXPECT_EQ(effect.params.delay1Samples(), 22050);
    ASSERT_TRUE(enter(effect, paramVolumeLeft, "-6"));
    EXPECT_NEAR(effect.getParam(paramVolumeLeft), 0.50119, 1e-5);
}

// A display text typed back gives the same display: delays land on the whole sample
// they showed, not the one before it.
TEST(EchoEffect, DisplayTextsTypedBackShowTheSame) {
    for (float link : {0.0f, 1.0f}) {
        // Index 2 is left out because the link switch takes no text.
        for (int32_t index : {0, 1, 3, 4, 5, 6, 7}) {
            for (float value : {0.0f, 0.13f, 0.5f, 0.77f, 0.999f, 1.0f, 0.123456f}) {
                EchoEffect effect(nullptr);
                effect.setParam(paramLink, link);
                effect.setParam(index, value);
                std::string shown = display(effect, index);
                ASSERT_TRUE(enter(effect, index, shown.c_str()));
                EXPECT_EQ(display(effect, index), shown)
                    << "parameter " << index << " value " << value << " link " << link;
            }
        }
    }
}

// The frame at which an impulse first comes back on the left (line 1, or the linked line)
// or the right (line 2): the delay the current setting is heard at.
size_t heardDelay(EchoEffect& effect, int32_t index) {
    // Suspending clears the lines, so an earlier render leaves nothing behind. The impulse runs
    // linkedLength + 2 frames, long enough for even a full linked-line delay to come back. The
    // answer is 0 if nothing returns.
    effect.onSuspend();
    const Stereo out =
        render(effect, impulse(static_cast<size_t>(effect.engine.linkedLength()) + 2), {4096});
    const std::map<size_t, float> echoes = nonZero(index == paramDelay2 ? out.right : out.left);
    return echoes.empty() ? 0 : echoes.begin()->first;
}

// A delay shows as the delay that is heard: one of 0 samples sounds a whole line later,
// so it shows the whole line. Typed back, the text gives a setting heard the same.
TEST(EchoEffect, DelaysShowWhatIsHeardAndTypeBackToTheSameSound) {
    // 0, NaN and −0.5 count as a zero delay, heard a full line later. 1e-6 truncates to 0 samples.
    // 1.2 / (2 × length) gives 0.6 of a sample unlinked and 1.2 linked, which checks truncation
    // against the display. 7 clamps to the full line.
    const float values[] = {0.0f,  nan,  -0.5f, 1e-6f, 1.2f / (2 * moduleLineLength),
                            0.13f, 0.5f, 1.0f,  7.0f};
    struct Line {
        int32_t index;
        float link;
    } lines[] = {{paramDelay1, 0.0f}, {paramDelay1, 1.0f}, {paramDelay2, 0.0f}};
    // Rates far below and above the default change how many digits the ms text needs; it must
    // still fit 8 characters.
    for (float rate : {44100.0f, 1000.0f, 192000.0f}) {
        for (const Line& line : lines) {
            for (float value : values) {
                EchoEffect effect(nullptr);
                effect.dispatch(opSampleRate, 0, 0, nullptr, rate);
                effect.setParam(paramLink, line.link);
                // With feedback off and both volumes at 1, the first nonzero frame is the echo of
                // the impulse itself.
                effect.setParam(paramFeedback1, 0.0f);
                effect.setParam(paramBalance2, 0.0f);
                effect.setParam(paramVolumeLeft, 1.0f);
                effect.setParam(paramVolumeRight, 1.0f);
                effect.setParam(line.index, value);
                const std::string where = "parameter " + std::to_string(line.index) + " link " +
                                          std::to_string(line.link) + " value " +
                                          std::to_string(value) + " rate " + std::to_string(rate);
                const size_t heard = heardDelay(effect, line.index);
                char expected[16];
                // The expected text is the heard delay run through the effect's own ms formatter,
                // so display and sound must agree.
                effect.samplesToMsText(static_cast<float>(heard), expected);
                const std::string shown = display(effect, line.index);
                EXPECT_EQ(shown, expected) << where << ", heard " << heard;
                EXPECT_LE(shown.size(), 8u) << where;
                ASSERT_TRUE(enter(effect, line.index, shown.c_str()));
                // Typing the shown text back must give a setting heard at the very same frame.
                EXPECT_EQ(heardDelay(effect, line.index), heard) << where << ", typed " << shown;
            }
        }
    }
}

TEST(EchoEffect, TextEntryThatChangesNothing) {
    EchoEffect effect(nullptr);
    // No number, a NaN, and a null text: nothing changes, the answer stays "supported".
    for (const char* typed : {"", "abc", "ms", "nan", "-"}) {
        for (int32_t i : {0, 1, 3, 4, 5, 6, 7}) {
            float before = effect.getParam(i);
            EXPECT_TRUE(enter(effect, i, typed)) << typed;
            EXPECT_EQ(effect.getParam(i), before) << i << " '" << typed << "'";
        }
    }
    EXPECT_EQ(effect.dispatch(opParamFromText, paramDelay1, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(effect.getParam(paramDelay1), 0.5f);
    // The link switch takes no text, nor do unknown indices.
    EXPECT_FALSE(enter(effect, paramLink, "1"));
    EXPECT_EQ(effect.getParam(paramLink), 0.0f);
    for (int32_t i : {-1, 8, 99}) EXPECT_FALSE(enter(effect, i, "1"));
    // Line 2's parameters ignore text while linked.
    effect.setParam(paramLink, 1.0f);
    for (int32_t i : {3, 4, 5, 7}) {
        float before = effect.getParam(i);
        EXPECT_TRUE(enter(effect, i, "0.01"));
        EXPECT_EQ(effect.getParam(i), before) << i;
    }
    // A sample rate of nonsense is refused, so milliseconds still convert at the old rate.
    effect.setParam(paramLink, 0.0f);
    // At 44100 Hz, 100 ms is 4410 samples. The result is kept to compare with the entry made after
    // the NaN rate.
    EXPECT_TRUE(enter(effect, paramDelay1, "100"));
    float at44100 = effect.getParam(paramDelay1);
    effect.setParam(paramDelay1, 0.5f);
    // The NaN rate is refused, so the 44100 Hz set before stays in force.
    effect.dispatch(opSampleRate, 0, 0, nullptr, nan);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_TRUE(enter(effect, paramDelay1, "100"));
    EXPECT_EQ(effect.getParam(paramDelay1), at44100);
}

TEST(EchoEffect, ProgramsAreLiveRecords) {
    EchoEffect effect(nullptr);
    // After selecting program 3, every setParam is written into programs[3] only; program 0 keeps
    // its 0 feedback2.
    effect.dispatch(opSetProgram, 0, 3, nullptr, 0.0f);
    EXPECT_EQ(effect.dispatch(opGetProgram, 0, 0, nullptr, 0.0f), 3);
    effect.setParam(paramFeedback2, 0.125f);
    effect.setParam(paramLink, 1.0f);
    EXPECT_EQ(effect.programs[3].feedback2, 0.125f);
    EXPECT_EQ(effect.programs[3].link, 1.0f);
    EXPECT_EQ(effect.programs[0].feedback2, 0.0f);

    // Switching programs loads the stored values, link included, so the linked state follows the
    // program.
    effect.dispatch(opSetProgram, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(effect.getParam(paramFeedback2), 0.0f);
    EXPECT_FALSE(effect.params.linked());
    effect.dispatch(opSetProgram, 0, 3, nullptr, 0.0f);
    EXPECT_EQ(effect.getParam(paramFeedback2), 0.125f);
    EXPECT_TRUE(effect.params.linked());

    // Out-of-range program numbers change nothing.
    for (int32_t n : {16, -1, 1000}) effect.dispatch(opSetProgram, 0, n, nullptr, 0.0f);
    // selectProgram ignores numbers outside 0..15 just as the opcode does.
    effect.selectProgram(-5);
    effect.selectProgram(16);
    EXPECT_EQ(effect.currentProgram(), 3);
}

TEST(EchoEffect, ProgramNames) {
    EchoEffect effect(nullptr);
    effect.dispatch(opSetProgram, 0, 3, nullptr, 0.0f);
    // Program 3 is shown as "Init 4" because numbers are shown from 1.
    EXPECT_EQ(textOf(effect, opGetProgramName, 0), "Init 4");
    char name[64] = "Slapback";
    effect.dispatch(opSetProgramName, 0, 0, name, 0.0f);
    EXPECT_EQ(textOf(effect, opGetProgramName, 0), "Slapback");
    EXPECT_STREQ(name, "Slapback");  // the host's text is left as it was

    // The program number travels in index; value is ignored.
    char text[64];
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 0, 3, text, 0.0f), 1);
    EXPECT_STREQ(text, "Init 1");
    // Program 15 is the last one and is shown as "Init 16".
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 15, 3, text, 0.0f), 1);
    EXPECT_STREQ(text, "Init 16");
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 3, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "Slapback");
    // 16 and −1 are outside the 16 programs and are answered with 0.
    for (int32_t n : {16, -1}) EXPECT_EQ(effect.dispatch(opProgramNameAt, n, 0, text, 0.0f), 0);

    // At most 23 characters are stored; "Init " with more is not the default name.
    char longName[64] = "abcdefghijklmnopqrstuvwxyz0123";
    effect.dispatch(opSetProgramName, 0, 0, longName, 0.0f);
    // The 30-character name is cut to its first 23 characters.
    EXPECT_EQ(textOf(effect, opGetProgramName, 0), "abcdefghijklmnopqrstuvw");
    char init[] = "Init";
    // A name of just "Init" counts as the default again and shows with its number.
    effect.dispatch(opSetProgramName, 0, 0, init, 0.0f);
    EXPECT_EQ(textOf(effect, opGetProgramName, 0), "Init 4");
    // A null name and a null reading buffer are both passed over, and the name stays as it was.
    effect.dispatch(opSetProgramName, 0, 0, nullptr, 0.0f);
    effect.dispatch(opGetProgramName, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(textOf(effect, opGetProgramName, 0), "Init 4");
}

TEST(EchoEffect, SuspendClearsTheDelayMemoryAndProgramChangesDoNot) {
    EchoEffect effect(nullptr);
    // 100 / 65536 of the 65536-sample line is a delay of exactly 100 samples.
    effect.setParam(paramDelay1, 100.0f / 65536.0f);
    effect.setParam(paramDelay2, 100.0f / 65536.0f);
    std::vector<float> signal(50, 1.0f);
    render(effect, signal, {50});

    // A program change keeps what the lines hold: the echo of the first 50 frames comes.
    effect.dispatch(opSetProgram, 0, 1, nullptr, 0.0f);
    // Program 1 starts from the defaults, so both delays are set back to 100 samples.
    effect.setParam(paramDelay1, 100.0f / 65536.0f);
    effect.setParam(paramDelay2, 100.0f / 65536.0f);
    Stereo kept = render(effect, std::vector<float>(100, 0.0f), {100});
    // The 50 input frames left in the lines come back 100 frames after they went in, that is from
    // frame 50 of this render. Each is 1.0 at volume 0.75.
    EXPECT_EQ(kept.left[50], 0.75f);
    EXPECT_EQ(kept.right[50], 0.75f);

    EchoEffect other(nullptr);
    other.setParam(paramDelay1, 100.0f / 65536.0f);
    render(other, signal, {50});
    // Suspend answers 0. After the resume, all 131072 samples of the linked line are zero.
    EXPECT_EQ(other.dispatch(opSuspendResume, 0, 0, nullptr, 0.0f), 0);
    other.dispatch(opSuspendResume, 0, 1, nullptr, 0.0f);
    for (int32_t i = 0; i < 131072; ++i) ASSERT_EQ(other.delayMemory[i], 0.0f) << i;
    // 70000 silent frames cover a whole line, so any echo left in the memory would sound.
    Stereo silent = render(other, std::vector<float>(70000, 0.0f), {4096});
    EXPECT_TRUE(nonZero(silent.left).empty());
    EXPECT_TRUE(nonZero(silent.right).empty());
}

// Lines of another length than the module's: delays count in that length, and a delay
// typed in milliseconds is heard and shown as typed wherever the line holds it.
TEST(EchoEffect, LinesOfAnyUsableLength) {
    struct Case {
        int32_t length;
        float rate;
        float link;
        int32_t index;
        const char* typed;
        size_t heard;
        const char* shown;
    };
    // At 96000 Hz on a 262144-sample line: 1000 ms is 96000 samples and 1486 ms is 142656. Linked,
    // 2972 ms is 285312 samples of the 524288-sample line. 9000 ms is 864000 samples, which clamps
    // to the full 262144 = 2730.667 ms. On a 1024-sample line at 44100 Hz, 10 ms is 441 samples,
    // and a linked 0 is the full 2048 = 46.4399 ms.
    const Case cases[] = {
        {1 << 18, 96000.0f, 0.0f, paramDelay1, "1000", 96000, "1000.000"},
        {1 << 18, 96000.0f, 0.0f, paramDelay2, "1486", 142656, "1486.000"},
        {1 << 18, 96000.0f, 1.0f, paramDelay1, "2972", 285312, "2972.000"},
        {1 << 18, 96000.0f, 0.0f, paramDelay1, "9000", 1 << 18, "2730.667"},  // a full line
        {1 << 10, 44100.0f, 0.0f, paramDelay1, "10", 441, "10.0000"},
        {1 << 10, 44100.0f, 1.0f, paramDelay1, "0", 2048, "46.4399"},  // 0: a full line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " " + c.typed);
        // The third argument sets the line length; the linked line is twice it.
        EchoEffect effect(nullptr, systemAllocator, c.length);
        ASSERT_FALSE(constructionFailed);
        EXPECT_EQ(effect.engine.lineLength(), c.length);
        effect.dispatch(opSampleRate, 0, 0, nullptr, c.rate);
        effect.setParam(paramLink, c.link);
        effect.setParam(paramFeedback1, 0.0f);
        effect.setParam(paramFeedback2, 0.0f);
        effect.setParam(paramBalance2, 0.0f);
        ASSERT_TRUE(enter(effect, c.index, c.typed));
        EXPECT_EQ(heardDelay(effect, c.index), c.heard);
        EXPECT_EQ(display(effect, c.index), c.shown);
    }
}

TEST(EchoEffect, UnusableLineLengthsFailConstruction) {
    // Each length tried is zero or negative, not a power of two, below 1024 or above 1 << 22.
    for (int32_t length : {0, -65536, 1000, 512, 65537, 1 << 23, INT32_MAX}) {
        SCOPED_TRACE(length);
        // constructionFailed is a shared flag, so it is cleared before each case and again after
        // it.
        constructionFailed = false;
        {
            EchoEffect effect(nullptr, systemAllocator, length);
            EXPECT_TRUE(constructionFailed);
            EXPECT_EQ(effect.delayMemory, nullptr);
            Stereo out = render(effect, impulse(100), {100});  // harmless all the same
            EXPECT_TRUE(nonZero(out.left).empty());
        }
        constructionFailed = false;
    }
}

TEST(EchoEffect, LineLengthHoldingASpan) {
    // A span is rounded up to a power of two of at least 1024: 65536.5 needs 131072. A span above
    // 4194304, or NaN, gives 0.
    EXPECT_EQ(lineLengthHolding(1.0), 1024);
    EXPECT_EQ(lineLengthHolding(65536.0), 65536);
    EXPECT_EQ(lineLengthHolding(65536.5), 131072);
    EXPECT_EQ(lineLengthHolding(4194304.0), 4194304);
    EXPECT_EQ(lineLengthHolding(4194305.0), 0);
    EXPECT_EQ(lineLengthHolding(std::nan("")), 0);
    for (int32_t shift = 10; shift <= 22; ++shift)
        EXPECT_TRUE(isUsableLineLength(lineLengthHolding(std::ldexp(1.0, shift) - 1.0)));
}

// Whatever values a host throws at the parameters, they are stored as given (the host
// reads back what it set), the read positions stay in their lines (ASan would catch a
// stray read) and no NaN or infinity reaches the outputs.
TEST(EchoEffect, BadParameterValuesNeverReachTheAudio) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float cases[] = {nan, -nan, inf, -inf, 1e30f, -1e30f, 2.0f, -0.5f, denormal, 1.0f, 0.0f};
    // NaN never equals itself, so two NaNs must count as the same value here.
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    for (const float value : cases) {
        EchoEffect effect(nullptr);
        // All eight parameters take the value, link included, before the rounds below set link
        // themselves.
        for (int32_t i = 0; i < 8; ++i) effect.setParam(i, value);
        for (int32_t i = 0; i < 8; ++i) EXPECT_TRUE(same(effect.getParam(i), value)) << value;
        EXPECT_TRUE(same(effect.programs[0].feedback2, value)) << value;
        std::vector<float> signal(3000);
        for (size_t i = 0; i < signal.size(); ++i) signal[i] = (i % 2) ? 1.0f : -1.0f;
        for (int round = 0; round < 2; ++round) {
            effect.setParam(paramLink, round ? 1.0f : 0.0f);
            // Blocks of uneven sizes move the read positions through every part of the lines.
            Stereo out = render(effect, signal, {1, 500, 7});
            for (size_t i = 0; i < signal.size(); ++i) {
                ASSERT_TRUE(std::isfinite(out.left[i])) << value << " frame " << i;
                ASSERT_TRUE(std::isfinite(out.right[i])) << value << " frame " << i;
            }
        }
        // Whatever was stored, including NaN and huge values, each display text fits 8 characters.
        for (int32_t i = 0; i < 8; ++i) EXPECT_LE(display(effect, i).size(), 8u) << i;
    }
}

TEST(EchoEffect, NonFiniteDelaysCountAsZero) {
    EchoEffect effect(nullptr);
    effect.setParam(paramFeedback1, 0.0f);
    effect.setParam(paramVolumeRight, 0.0f);
    // NaN counts as a zero delay, heard a full line later: one echo at 65536 at volume 0.75, with
    // feedback off so it does not repeat.
    effect.setParam(paramDelay1, nan);
    Stereo out = render(effect, impulse(70000), {999});
    EXPECT_EQ(nonZero(out.left), (std::map<size_t, float>{{65536, 0.75f}}));
}

TEST(EchoEffect, IndicesOutsideTheTableAreIgnored) {
    EchoEffect effect(nullptr);
    for (int32_t i : {-1, 8, 100000, INT32_MIN, INT32_MAX}) {
        // Setting an index outside the table must not reach program 0, which is then compared byte
        // for byte with the defaults.
        effect.setParam(i, 0.9f);
        EXPECT_EQ(effect.getParam(i), 0.0f);
    }
    EchoProgram defaults;
    setProgramDefaults(defaults);
    EXPECT_EQ(std::memcmp(&effect.programs[0], &defaults, sizeof defaults), 0);
}

TEST(EchoEffect, FloatFormatter) {
    EchoEffect effect(nullptr);
    struct Case {
        float value;
        const char* text;
    };
    // Every text is 8 characters or fewer: four decimals below 1000, fewer as the whole part
    // grows, none at 12345678. 1e9 and infinity do not fit and show as overflow.
    const Case cases[] = {{0.0f, "0.0000"},       {0.5f, "0.5000"},          {999.9f, "999.9000"},
                          {1000.0f, "1000.000"},  {9999.999f, "9999.999"},   {-2.5f, "-2.5000"},
                          {12345.5f, "12345.50"}, {12345678.0f, "12345678"}, {1e9f, " Huge!  "},
                          {-123.25f, "-123.250"}, {inf, " Huge!  "}};
    for (const Case& c : cases) {
        char text[32];
        effect.floatToText(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    char text[32];
    // 44100 samples at the default 44100 Hz is exactly 1000 ms.
    effect.samplesToMsText(44100.0f, text);
    EXPECT_STREQ(text, "1000.000");
}

}  // namespace
