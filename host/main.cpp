// plughost: our own command-line host. Looks the command up by name in the table and
// turns every error into one line on stderr and a non-zero exit status.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "command_line.h"
#include "commands.h"

const Command commands[] = {
    {"info", runInfoCommand, "PLUGIN.dll"},
    {"process", runProcessCommand,
     "PLUGIN.dll IN.wav OUT.wav [--program N] [--param I=V]... [--param-text I=TEXT]... "
     "[--rate HZ] [--block N] [--accumulate] [--tail SECONDS]"},
    {"bench", runBenchCommand,
     "PLUGIN.dll [--seconds S] [--block N] [--program N] [--param I=V]..."},
    {"demo-signal", runDemoSignalCommand, "OUT.wav [--seconds S] [--rate HZ]"},
    {"validate", runValidateCommand, "PLUGIN.dll [--seed N] [--seconds S] [--strict]"},
    {"editor", runEditorCommand,
     "PLUGIN.dll [--size] [--screenshot FILE.png] [--after MS] [--click X,Y]... "
     "[--drag X1,Y1:X2,Y2]... [--type TEXT] [--rest X,Y] [--wheel N] [--key VK] "
     "[--modifiers shift,ctrl,alt] [--automation]"},
    // Runs validation checks in a child process for `validate`; not for people.
    {"validate-worker", runValidateWorkerCommand, nullptr},
};
const int commandCount = sizeof commands / sizeof commands[0];

namespace {

void printUsage(FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const Command& command : commands)
        if (command.usage) std::fprintf(out, "  plughost %s %s\n", command.name, command.usage);
}

// A plug-in that crashes must not take plughost down silently: say what happened and
// exit with the exception code. Only raw system calls here; the heap may be damaged.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* info) {
    char text[160];
    int length =
        wsprintfA(text, "plughost: error: the plug-in crashed (exception 0x%08lX at 0x%p)\r\n",
                  info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(reportCrash);
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") ||
        !std::strcmp(argv[1], "-h")) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Command& command : commands) {
        if (std::strcmp(command.name, argv[1]) != 0) continue;
        try {
            return command.run(argc - 1, argv + 1);
        } catch (const UsageError& error) {
            std::fprintf(stderr, "plughost: error: %s\n", error.what());
            return 2;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "plughost: error: %s\n", error.what());
            return 1;
        }
    }
    std::fprintf(stderr, "plughost: error: unknown command '%s' (see 'plughost help')\n", argv[1]);
    return 2;
}
