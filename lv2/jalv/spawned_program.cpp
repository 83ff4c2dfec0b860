/*
 * Starts a child with fork and execvpe, sends its stdout and stderr to a truncated log file and
 * its stdin to /dev/null, and keeps its pid. pid belongs to the child until reap collects it, then
 * it is -1, and the end stays in status. running, stop and the destructor all wait through reap.
 * stop signals the child, waits, falls back to SIGKILL on timeout and judges how it ended.
 */
#include "spawned_program.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// This process's environment with `changes` in place of the variables they name.
std::vector<char*> changedEnvironment(const std::vector<std::string>& changes) {
    // Changes go first; an inherited variable is dropped when a change has the same name through
    // '=': PATH=/x drops PATH=... but keeps PATHS=....
    std::vector<char*> variables;
    variables.reserve(changes.size());
    for (const std::string& change : changes)
        variables.push_back(const_cast<char*>(change.c_str()));
    for (char** variable = environ; *variable; ++variable) {
        bool replaced = false;
        for (const std::string& change : changes) {
            const size_t nameLength = change.find('=') + 1;
            replaced = replaced || change.compare(0, nameLength, *variable, nameLength) == 0;
        }
        if (!replaced) variables.push_back(*variable);
    }
    // execvpe needs the list ended by a null pointer.
    variables.push_back(nullptr);
    return variables;
}

std::string describeEnd(int status) {
    // Any end other than an exit is read as a signal.
    if (WIFEXITED(status)) return "it exited with status " + std::to_string(WEXITSTATUS(status));
    return "it ended on signal " + std::to_string(WTERMSIG(status));
}

}  // namespace

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment, const std::string& log)
    : logPath(log) {
    // No arguments: nothing starts, started stays false, and stop says so.
    if (arguments.empty()) return;
    // Everything exec needs is made before the fork: between fork and exec the child
    // calls only what is safe in a copy of a process with threads.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp = changedEnvironment(environment);
    // Close-on-exec keeps these out of the exec'd program and of other children; dup2 gives the
    // child copies without that flag.
    const int output = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    // If either open fails, there is no fork and pid is -1.
    pid = output >= 0 && nothing >= 0 ? fork() : -1;
    if (pid == 0) {
        // Dies with the process that started it, even one that crashed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect leaves the child without its death signal,
        // so it leaves at once.
        if (getppid() != parent) _exit(127);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        dup2(nothing, STDIN_FILENO);
        // Returns only when the program could not be started.
        execvpe(argv[0], argv.data(), envp.data());
        // Said in the log, with calls that are safe here.
        const char cannot[] = "cannot start ";
        // Only write, strlen and _exit run here, with no allocation after the fork.
        if (write(STDERR_FILENO, cannot, sizeof cannot - 1) >= 0 &&
            write(STDERR_FILENO, argv[0], std::strlen(argv[0])) >= 0)
            (void)!write(STDERR_FILENO, "\n", 1);
        _exit(127);
    }
    // started records the fork alone; a failed exec shows later as exit status 127.
    started = pid > 0;
    if (output >= 0) close(output);
    if (nothing >= 0) close(nothing);
}

SpawnedProgram::~SpawnedProgram() {
    std::string ignored;
    // After SIGKILL it waits 2000 ms; the reason is not used.
    if (pid > 0) stop(SIGKILL, 2000, ignored);
}

bool SpawnedProgram::reap(int timeoutMs) {
    if (pid <= 0) return true;
    for (int waited = 0;; waited += 10) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        // ECHILD means no such child is left to wait for, which counts as ended with status
        // unchanged.
        if (ended == pid || (ended < 0 && errno == ECHILD)) {
            pid = -1;
            return true;
        }
        // The time is checked after a wait attempt, so timeout 0 polls once, as running needs.
        if (waited >= timeoutMs) return false;
        usleep(10000);
    }
}

bool SpawnedProgram::running() { return pid > 0 && !reap(0); }

bool SpawnedProgram::stop(int signal, int timeoutMs, std::string& why) {
    if (!started) {
        why = "it did not start";
        return false;
    }
    if (pid <= 0) {
        why = "it had ended before it was stopped: " + describeEnd(status);
        return false;
    }
    kill(pid, signal);
    if (!reap(timeoutMs)) {
        // Past the timeout SIGKILL and 2000 ms more; the result is false even if the kill ends it.
        kill(pid, SIGKILL);
        reap(2000);
        why = "it did not end within " + std::to_string(timeoutMs) + " ms and was killed";
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // Death by the very signal sent counts as clean, as with a program that leaves SIGINT or
    // SIGTERM to its default action.
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal) return true;
    why = describeEnd(status);
    return false;
}

std::string SpawnedProgram::log() const {
    // Opened afresh at each call, so it holds what the child has written so far; a missing file
    // gives an empty string.
    std::ifstream file(logPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
