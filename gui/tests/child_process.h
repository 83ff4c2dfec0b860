// Running a program from a test, the way plughost's users do, with its output captured.
#pragma once

#include <windows.h>

#include <string>

struct ProcessResult {
    DWORD exitCode = 1;
    std::string output;  // stdout and stderr together
};

// Runs a full command line and waits for it (at most timeoutMs). Output goes to a file,
// not a pipe, so a lingering Wine process can never hold the test up.
ProcessResult runCommandLine(const std::string& commandLine, const std::string& outputFile,
                             DWORD timeoutMs = 60000);

// A Unix path from the build as Wine reaches it (drive Z:); Windows paths pass unchanged.
std::string windowsPath(const std::string& path);
// A file in dist/ (env PROJECT_DIST).
std::string distFile(const std::string& name);
// A file name in the temporary folder.
std::string tempFile(const std::string& name);
