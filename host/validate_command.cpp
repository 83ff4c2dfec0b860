// plughost validate PLUGIN.dll [--seed N] [--seconds S] [--strict]: the battery every
// plug-in must pass, behaving like the most demanding host. The checks run in a worker
// process; when a plug-in crashes or hangs in one, that check is reported by name and a
// new worker goes on with the next.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "validate_options.h"
#include "validation.h"
#include "worker_records.h"

namespace {

// One line of the table.
struct Row {
    bool ended = true;  // false from the check's begin record until its end record
    CheckResult result = CheckResult::fail;
    double ms = -1.0;  // negative: not timed
    std::string reason;
    std::vector<std::string> notes;
};

// What the workers reported together.
struct Report {
    std::string loadFailure;  // why the module could not be loaded, or empty
    std::map<int, Row> rows;  // by check index
};

// What one worker did.
struct WorkerRun {
    bool started = false;  // it wrote its load record
    bool done = false;     // it ran every check to the end
    int lastBegun = -1;
    std::string crash;  // the crash record's code, when it crashed
    unsigned long exitCode = 0;
};

// The results and the worker's output go to files named after this process, removed at
// the end.
struct ScratchFiles {
    std::string results, log;
    ScratchFiles() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        std::string base =
            std::string(temp) + "plughost-validate-" + std::to_string(GetCurrentProcessId());
        results = base + ".txt";
        log = base + ".log";
    }
    ~ScratchFiles() {
        DeleteFileA(results.c_str());
        DeleteFileA(log.c_str());
    }
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;
};

std::string crashText(const std::string& code) {
    if (code == "abort") return "the plug-in aborted the process";
    unsigned long value = std::strtoul(code.c_str(), nullptr, 16);
    const char* what = value == 0xC0000005   ? "access violation"
                       : value == 0xC00000FD ? "stack overflow"
                       : value == 0xC0000094 ? "integer division by zero"
                       : value == 0xC0000409 ? "stack buffer overrun"
                       : value == 0xC0000374 ? "heap corruption"
                       : value == 0xC000001D ? "illegal instruction"
                                             : "exception";
    return "crashed: " + std::string(what) + " (" + code + ")";
}

// Runs one worker to its end, its output going to the log file.
WorkerRun runWorker(const WorkerOptions& options, const std::string& logPath) {
    DeleteFileA(options.resultsPath.c_str());
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE log = CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine =
        "\"" + std::string(self) + "\" validate-worker " + workerArguments(options);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = log;
    startup.hStdError = log;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(self, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        CloseHandle(log);
        throw CommandError("cannot start the validation worker");
    }
    CloseHandle(log);
    WaitForSingleObject(process.hProcess, INFINITE);
    WorkerRun run;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exitCode = code;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

void applyRecord(const WorkerRecord& record, WorkerRun& run, Report& report) {
    switch (record.kind) {
        case RecordKind::load:
            run.started = true;
            if (record.result == CheckResult::fail)
                report.loadFailure = record.text.empty() ? "cannot load" : record.text;
            break;
        case RecordKind::begin:
            run.lastBegun = record.check;
            report.rows[record.check] = Row();
            report.rows[record.check].ended = false;
            break;
        case RecordKind::note: report.rows[record.check].notes.push_back(record.text); break;
        case RecordKind::end: {
            Row& row = report.rows[record.check];
            row.ended = true;
            row.result = record.result;
            row.ms = record.ms;
            row.reason = record.text;
            break;
        }
        case RecordKind::crash: run.crash = record.text; break;
        case RecordKind::done: run.done = true; break;
    }
}

void readResults(const std::string& resultsPath, WorkerRun& run, Report& report) {
    std::ifstream in(resultsPath);
    std::string line;
    WorkerRecord record;
    while (std::getline(in, line))
        if (parseWorkerRecord(line, record)) applyRecord(record, run, report);
}

// A worker that stopped early failed the check it was in: by its crash, or by ending.
// Answers that check's index.
int blameLastCheck(int from, const WorkerRun& run, Report& report) {
    if (run.lastBegun < from) {
        // Ended before its first check: nothing more can be learnt from another try.
        Row& row = report.rows[from];
        row.ended = true;
        row.result = CheckResult::fail;
        row.reason = run.crash.empty() ? "the worker ended before the check" : crashText(run.crash);
        return from;
    }
    Row& row = report.rows[run.lastBegun];
    if (!row.ended) {
        row.ended = true;
        row.result = CheckResult::fail;
        row.reason = !run.crash.empty()
                         ? crashText(run.crash)
                         : format("the process ended in the check (exit code %lu)", run.exitCode);
    }
    return run.lastBegun;
}

// Starts workers until every check has run, each after the check the last one stopped in.
Report runChecks(const ValidateOptions& options) {
    ScratchFiles files;
    WorkerOptions worker{options, 0, files.results};
    Report report;
    for (;;) {
        WorkerRun run = runWorker(worker, files.log);
        readResults(files.results, run, report);
        if (!run.started && !run.crash.empty()) {
            report.loadFailure = "loading the module or calling 'main' " + crashText(run.crash);
            break;
        }
        if (!run.started) {
            std::ifstream log(files.log);
            std::string message;
            std::getline(log, message);
            throw CommandError("the validation worker did not start" +
                               (message.empty() ? std::string() : ": " + message));
        }
        if (run.done || !report.loadFailure.empty()) break;
        worker.from = blameLastCheck(worker.from, run, report) + 1;
        if (worker.from >= validationCheckCount) break;
    }
    return report;
}

void printRow(const char* check, const Row& row) {
    const char* shown = row.result == CheckResult::pass   ? "pass"
                        : row.result == CheckResult::skip ? "skip"
                                                          : "FAIL";
    std::string time = row.ms < 0.0 ? "-" : format("%.0f ms", row.ms);
    std::printf("  %-30s %-5s %8s  %s\n", check, shown, time.c_str(), row.reason.c_str());
    for (const std::string& note : row.notes)
        if (note != row.reason)
            std::printf("  %-30s %-5s %8s  note: %s\n", "", "", "", note.c_str());
}

// The table, in the battery's order; answers the exit status.
int printReport(const Report& report) {
    if (!report.loadFailure.empty()) {
        std::printf("  %-30s %-5s %8s  %s\n", "load", "FAIL", "-", report.loadFailure.c_str());
        std::printf("1 check failed: the plug-in could not be loaded\n");
        return 1;
    }
    int passed = 0, failed = 0, skipped = 0;
    std::printf("  %-30s %-5s %8s  %s\n", "check", "result", "time", "reason");
    for (int index = 0; index < validationCheckCount; ++index) {
        auto found = report.rows.find(index);
        if (found == report.rows.end()) continue;
        const Row& row = found->second;
        (row.result == CheckResult::pass   ? passed
         : row.result == CheckResult::skip ? skipped
                                           : failed)++;
        printRow(validationChecks[index].name, row);
    }
    std::printf("%d checks: %d passed, %d failed, %d skipped\n", passed + failed + skipped, passed,
                failed, skipped);
    return failed ? 1 : 0;
}

}  // namespace

int runValidateCommand(int argc, char** argv) {
    ValidateOptions options = readValidateOptions(argc, argv);
    std::printf("plughost validate %s (seed %lu, %.3g s random part%s)\n", options.path.c_str(),
                static_cast<unsigned long>(options.seed), options.seconds,
                options.strict ? ", strict" : "");
    return printReport(runChecks(options));
}
