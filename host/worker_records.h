// What a validation worker tells `validate`: one record per line in a results file, its
// fields separated by tabs, each written as it happens so that a crash leaves every record
// before it on disk. The worker makes records only with the format functions here and
// `validate` reads them only with parseWorkerRecord.
#pragma once

#include <string>

// The kinds of record, in the order a worker writes them.
enum class RecordKind {
    load,   // the module loaded and made an instance, or why not; always the first
    begin,  // a check started
    note,   // something a check found worth a look
    end,    // a check's result, time and reason
    crash,  // the plug-in crashed or aborted inside a check; the worker's last
    done,   // every check ran; the last record of a worker that finished
};

enum class CheckResult { pass, fail, skip };

struct WorkerRecord {
    RecordKind kind = RecordKind::done;
    int check = -1;                          // begin, note, end, crash: the check's index
    CheckResult result = CheckResult::pass;  // load (pass or fail) and end
    double ms = 0.0;                         // end: how long the check took
    // load: the module's path or why it did not load; begin: the check's name; note: the
    // note; end: the reason; crash: the exception code, or "abort".
    std::string text;
};

// Each answers one whole line, its line break included. Tabs and line breaks inside texts
// become spaces, so a text can never break the format.
std::string loadRecord(CheckResult result, const std::string& text);
std::string beginRecord(int check, const std::string& name);
std::string noteRecord(int check, const std::string& note);
std::string endRecord(int check, CheckResult result, double ms, const std::string& reason);
std::string doneRecord();

// Crash records are made inside a crash handler, where the heap may be damaged: into a
// fixed buffer, with nothing but a system call. They answer the line's length.
constexpr int crashRecordSize = 96;
int formatCrashRecord(char (&line)[crashRecordSize], int check, unsigned long exceptionCode,
                      const void* address);
int formatAbortRecord(char (&line)[crashRecordSize], int check);

// Reads one line back (without its line break). Answers false for anything that is not a
// whole record: unknown kinds and records missing a field are skipped by the reader.
bool parseWorkerRecord(const std::string& line, WorkerRecord& record);
