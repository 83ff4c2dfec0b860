/*
 * Reads the options of `plughost validate` and turns them into a worker's command line and back
 * again. ValidateOptions::take is shared: readValidateOptions uses it on the user's arguments and
 * readWorkerOptions on the worker's, so both sides accept the same options within the same ranges.
 * workerArguments writes the quoted plug-in path first, then --from, the shared options and the
 * quoted --results path.
 */
#include "validate_options.h"

#include <cstdio>

// Answers false for any other word, so the caller decides what it is; a value outside its range is
// refused by parseInt or parseNumber, as --seed -3 is.
bool ValidateOptions::take(const std::string& option, CommandLine& line) {
    if (option == "--seed")
        seed = static_cast<uint32_t>(parseInt("--seed", line.value(option), 0, 0x7fffffff));
    else if (option == "--seconds")
        seconds = parseNumber("--seconds", line.value(option), 0.0, 3600.0);
    else if (option == "--strict")
        strict = true;
    else
        return false;
    return true;
}

ValidateOptions readValidateOptions(int argc, char** argv) {
    CommandLine line(argc, argv);
    ValidateOptions options;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            if (!options.path.empty())
                throw UsageError("validate takes one plug-in, not also '" + line.take() + "'");
            options.path = line.take();
            continue;
        }
        std::string option = line.take();
        if (!options.take(option, line)) unknownOption("validate", option);
    }
    if (options.path.empty())
        throw UsageError("validate needs a plug-in: plughost validate PLUGIN.dll");
    return options;
}

std::string workerArguments(const WorkerOptions& options) {
    const ValidateOptions& v = options.validate;
    char common[128];
    std::snprintf(common, sizeof common, " --seed %lu --seconds %.6g%s",
                  static_cast<unsigned long>(v.seed), v.seconds, v.strict ? " --strict" : "");
    return "\"" + v.path + "\" --from " + std::to_string(options.from) + common + " --results \"" +
           options.resultsPath + "\"";
}

WorkerOptions readWorkerOptions(int argc, char** argv) {
    CommandLine line(argc, argv);
    WorkerOptions options;
    // A word that take and the two worker options do not claim becomes the path, with no error,
    // and a later one replaces an earlier one.
    while (!line.done()) {
        std::string word = line.take();
        if (options.validate.take(word, line)) continue;
        if (word == "--from")
            options.from = parseInt(word, line.value(word), 0, 1000);
        else if (word == "--results")
            options.resultsPath = line.value(word);
        else
            options.validate.path = word;
    }
    return options;
}
