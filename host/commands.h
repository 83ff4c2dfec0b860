// plughost's commands. Each one lives in its own file and runs with argv[0] = its name
// and the rest of the command line after it; it answers the process exit status.
#pragma once

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;  // one line: the arguments after the command's name
};

int runInfoCommand(int argc, char** argv);
int runProcessCommand(int argc, char** argv);
int runBenchCommand(int argc, char** argv);
int runDemoSignalCommand(int argc, char** argv);
int runValidateCommand(int argc, char** argv);
int runValidateWorkerCommand(int argc, char** argv);
// Opens a plug-in's editor in a window of plughost's own (host/editor_command.cpp).
int runEditorCommand(int argc, char** argv);

// The table main.cpp dispatches from, in the order `plughost help` lists it.
extern const Command commands[];
extern const int commandCount;
