// plughost validate PLUGIN.dll [--seed N] [--seconds S] [--strict]: the battery every
// plug-in must pass, behaving like the most demanding host. The checks run in a worker
// process; when a plug-in crashes or hangs in one, that check is reported by name and a
// new worker goes on with the next.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "validation.h"

namespace {

struct Row {
    std::string status = "fail";
    std::string ms = "-";
    std::string reason;
    std::vector<std::string> notes;
};

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, '\t')) parts.push_back(part);
    return parts;
}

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

struct Worker {
    bool done = false;
    int lastBegun = -1;
    unsigned long exitCode = 0;
};

Worker runWorker(const std::string& arguments, const std::string& resultsPath,
                 const std::string& logPath) {
    DeleteFileA(resultsPath.c_str());
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE log = CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = "\"" + std::string(self) + "\" validate-worker " + arguments +
                              " --results \"" + resultsPath + "\"";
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
    Worker worker;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    worker.exitCode = code;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return worker;
}

}  // namespace

int runValidateCommand(int argc, char** argv) {
    CommandLine line(argc, argv);
    std::string path;
    uint32_t seed = 1;
    double seconds = 2.0;
    bool strict = false;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            if (!path.empty())
                throw UsageError("validate takes one plug-in, not also '" + line.take() + "'");
            path = line.take();
            continue;
        }
        std::string option = line.take();
        if (option == "--seed")
            seed = static_cast<uint32_t>(parseInt("--seed", line.value(option), 0, 0x7fffffff));
        else if (option == "--seconds")
            seconds = parseNumber("--seconds", line.value(option), 0.0, 3600.0);
        else if (option == "--strict")
            strict = true;
        else
            unknownOption("validate", option);
    }
    if (path.empty()) throw UsageError("validate needs a plug-in: plughost validate PLUGIN.dll");

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string base =
        std::string(temp) + "plughost-validate-" + std::to_string(GetCurrentProcessId());
    std::string resultsPath = base + ".txt", logPath = base + ".log";

    std::printf("plughost validate %s (seed %lu, %.3g s random part%s)\n", path.c_str(),
                static_cast<unsigned long>(seed), seconds, strict ? ", strict" : "");
    std::map<int, Row> rows;
    std::string loadFailure;
    int from = 0;
    char common[128];
    std::snprintf(common, sizeof common, " --seed %lu --seconds %.6g%s",
                  static_cast<unsigned long>(seed), seconds, strict ? " --strict" : "");
    for (;;) {
        Worker worker = runWorker("\"" + path + "\" --from " + std::to_string(from) + common,
                                  resultsPath, logPath);
        std::ifstream in(resultsPath);
        std::string text;
        std::string crash;
        bool sawLoad = false;
        while (std::getline(in, text)) {
            std::vector<std::string> parts = splitTabs(text);
            if (parts.empty()) continue;
            if (parts[0] == "load") {
                sawLoad = true;
                if (parts.size() > 1 && parts[1] == "fail")
                    loadFailure = parts.size() > 2 ? parts[2] : "cannot load";
            } else if (parts[0] == "begin" && parts.size() >= 3) {
                worker.lastBegun = std::atoi(parts[1].c_str());
                rows[worker.lastBegun] = Row();
                rows[worker.lastBegun].status = "";
            } else if (parts[0] == "note" && parts.size() >= 3) {
                rows[std::atoi(parts[1].c_str())].notes.push_back(parts[2]);
            } else if (parts[0] == "end" && parts.size() >= 4) {
                Row& row = rows[std::atoi(parts[1].c_str())];
                row.status = parts[2];
                row.ms = parts[3];
                row.reason = parts.size() > 4 ? parts[4] : "";
            } else if (parts[0] == "crash" && parts.size() >= 3) {
                crash = parts[2];
            } else if (parts[0] == "done") {
                worker.done = true;
            }
        }
        in.close();
        if (!sawLoad && !crash.empty()) {
            loadFailure = "loading the module or calling 'main' " + crashText(crash);
            break;
        }
        if (!sawLoad) {
            std::ifstream log(logPath);
            std::string message;
            std::getline(log, message);
            throw CommandError("the validation worker did not start" +
                               (message.empty() ? std::string() : ": " + message));
        }
        if (worker.done || !loadFailure.empty()) break;
        if (worker.lastBegun < from) {
            // Ended before its first check: nothing more can be learnt from another try.
            rows[from].status = "fail";
            rows[from].reason =
                crash.empty() ? "the worker ended before the check" : crashText(crash);
            worker.lastBegun = from;
        }
        Row& last = rows[worker.lastBegun];
        if (last.status.empty()) {
            last.status = "fail";
            last.reason = !crash.empty() ? crashText(crash)
                                         : format("the process ended in the check (exit code %lu)",
                                                  worker.exitCode);
        }
        from = worker.lastBegun + 1;
        if (from >= validationCheckCount) break;
    }
    DeleteFileA(resultsPath.c_str());
    DeleteFileA(logPath.c_str());

    if (!loadFailure.empty()) {
        std::printf("  %-30s %-5s %8s  %s\n", "load", "FAIL", "-", loadFailure.c_str());
        std::printf("1 check failed: the plug-in could not be loaded\n");
        return 1;
    }
    int passed = 0, failed = 0, skipped = 0;
    std::printf("  %-30s %-5s %8s  %s\n", "check", "result", "time", "reason");
    for (int index = 0; index < validationCheckCount; ++index) {
        auto found = rows.find(index);
        if (found == rows.end()) continue;
        Row& row = found->second;
        const char* shown = row.status == "pass" ? "pass" : row.status == "skip" ? "skip" : "FAIL";
        (row.status == "pass" ? passed : row.status == "skip" ? skipped : failed)++;
        std::string time = row.ms == "-" ? "-" : row.ms + " ms";
        std::printf("  %-30s %-5s %8s  %s\n", validationChecks[index].name, shown, time.c_str(),
                    row.reason.c_str());
        for (const std::string& note : row.notes)
            if (note != row.reason)
                std::printf("  %-30s %-5s %8s  note: %s\n", "", "", "", note.c_str());
    }
    std::printf("%d checks: %d passed, %d failed, %d skipped\n", passed + failed + skipped, passed,
                failed, skipped);
    return failed ? 1 : 0;
}
