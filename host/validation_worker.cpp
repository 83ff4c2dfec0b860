// plughost validate-worker: runs the validation checks from a given one on, in a process
// of its own, writing a line per event to a results file as it goes. A check that crashes
// or hangs the plug-in ends only this process; the line it leaves behind names the check,
// and `validate` starts a new worker after it.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "command_line.h"
#include "commands.h"
#include "host_service.h"
#include "validation.h"

namespace {

HANDLE results = INVALID_HANDLE_VALUE;
std::atomic<int> runningCheck{-1};
std::atomic<DWORD> checkStarted{0};

// Unbuffered, so every line is on disk before the next plug-in call can crash.
void writeLine(const std::string& line) {
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(results, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Tabs and line breaks would break the line format.
std::string clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

LONG WINAPI recordCrash(EXCEPTION_POINTERS* info) {
    char text[96];
    int length =
        wsprintfA(text, "crash\t%d\t0x%08lX\t0x%p\n", runningCheck.load(),
                  info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    DWORD written = 0;
    WriteFile(results, text, static_cast<DWORD>(length), &written, nullptr);
    return EXCEPTION_EXECUTE_HANDLER;
}

void recordAbort(int) {
    char text[64];
    int length = wsprintfA(text, "crash\t%d\tabort\t0\n", runningCheck.load());
    DWORD written = 0;
    WriteFile(results, text, static_cast<DWORD>(length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace

int runValidateWorkerCommand(int argc, char** argv) {
    CommandLine line(argc, argv);
    std::string path, resultsPath;
    int from = 0;
    uint32_t seed = 1;
    double seconds = 2.0;
    bool strict = false;
    while (!line.done()) {
        std::string word = line.take();
        if (word == "--from")
            from = parseInt(word, line.value(word), 0, 1000);
        else if (word == "--seed")
            seed = static_cast<uint32_t>(parseInt(word, line.value(word), 0, 0x7fffffff));
        else if (word == "--seconds")
            seconds = parseNumber(word, line.value(word), 0.0, 3600.0);
        else if (word == "--strict")
            strict = true;
        else if (word == "--results")
            resultsPath = line.value(word);
        else
            path = word;
    }
    results = CreateFileA(resultsPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (results == INVALID_HANDLE_VALUE)
        throw CommandError("cannot write validation results to " + resultsPath);
    SetUnhandledExceptionFilter(recordCrash);
    std::signal(SIGABRT, recordAbort);

    // A check that runs far past its time has hung the plug-in: say so and end here.
    const DWORD limitMs = static_cast<DWORD>((60.0 + 10.0 * seconds) * 1000.0);
    std::thread([limitMs] {
        for (;;) {
            Sleep(200);
            int check = runningCheck.load();
            if (check >= 0 && GetTickCount() - checkStarted.load() > limitMs) {
                writeLine(format("end\t%d\tfail\t%lu\ttimed out: no answer within %lu s", check,
                                 static_cast<unsigned long>(GetTickCount() - checkStarted.load()),
                                 static_cast<unsigned long>(limitMs / 1000)));
                TerminateProcess(GetCurrentProcess(), 4);
            }
        }
    }).detach();

    // Without a module that makes instances no check can say anything more.
    PluginModule module;
    std::string error;
    PluginDescriptor* first =
        module.load(path, error) ? module.createInstance(hostCallback, error) : nullptr;
    if (!first) {
        writeLine("load\tfail\t" + clean(error));
        writeLine("done");
        return 1;
    }
    PluginInstance(first).close();
    writeLine("load\tpass\t" + clean(path));

    for (int index = from; index < validationCheckCount; ++index) {
        const Check& check = validationChecks[index];
        CheckContext context{&module,
                             seed,
                             seconds,
                             strict,
                             std::mt19937(seed * 7919u + static_cast<uint32_t>(index)),
                             {},
                             {}};
        writeLine(format("begin\t%d\t%s", index, check.name));
        checkStarted.store(GetTickCount());
        runningCheck.store(index);
        std::string status = "pass", reason;
        double start = nowMs();
        try {
            check.run(context);
        } catch (const CheckSkipped& skipped) {
            status = "skip";
            reason = skipped.what();
        } catch (const std::exception& failure) {
            status = "fail";
            reason = failure.what();
        }
        double took = nowMs() - start;
        runningCheck.store(-1);
        if (context.worstBudgetRatio > 1.0)
            context.note(
                format("a block of %d frames took %.2f ms, over its real-time budget of %.2f ms at "
                       "44.1 kHz",
                       context.worstBudgetFrames, context.worstBudgetMs,
                       1000.0 * context.worstBudgetFrames / 44100.0));
        for (const std::string& note : context.notes)
            writeLine(format("note\t%d\t", index) + clean(note));
        if (status == "pass" && strict && !context.notes.empty()) {
            status = "fail";
            reason = "--strict: " + context.notes.front();
        }
        if (status == "pass")
            reason = context.notes.empty() ? context.detail : context.notes.front();
        writeLine(format("end\t%d\t%s\t%.0f\t", index, status.c_str(), took) + clean(reason));
    }
    writeLine("done");
    CloseHandle(results);
    return 0;
}
