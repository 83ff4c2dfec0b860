// Loading "reverb.fxb": every case of a bank file, from fixture files the tests write.
// The bytes go through the same reading and parsing the module uses beside its DLL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "bank_builder.h"
#include "bank_file.h"
#include "bank_parser.h"
#include "reverb_effect.h"
#include "reverb_test_support.h"

namespace {

// The values every factory program is expected to hold, all eight named "Hall".
const float factory[5] = {0.2f, 0.87f, 0.33f, 0.5f, 1.0f};

std::string fixturePath(const std::string& name) {
    // An empty TMPDIR counts as unset; then TEMP, then /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : (std::getenv("TEMP") ? std::getenv("TEMP") : "/tmp");
    return folder + "/quillon_" + name + ".fxb";
}

// Writes the fixture file, reads it back the way the module does, and applies it the way
// the constructor does: loadBank, then program 0.
void loadFixture(ReverbEffect& effect, const std::string& name, const std::vector<uint8_t>& bytes) {
    // A failed ASSERT here returns only from this helper; the calling test still goes on to its
    // checks.
    const std::string path = fixturePath(name);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // Empty bytes give a zero-length file, which is the "empty" case's input.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> read;
    ASSERT_TRUE(readBankBytes(in, read));
    std::fclose(in);
    // The file is removed before parsing, so a failing check further on leaves no fixture behind.
    std::remove(path.c_str());
    // Confirms the read path returns exactly what was written before the effect sees it.
    EXPECT_EQ(read, bytes);
    effect.loadBank(read.data(), read.size());
    effect.selectProgram(0);
}

void expectProgram(ReverbEffect& effect, int program, const std::string& name,
                   const float (&values)[5]) {
    effect.selectProgram(program);
    char text[80] = {};
    // Reads the name by index without relying on the current program, while the five values come
    // from the program just selected.
    effect.programNameAt(0, program, text);
    EXPECT_EQ(text, name) << "program " << program;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(effect.getParam(i), values[i]) << "program " << program << " value " << i;
}

void expectFactory(ReverbEffect& effect) {
    for (int p = 0; p < 8; ++p) expectProgram(effect, p, "Hall", factory);
    effect.selectProgram(0);
    // The double value of the float 1.2f, compared exactly.
    EXPECT_EQ(effect.leftChain.timeScale(), 1.2000000476837158);
    EXPECT_FLOAT_EQ(effect.leftChain.element(0).feedback.load(), 0.57f);
}

std::vector<float> valuesFor(int program) {
    // Values 0, 1 and 4 differ per program, so a program landing in the wrong slot shows; program
    // 3 gives about {0.3, 0.53, 0.25, 0.7, 0.45}.
    return {0.1f * program, 0.5f + 0.01f * program, 0.25f, 0.7f, 0.3f + 0.05f * program};
}

TEST(BankLoading, EightProgramsReplaceTheFactoryOnes) {
    BankBuilder bank(8);
    for (int p = 0; p < 8; ++p) bank.program("Room " + std::to_string(p + 1), valuesFor(p));
    ReverbEffect effect(nullptr);
    loadFixture(effect, "eight", bank.bytes());
    EXPECT_EQ(effect.currentProgram(), 0);
    EXPECT_EQ(programName(effect), "Room 1");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(effect.getParam(i), valuesFor(0)[i]);
    char text[80] = {};
    // The name query goes through dispatch with the index as its second argument and answers 1.
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 7, 0, text, 0), 1);
    EXPECT_STREQ(text, "Room 8");
    // Program 0 of the bank is audible: its duration 0.7 scales the elements by 1.4.
    EXPECT_EQ(effect.combBank.timeScale(), 2.0 * (static_cast<double>(0.7f) - 0.5) + 1.0);
    // Program 0's last value is 0.3, so this checks that the loaded program drives the wet gain
    // too.
    EXPECT_EQ(effect.wetGain.load(), 0.6f);
    effect.selectProgram(5);
    EXPECT_EQ(effect.getParam(0), valuesFor(5)[0]);
}

TEST(BankLoading, ShortBankKeepsTheRestOfTheFactoryPrograms) {
    BankBuilder bank(3);
    for (int p = 0; p < 3; ++p) bank.program("Plate", valuesFor(p));
    ReverbEffect effect(nullptr);
    loadFixture(effect, "three", bank.bytes());
    // Slots 3 to 7 keep their factory name and values.
    for (int p = 3; p < 8; ++p) expectProgram(effect, p, "Hall", factory);
    effect.selectProgram(2);
    EXPECT_EQ(effect.getParam(4), valuesFor(2)[4]);
}

