/*
 * Runs a command line with stdout and stderr sent to one inheritable file, waits up to the timeout
 * and reads the file back as the output; the plughost editor command and temporary file names are
 * built on it.
 */
#include "child_process.h"

#include <fstream>
#include <sstream>
#include <vector>

ProcessResult runCommandLine(const std::string& commandLine, const std::string& outputFile,
                             DWORD timeoutMs) {
    ProcessResult run;
    // The handle is inheritable, and CreateProcessA is told to inherit handles, so the child can
    // write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = out;
    PROCESS_INFORMATION process = {};
    // A writable, zero-terminated copy, since CreateProcessA takes the command line through a
    // non-const pointer.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &process)) {
        // After a timeout the child is left running and GetExitCodeProcess reports STILL_ACTIVE; a
        // failed start leaves exitCode at its default 1.
        WaitForSingleObject(process.hProcess, timeoutMs);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The file is read back whether or not the process started.
    CloseHandle(out);
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

ProcessResult runPlughostEditor(const std::string& module, const std::string& arguments) {
    return runCommandLine(
        "\"" + distFile("plughost.exe") + "\" editor \"" + module + "\" " + arguments,
        tempFile("plughost_editor_output.txt"));
}

std::string tempFile(const std::string& name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}
