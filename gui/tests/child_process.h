// Running a program from a test, the way plughost's users do, with its output captured;
// the programs and modules are found through dist_path.h.
#pragma once

#include <windows.h>

#include <string>

#include "dist_path.h"

struct ProcessResult {
    DWORD exitCode = 1;
    std::string output;  // stdout and stderr together
};

// Runs a full command line and waits for it (at most timeoutMs). Output goes to a file,
// not a pipe, so a lingering Wine process can never hold the test up.
ProcessResult runCommandLine(const std::string& commandLine, const std::string& outputFile,
                             DWORD timeoutMs = 60000);

// plughost's editor command on a module, as a user runs it: `dist/plughost.exe editor
// "MODULE" ARGUMENTS`, the arguments already quoted as needed.
ProcessResult runPlughostEditor(const std::string& module, const std::string& arguments);

// A file name in the temporary folder.
std::string tempFile(const std::string& name);
