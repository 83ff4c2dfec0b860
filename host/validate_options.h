// What `plughost validate` is asked, and the command line that hands it to each
// validation worker. Both sides read the options with the same code.
#pragma once

#include <cstdint>
#include <string>

#include "command_line.h"

struct ValidateOptions {
    std::string path;      // the plug-in module
    uint32_t seed = 1;     // makes a run repeatable
    double seconds = 2.0;  // bounds the random part of each randomised check
    bool strict = false;   // notes count as failures

    // Takes OPTION (and its value) when it is one of --seed, --seconds and --strict.
    bool take(const std::string& option, CommandLine& line);
};

// `validate`'s arguments: one plug-in and the options.
ValidateOptions readValidateOptions(int argc, char** argv);

// A worker runs the checks from `from` on and writes its records to `resultsPath`.
struct WorkerOptions {
    ValidateOptions validate;
    int from = 0;
    std::string resultsPath;
};

// The worker's arguments, after its command name, as readWorkerOptions reads them back.
std::string workerArguments(const WorkerOptions& options);
WorkerOptions readWorkerOptions(int argc, char** argv);
