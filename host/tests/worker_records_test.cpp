// The two halves of the validation worker's protocol against each other: every record the
// worker writes reads back as written, texts cannot break a record, and the options
// `validate` hands a worker arrive unchanged.
#include "worker_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validate_options.h"

namespace {

// Checks the framing every writer keeps, one line ending in a newline with none inside, then
// strips that newline and parses the rest as readResults does after getline. A parse failure is
// reported, yet the record is returned so the later comparisons still show what came back.
WorkerRecord parsed(std::string line) {
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n') << "a record is one whole line";
    line.pop_back();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    WorkerRecord record;
    EXPECT_TRUE(parseWorkerRecord(line, record)) << line;
    return record;
}

TEST(WorkerRecordsTest, EveryRecordReadsBackAsWritten) {
    struct Case {
        std::string line;
        RecordKind kind;
        int check;
        CheckResult result;
        double ms;
        std::string text;
    };
    // Fields a kind does not carry come back as defaults: check -1 for load and done, result pass
    // and ms 0 for begin and note. Times come back as whole milliseconds, 12.4 as 12.0 and 0.6 as
    // 1.0, and an empty end text stays empty.
    const Case cases[] = {
        {loadRecord(CheckResult::pass, "C:\\p\\Quillon.dll"), RecordKind::load, -1,
         CheckResult::pass, 0.0, "C:\\p\\Quillon.dll"},
        {loadRecord(CheckResult::fail, "wrong magic"), RecordKind::load, -1, CheckResult::fail, 0.0,
         "wrong magic"},
        {beginRecord(7, "params.values"), RecordKind::begin, 7, CheckResult::pass, 0.0,
         "params.values"},
        {noteRecord(7, "a long name"), RecordKind::note, 7, CheckResult::pass, 0.0, "a long name"},
        {endRecord(7, CheckResult::skip, 12.4, "no editor"), RecordKind::end, 7, CheckResult::skip,
         12.0, "no editor"},
        {endRecord(3, CheckResult::fail, 61000, "timed out"), RecordKind::end, 3, CheckResult::fail,
         61000.0, "timed out"},
        {endRecord(0, CheckResult::pass, 0.6, ""), RecordKind::end, 0, CheckResult::pass, 1.0, ""},
        {doneRecord(), RecordKind::done, -1, CheckResult::pass, 0.0, ""},
    };
    for (const Case& c : cases) {
        WorkerRecord record = parsed(c.line);
        EXPECT_EQ(record.kind, c.kind) << c.line;
        EXPECT_EQ(record.check, c.check) << c.line;
        EXPECT_EQ(record.result, c.result) << c.line;
        EXPECT_EQ(record.ms, c.ms) << c.line;
        EXPECT_EQ(record.text, c.text) << c.line;
    }
}

// A tab or line break inside a text would split a field or the record itself, so each of the three
// writers with free text turns \t, \n and \r into single spaces.
TEST(WorkerRecordsTest, TabsAndLineBreaksInTextsBecomeSpaces) {
    WorkerRecord record = parsed(endRecord(4, CheckResult::fail, 5, "a\tb\nc\rd"));
    EXPECT_EQ(record.result, CheckResult::fail);
    EXPECT_EQ(record.ms, 5.0);
    EXPECT_EQ(record.text, "a b c d");
    EXPECT_EQ(parsed(noteRecord(2, "x\ty")).text, "x y");
    EXPECT_EQ(parsed(loadRecord(CheckResult::fail, "one\ntwo")).text, "one two");
}

TEST(WorkerRecordsTest, CrashRecordsNameTheCheckAndTheCode) {
    // The crash writers fill a caller's fixed buffer of crashRecordSize bytes and answer the
    // length written rather than a string.
    char line[crashRecordSize];
    int length = formatCrashRecord(line, 11, 0xC0000005ul, nullptr);
    WorkerRecord crash = parsed(std::string(line, static_cast<size_t>(length)));
    EXPECT_EQ(crash.kind, RecordKind::crash);
    EXPECT_EQ(crash.check, 11);
    // The code reads back as hexadecimal text, the form crashText in validate_command.cpp turns
    // into a message such as "access violation".
    EXPECT_EQ(crash.text, "0xC0000005");

    // An abort shares the crash kind, told apart by the text "abort"; check -1 here is outside
    // every check.
    length = formatAbortRecord(line, -1);
    WorkerRecord abort = parsed(std::string(line, static_cast<size_t>(length)));
    EXPECT_EQ(abort.kind, RecordKind::crash);
    EXPECT_EQ(abort.check, -1);
    EXPECT_EQ(abort.text, "abort");
}

// Each line lacks a field its kind needs, or names no known kind; parseWorkerRecord answers false,
// so readResults skips such a line instead of applying it.
TEST(WorkerRecordsTest, IncompleteLinesAndUnknownKindsAreNotRecords) {
    for (const char* line :
         {"", "begin\t3", "note\t3", "end\t3\tpass", "crash\t2", "frobnicate\t1\tx"}) {
        WorkerRecord record;
        EXPECT_FALSE(parseWorkerRecord(line, record)) << line;
    }
}

// Splits a command line the simple way its arguments are written: quotes group.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : text) {
        // A quote both toggles grouping and starts a word, so an empty pair "" still yields an
        // empty argument; there is no escaping.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Sends the options through the real format: workerArguments writes them, the text is split into
// words and the command name is put first, as in the argv a worker gets.
WorkerOptions throughCommandLine(const WorkerOptions& options) {
    std::vector<std::string> words = splitArguments(workerArguments(options));
    words.insert(words.begin(), "validate-worker");
    std::vector<char*> argv;
    // The pointers point into `words`, which outlives the call that reads them.
    for (std::string& word : words) argv.push_back(&word[0]);
    return readWorkerOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(WorkerRecordsTest, AWorkerReceivesTheOptionsValidateWasGiven) {
    // The first line has a path with a space plus a seed and fractional seconds; the second gives
    // --strict twice and before the path, so order and repeats must not matter.
    const char* commandLines[][6] = {
        {"validate", "C:\\my plug-ins\\Corvale.dll", "--seed", "42", "--seconds", "0.25"},
        {"validate", "--strict", "Quillon.dll", "--seconds", "1", "--strict"},
    };
    for (const auto& words : commandLines) {
        std::vector<char*> argv;
        for (const char* word : words) argv.push_back(const_cast<char*>(word));
        WorkerOptions sent;
        sent.validate = readValidateOptions(static_cast<int>(argv.size()), argv.data());
        sent.from = 5;
        // A space in the results path checks that workerArguments quotes it.
        sent.resultsPath = "C:\\temp dir\\results.txt";
        WorkerOptions received = throughCommandLine(sent);
        EXPECT_EQ(received.validate.path, sent.validate.path);
        EXPECT_EQ(received.validate.seed, sent.validate.seed);
        EXPECT_EQ(received.validate.seconds, sent.validate.seconds);
        EXPECT_EQ(received.validate.strict, sent.validate.strict);
        EXPECT_EQ(received.from, 5);
        EXPECT_EQ(received.resultsPath, sent.resultsPath);
    }
}

// readValidateOptions refuses a second path and any option it does not know, both with UsageError;
// argv[0] is the command name, as on a real command line.
TEST(WorkerRecordsTest, ValidateTakesOnePluginAndOnlyItsOwnOptions) {
    const char* twoPlugins[] = {"validate", "P.dll", "Q.dll"};
    EXPECT_THROW(readValidateOptions(3, const_cast<char**>(twoPlugins)), UsageError);
    const char* unknown[] = {"validate", "P.dll", "--loud"};
    EXPECT_THROW(readValidateOptions(3, const_cast<char**>(unknown)), UsageError);
}

}  // namespace
