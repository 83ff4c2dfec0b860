// A program this process starts and owns: its output goes to a log file, it dies with
// this process, and it is stopped and reaped when the object goes, so no run leaves a
// server or a host behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class SpawnedProgram {
   public:
    // Starts arguments[0] (found on PATH) with the rest as its arguments, this process's
    // environment plus `environment` ("NAME=value" each), and stdout and stderr into
    // logPath. running() tells whether it started.
    SpawnedProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::string& logPath);
    // Stops it as stop(SIGKILL) would where it still runs.
    ~SpawnedProgram();
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    // Whether it runs still (reaping it when it has ended).
    bool running();
    // Sends signal and waits up to timeoutMs for it to end; past that it is killed. True
    // when it ended within the time by itself with exit status 0 (or by the signal sent,
    // for programs that answer it so). why tells otherwise.
    bool stop(int signal, int timeoutMs, std::string& why);
    // What it printed so far.
    std::string log() const;

   private:
    // Reaps it when it has ended; waits up to timeoutMs (0: not at all).
    bool reap(int timeoutMs);

    pid_t pid = -1;
    bool started = false;
    int status = 0;
    std::string logPath;
};
