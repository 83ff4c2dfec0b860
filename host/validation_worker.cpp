// plughost validate-worker: runs the validation checks from a given one on, in a process
// of its own, writing a record per event to a results file as it goes. A check that
// crashes or hangs the plug-in ends only this process; the record it leaves behind names
// the check, and `validate` starts a new worker after it.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "command_line.h"
#include "commands.h"
#include "host_service.h"
#include "validate_options.h"
#include "validation.h"
#include "worker_records.h"

namespace {

HANDLE results = INVALID_HANDLE_VALUE;
// The check running now (-1 between checks) and when it began, for the crash handlers and
// the watchdog thread.
std::atomic<int> runningCheck{-1};
std::atomic<DWORD> checkStarted{0};

// Unbuffered, so every record is on disk before the next plug-in call can crash.
void writeRecord(const char* line, int length) {
    DWORD written = 0;
    WriteFile(results, line, static_cast<DWORD>(length), &written, nullptr);
}
void writeRecord(const std::string& line) {
    writeRecord(line.data(), static_cast<int>(line.size()));
}

LONG WINAPI recordCrash(EXCEPTION_POINTERS* info) {
    char line[crashRecordSize];
    writeRecord(line,
                formatCrashRecord(line, runningCheck.load(), info->ExceptionRecord->ExceptionCode,
                                  info->ExceptionRecord->ExceptionAddress));
    return EXCEPTION_EXECUTE_HANDLER;
}

void recordAbort(int) {
    char line[crashRecordSize];
    writeRecord(line, formatAbortRecord(line, runningCheck.load()));
    TerminateProcess(GetCurrentProcess(), 3);
}

void openResults(const std::string& path) {
    results = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (results == INVALID_HANDLE_VALUE)
        throw CommandError("cannot write validation results to " + path);
    SetUnhandledExceptionFilter(recordCrash);
    std::signal(SIGABRT, recordAbort);
}

// A check that runs far past its time has hung the plug-in: say so and end here.
void startWatchdog(double seconds) {
    const DWORD limitMs = static_cast<DWORD>((60.0 + 10.0 * seconds) * 1000.0);
    std::thread([limitMs] {
        for (;;) {
            Sleep(200);
            int check = runningCheck.load();
            DWORD elapsed = GetTickCount() - checkStarted.load();
            if (check >= 0 && elapsed > limitMs) {
                writeRecord(endRecord(check, CheckResult::fail, elapsed,
                                      format("timed out: no answer within %lu s",
                                             static_cast<unsigned long>(limitMs / 1000))));
                TerminateProcess(GetCurrentProcess(), 4);
            }
        }
    }).detach();
}

// Without a module that makes instances no check can say anything more.
bool loadModule(PluginModule& module, const std::string& path) {
    std::string error;
    PluginDescriptor* first =
        module.load(path, error) ? module.createInstance(hostCallback, error) : nullptr;
    if (!first) {
        writeRecord(loadRecord(CheckResult::fail, error));
        writeRecord(doneRecord());
        return false;
    }
    PluginInstance(first).close();
    writeRecord(loadRecord(CheckResult::pass, path));
    return true;
}

struct CheckOutcome {
    CheckResult result = CheckResult::pass;
    std::string reason;
    double ms = 0.0;
};

// Runs the check, catching its failure or skip, timed and watched.
CheckOutcome runWatched(int index, CheckContext& context) {
    checkStarted.store(GetTickCount());
    runningCheck.store(index);
    CheckOutcome outcome;
    double start = nowMs();
    try {
        validationChecks[index].run(context);
    } catch (const CheckSkipped& skipped) {
        outcome.result = CheckResult::skip;
        outcome.reason = skipped.what();
    } catch (const std::exception& failure) {
        outcome.result = CheckResult::fail;
        outcome.reason = failure.what();
    }
    outcome.ms = nowMs() - start;
    runningCheck.store(-1);
    return outcome;
}

void noteBudget(CheckContext& context) {
    if (context.worstBudgetRatio > 1.0)
        context.note(format(
            "a block of %d frames took %.2f ms, over its real-time budget of %.2f ms at 44.1 kHz",
            context.worstBudgetFrames, context.worstBudgetMs,
            1000.0 * context.worstBudgetFrames / 44100.0));
}

// One check, recorded from begin to end. A passing check's reason is its first note, or
// else what it saw; --strict fails it on its first note.
void runCheck(int index, const PluginModule& module, const ValidateOptions& options) {
    const Check& check = validationChecks[index];
    CheckContext context{&module,
                         options.seed,
                         options.seconds,
                         options.strict,
                         std::mt19937(options.seed * 7919u + static_cast<uint32_t>(index)),
                         {},
                         {}};
    writeRecord(beginRecord(index, check.name));
    CheckOutcome outcome = runWatched(index, context);
    noteBudget(context);
    for (const std::string& note : context.notes) writeRecord(noteRecord(index, note));
    if (outcome.result == CheckResult::pass && options.strict && !context.notes.empty()) {
        outcome.result = CheckResult::fail;
        outcome.reason = "--strict: " + context.notes.front();
    }
    if (outcome.result == CheckResult::pass)
        outcome.reason = context.notes.empty() ? context.detail : context.notes.front();
    writeRecord(endRecord(index, outcome.result, outcome.ms, outcome.reason));
}

}  // namespace

int runValidateWorkerCommand(int argc, char** argv) {
    WorkerOptions options = readWorkerOptions(argc, argv);
    openResults(options.resultsPath);
    startWatchdog(options.validate.seconds);
    PluginModule module;
    if (!loadModule(module, options.validate.path)) return 1;
    for (int index = options.from; index < validationCheckCount; ++index)
        runCheck(index, module, options.validate);
    writeRecord(doneRecord());
    CloseHandle(results);
    return 0;
}