TEST(BankLoading, SevenValuesSetTheChainsForEveryProgram) {
    BankBuilder bank(2);
    bank.program("Wide", {0.2f, 0.8f, 0.3f, 0.5f, 1.0f, 1.0f, 0.5f});
    bank.program("Other", valuesFor(1));
    ReverbEffect effect(nullptr);
    loadFixture(effect, "seven", bank.bytes());
    // Includes factory slot 5 and a return to 0: the sixth and seventh values set the chains for
    // the whole bank, and selecting another program never resets them.
    for (int p : {0, 1, 5, 0}) {
        effect.selectProgram(p);
        EXPECT_EQ(effect.leftChain.timeScale(), 2.0);
        EXPECT_EQ(effect.rightChain.element(1).feedback.load(), 0.475f);
        EXPECT_EQ(effect.getParam(5), 0.0f);  // not part of any program
    }
    // The last selection, program 0, restores that program's own second value.
    EXPECT_EQ(effect.getParam(1), 0.8f);
}

TEST(BankLoading, ValuesBeyondTheSeventhAreReadAndIgnored) {
    BankBuilder bank(2);
    // Ten values against seven used; the next entry still parses, so the parser steps past all
    // ten.
    bank.program("Many", {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.6f, 0.6f, 0.9f, 0.9f, 0.9f});
    bank.program("Next", valuesFor(3));
    ReverbEffect effect(nullptr);
    loadFixture(effect, "many", bank.bytes());
    expectProgram(effect, 0, "Many", {0.4f, 0.4f, 0.4f, 0.4f, 0.4f});
    expectProgram(
        effect, 1, "Next",
        {valuesFor(3)[0], valuesFor(3)[1], valuesFor(3)[2], valuesFor(3)[3], valuesFor(3)[4]});
}

TEST(BankLoading, NonsenseLeavesTheFactoryPrograms) {
    const std::vector<float> v = valuesFor(1);
    // Each case gets a fresh effect, so a failed load cannot hide behind state left by an earlier
    // case.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"three_bytes", {'C', 'c', 'n'}},
        {"wrong_code", BankBuilder(1, "FxBk", "RIFF").program("X", v).bytes()},
        {"single_program", BankBuilder(1, "FxCk").program("X", v).bytes()},
        {"kind_fxch", BankBuilder(1, "FxCh").program("X", v).bytes()},
        {"kind_fpch", BankBuilder(1, "FPCh").program("X", v).bytes()},
        {"kind_fbch", BankBuilder(1, "FBCh").program("X", v).bytes()},
        {"kind_other", BankBuilder(1, "abcd").program("X", v).bytes()},
        {"count_zero", BankBuilder(0).program("X", v).bytes()},
        {"count_negative", BankBuilder(-3).program("X", v).bytes()},
        {"cut_in_header", BankBuilder(1).program("X", v).cut(4 * 5 + 28 + 28 + 100)},
        {"cut_in_name", BankBuilder(1).program("X", v).cut(4 * 5 + 10)},
        {"cut_in_count", BankBuilder(1).program("X", v).cut(4 * 5 + 28 + 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReverbEffect effect(nullptr);
        loadFixture(effect, c.name, c.bytes);
        expectFactory(effect);
    }
}

TEST(BankLoading, MissingFileChangesNothing) {
    std::FILE* file = std::fopen(fixturePath("does_not_exist").c_str(), "rb");
    EXPECT_EQ(file, nullptr);
    ReverbEffect effect(nullptr);
    std::vector<uint8_t> bytes;
    // Without a module file to sit beside, reading fails and the vector stays empty.
    EXPECT_FALSE(readBankBesideModule(bytes));  // no module file in this build
    EXPECT_TRUE(bytes.empty());
    // A null pointer with zero length must be accepted and change nothing.
    effect.loadBank(nullptr, 0);
    expectFactory(effect);
}

TEST(BankLoading, CutValueStopsReadingAndKeepsWhatCameBefore) {
    BankBuilder bank(2);
    bank.program("First", valuesFor(1));
    bank.program("Second", {0.9f, 0.1f, 0.9f});
    ReverbEffect effect(nullptr);
    // Removing the last two bytes leaves the third value of "Second" incomplete.
    loadFixture(effect, "cut_value", bank.cut(2));
    expectProgram(
        effect, 0, "First",
        {valuesFor(1)[0], valuesFor(1)[1], valuesFor(1)[2], valuesFor(1)[3], valuesFor(1)[4]});
    // The second entry was selected and named; its values before the cut one were applied.
    expectProgram(effect, 1, "Second", {0.9f, 0.1f, factory[2], factory[3], factory[4]});
    // Program 2 keeps its factory name and values because the file ended inside program 1.
    expectProgram(effect, 2, "Hall", factory);
}

TEST(BankLoading, MoreThanEightEntriesApplyTheFirstEight) {
    BankBuilder bank(10);
    // Names P0 to P9; names P8 and P9 have no slot.
    for (int p = 0; p < 10; ++p) bank.program("P" + std::to_string(p), valuesFor(p % 8));
    ReverbEffect effect(nullptr);
    loadFixture(effect, "ten", bank.bytes());
    char text[80] = {};
    effect.programNameAt(0, 7, text);
    EXPECT_STREQ(text, "P7");
    effect.programNameAt(0, 0, text);
    EXPECT_STREQ(text, "P0");
}

TEST(BankLoading, NoValuesStillSelectsAndNames) {
    BankBuilder bank(2);
    // A declared count of zero or below reads no values but still selects and names the entry, and
    // the entry after it still parses.
    bank.program("Empty", {}, 0);
    bank.program("Negative", {}, -4);
    ReverbEffect effect(nullptr);
    loadFixture(effect, "no_values", bank.bytes());
    expectProgram(effect, 0, "Empty", factory);
    expectProgram(effect, 1, "Negative", factory);
}

TEST(BankLoading, HugeValueCountWithShortFileStopsAtTheEnd) {
    BankBuilder bank(2);
    // 0x7fffffff is the largest int32_t, far more values than the file holds.
    bank.program("Huge", {0.3f, 0.3f}, 0x7fffffff);
    bank.program("Never", valuesFor(2));
    ReverbEffect effect(nullptr);
    loadFixture(effect, "huge_count", bank.bytes());
    // All the "Never" entry's bytes were read as values of "Huge": the first seven apply.
    effect.selectProgram(0);
    EXPECT_EQ(programName(effect), "Huge");
    EXPECT_EQ(effect.getParam(0), 0.3f);
    expectProgram(effect, 1, "Hall", factory);
}

TEST(BankLoading, NameWithoutZeroByteIsAll28Bytes) {
    BankBuilder bank(1);
    // 40 characters; the builder writes only the first 28, with no zero byte.
    bank.program(std::string(40, 'N'), valuesFor(0));
    ReverbEffect effect(nullptr);
    loadFixture(effect, "long_name", bank.bytes());
    EXPECT_EQ(programName(effect), std::string(28, 'N'));
}

TEST(BankLoading, ValuesOutsideTheRangeAreStoredAndLimitedWhereApplied) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    BankBuilder bank(1);
    bank.program("Wild", {-2.0f, 1.5f, nan, inf, -inf, nan, inf});
    ReverbEffect effect(nullptr);
    loadFixture(effect, "wild", bank.bytes());
    // Raw values come back from getParam unchanged; the limits show only in what they control.
    EXPECT_EQ(effect.getParam(0), -2.0f);
    EXPECT_EQ(effect.getParam(1), 1.5f);
    EXPECT_TRUE(std::isnan(effect.getParam(2)));
    EXPECT_EQ(effect.getParam(3), inf);
    EXPECT_EQ(effect.preDelay.length(), 0);
    EXPECT_EQ(effect.combBank.element(0).feedback.load(), 1.0f);
    EXPECT_EQ(effect.combBank.element(0).damping.load(), 0.0f);
    // An infinite duration gives 2.0, the same as 2 * (1 - 0.5) + 1 at a duration of 1.
    EXPECT_EQ(effect.combBank.timeScale(), 2.0);
    EXPECT_EQ(effect.wetGain.load(), 0.0f);
    EXPECT_EQ(effect.leftChain.timeScale(), 0.125);
    // Raises the wet level from 0 so the output is audible before checking that every sample of
    // 30000 frames of noise stays finite.
    effect.setParam(4, 0.5f);
    const Stereo out = render(effect, noise(30000, 31), noise(30000, 32));
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
}

