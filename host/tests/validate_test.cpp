// The validator against plug-ins broken on purpose: each fault is caught and reported by
// the check's name, a crash included, and a sound plug-in passes.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// The default options give each randomised check 0.2 seconds; options passed here replace the
// default entirely, so a caller adding --strict must also repeat --seconds.
RunResult validate(const std::string& plugin, const std::string& options = "--seconds 0.2") {
    return runPlughost("validate " + quotedArg(testPluginFile(plugin)) + " " + options);
}

// PassThrough.dll is the control: exit code 0, no FAIL anywhere, " 0 failed" in the summary, and
// each listed check's row reading pass, so a skipped check does not count.
TEST(ValidateTest, ASoundPluginPassesEveryCheck) {
    RunResult result = validate("PassThrough.dll");
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    EXPECT_EQ(result.output.find("FAIL"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(" 0 failed"), std::string::npos) << result.output;
    // The spaces around " pass " hold the match to a whole word, so a reason text merely
    // containing those letters is not taken for the result.
    for (const char* check : {"descriptor", "lifecycle.instances", "opcodes.sweep", "params.values",
                              "params.text-entry", "process.block-sizes", "process.special-inputs",
                              "threads", "editor"})
        EXPECT_NE(rowOf(result, check).find(" pass "), std::string::npos) << check << "\n"
                                                                          << result.output;
}

TEST(ValidateTest, CatchesEachFaultByName) {
    struct Case {
        const char* plugin;
        const char* check;
        const char* reason;
    };
    // Each case names a module with one planted fault, the check that must catch it and a fragment
    // of the reason it must give. A module appears twice when two checks see its fault; the "load"
    // cases are faults met before any check runs: a null answer from main, a wrong magic value and
    // a crash inside main.
    const Case cases[] = {
        {"TextOverrun.dll", "opcodes.texts", "wrote past the end of a 64-byte text buffer"},
        {"TextOverrun.dll", "opcodes.sweep", "wrote past the end"},
        {"NanOutput.dll", "process.block-sizes", "non-finite sample"},
        {"NanOutput.dll", "process.special-inputs", "non-finite sample"},
        {"ZeroBlockCrash.dll", "process.block-sizes", "crashed: access violation"},
        {"BadTextEntry.dll", "params.text-entry", "entering its display"},
        {"EchoesAutomation.dll", "params.values", "sent back as hostAutomate"},
        {"NullMain.dll", "load", "answered null"},
        {"BadMagic.dll", "load", "wrong magic"},
        {"MainCrash.dll", "load", "crashed: access violation"},
    };
    // The plug-in and check names lead every failure message, so the failing case can be told
    // apart within the loop.
    for (const Case& c : cases) {
        RunResult result = validate(c.plugin);
        EXPECT_EQ(result.exitCode, 1u) << c.plugin << "\n" << result.output;
        std::string row = rowOf(result, c.check);
        EXPECT_NE(row.find(" FAIL "), std::string::npos) << c.plugin << " " << c.check << "\n"
                                                         << result.output;
        EXPECT_NE(row.find(c.reason), std::string::npos) << c.plugin << " " << c.check << "\n"
                                                         << result.output;
    }
}

TEST(ValidateTest, GoesOnAfterACrashAndFaultsStayWithTheirChecks) {
    RunResult result = validate("ZeroBlockCrash.dll");
    // The checks after the crashing one still ran in a fresh process, and passed: the
    // fault is only in zero-length blocks.
    for (const char* check : {"process.sample-rates", "process.in-place", "threads", "editor"})
        EXPECT_NE(rowOf(result, check).find(" pass "), std::string::npos) << check << "\n"
                                                                          << result.output;
    // Exactly one failure in the summary shows the crash was charged to the check it happened in
    // and to no other.
    EXPECT_NE(result.output.find(" 1 failed"), std::string::npos) << result.output;
    // TextOverrun.dll's fault is in its texts, so its processing check must still pass: a fault
    // stays with the check that exposes it.
    RunResult overrun = validate("TextOverrun.dll");
    EXPECT_NE(rowOf(overrun, "process.block-sizes").find(" pass "), std::string::npos)
        << overrun.output;
}

TEST(ValidateTest, StrictTurnsNotesIntoFailures) {
    // Names longer than the classic eight characters are worth a note, not a failure...
    RunResult relaxed = validate("LongNames.dll", "--seconds 0.1");
    EXPECT_EQ(relaxed.exitCode, 0u) << relaxed.output;
    // Without --strict the note appears in the row's text while the exit code stays 0.
    EXPECT_NE(rowOf(relaxed, "opcodes.texts").find("longer than 8 characters"), std::string::npos)
        << relaxed.output;
    // ...unless the validator is asked to be strict.
    RunResult strict = validate("LongNames.dll", "--seconds 0.1 --strict");
    // Under --strict the same note fails the check and the run, and its reason carries the
    // "--strict: " prefix, so a promoted note can be told from an ordinary failure.
    EXPECT_EQ(strict.exitCode, 1u) << strict.output;
    EXPECT_NE(rowOf(strict, "opcodes.texts").find(" FAIL "), std::string::npos) << strict.output;
    EXPECT_NE(rowOf(strict, "opcodes.texts").find("--strict: "), std::string::npos)
        << strict.output;
}

TEST(ValidateTest, UsageMistakesAreUsageErrors) {
    RunResult bad =
        runPlughost("validate " + quotedArg(testPluginFile("PassThrough.dll")) + " --seed -3");
    // Exit code 2 separates usage mistakes, here a seed below its minimum of 0, from validation
    // failures.
    EXPECT_EQ(bad.exitCode, 2u);
    EXPECT_NE(bad.output.find("--seed must be between"), std::string::npos) << bad.output;
    RunResult none = runPlughost("validate");
    EXPECT_EQ(none.exitCode, 2u);
    EXPECT_NE(none.output.find("validate needs a plug-in"), std::string::npos) << none.output;
    RunResult missing = runPlughost("validate " + quotedArg(testPluginFile("Missing.dll")));
    // A plug-in path that does not exist is no usage error but a failed load row, with exit code
    // 1.
    EXPECT_EQ(missing.exitCode, 1u);
    EXPECT_NE(rowOf(missing, "load").find("cannot find plug-in"), std::string::npos)
        << missing.output;
}

}  // namespace