TEST(BankLoading, ReadingStopsAtTheFileLimit) {
    // A bank followed by junk up to beyond the limit: read as if the file ended there.
    BankBuilder bank(1);
    bank.program("Big", valuesFor(4));
    std::vector<uint8_t> bytes = bank.bytes();
    // Keeps the bank at the start and pads with 0xEE past the limit.
    bytes.resize(bankFileLimit + 1000, 0xEE);
    const std::string path = fixturePath("oversized");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> read;
    EXPECT_TRUE(readBankBytes(in, read));
    std::fclose(in);
    std::remove(path.c_str());
    // Reading succeeds but returns exactly bankFileLimit bytes, and the bank within them still
    // loads.
    EXPECT_EQ(read.size(), bankFileLimit);
    ReverbEffect effect(nullptr);
    effect.loadBank(read.data(), read.size());
    effect.selectProgram(0);
    EXPECT_EQ(programName(effect), "Big");
}

TEST(BankParser, ReadsNothingBeyondItsBytes) {
    BankBuilder bank(8);
    for (int p = 0; p < 8; ++p) bank.program("R", valuesFor(p));
    const std::vector<uint8_t> full = bank.bytes();
    // Every prefix parses to a consistent, shorter result (AddressSanitizer guards reads).
    int previous = 0;
    // Each prefix is copied into a buffer of its own size, so any read past the end falls outside
    // the allocation.
    for (size_t size = 0; size <= full.size(); ++size) {
        std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<long>(size));
        const ParsedBank parsed = parseBank(prefix.data(), prefix.size());
        // A longer prefix never yields fewer programs; ASSERT ends the test at the first prefix
        // that does.
        ASSERT_GE(parsed.programCount, previous);
        previous = parsed.programCount;
    }
    EXPECT_EQ(previous, 8);
    // The full bytes give program 7 all five of its values.
    EXPECT_EQ(parseBank(full.data(), full.size()).programs[7].valueCount, 5);
}

}  // namespace
