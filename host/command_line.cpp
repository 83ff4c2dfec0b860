/*
 * Reads a command's arguments through a cursor over argv that only moves forward: take hands out
 * the next word, and value takes the word after an option or throws. parseInt and parseNumber
 * accept a text only when all of it is a number and it lies within the caller's bounds; any other
 * text throws a UsageError naming the option. The parameter-setting parsers split "INDEX=VALUE"
 * and reuse those checks.
 */
#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

CommandLine::CommandLine(int argc, char** argv) {
    // With argc of 0 the command name stays empty and there are no arguments.
    if (argc > 0) command_ = argv[0];
    for (int i = 1; i < argc; ++i) args_.push_back(argv[i]);
}

// A dash followed by a digit or a dot counts as a number, not an option, so "-3" or "-.5" can be a
// positional word or an option's value. A lone "-" is not a number.
bool CommandLine::isNumber(const std::string& text) {
    return text.size() > 1 && text[0] == '-' &&
           ((text[1] >= '0' && text[1] <= '9') || text[1] == '.');
}

// Past the end this answers an empty string and leaves the cursor where it is.
std::string CommandLine::take() { return done() ? std::string() : args_[next_++]; }

std::string CommandLine::value(const std::string& option) {
    if (done()) throw UsageError("option " + option + " needs a value");
    return take();
}

int32_t parseInt(const std::string& what, const std::string& text, int64_t low, int64_t high) {
    // strtoll sets ERANGE on overflow but never clears errno, so it is reset first.
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(text.c_str(), &end, 10);
    // The empty check is needed because strtoll leaves end on the terminator for "", which would
    // otherwise read as 0. A trailing character, as in "12x", leaves end short of the terminator.
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError(what + " must be a whole number, not '" + text + "'");
    if (number < low || number > high)
        throw UsageError(what + " must be between " + std::to_string(low) + " and " +
                         std::to_string(high) + ", not " + text);
    return static_cast<int32_t>(number);
}

double parseNumber(const std::string& what, const std::string& text, double low, double high) {
    errno = 0;
    char* end = nullptr;
    double number = std::strtod(text.c_str(), &end);
    // strtod accepts "inf", "nan" and overflowing texts; the finiteness test turns all of these
    // into the same error.
    if (text.empty() || *end != '\0' || !std::isfinite(number))
        throw UsageError(what + " must be a number, not '" + text + "'");
    if (number < low || number > high) {
        char range[96];
        std::snprintf(range, sizeof range, " must be between %g and %g, not ", low, high);
        throw UsageError(what + range + text);
    }
    return number;
}

namespace {

std::pair<int32_t, std::string> splitIndex(const std::string& option, const std::string& text) {
    // The split is at the first '=', so in "3=a=b" the index is 3 and the text is "a=b".
    size_t equals = text.find('=');
    if (equals == std::string::npos)
        throw UsageError(option + " takes INDEX=VALUE, not '" + text + "'");
    // Indexes are checked against the plug-in's parameter count once it is loaded.
    int32_t index = parseInt(option + " index", text.substr(0, equals), 0, 1000000);
    return {index, text.substr(equals + 1)};
}

}  // namespace

ParamSetting parseParamValue(const std::string& option, const std::string& text) {
    auto [index, rest] = splitIndex(option, text);
    // Normalised values must lie in 0..1, both ends included.
    float value = static_cast<float>(parseNumber(option + " value", rest, 0.0, 1.0));
    return {index, value, std::string()};
}

ParamSetting parseParamText(const std::string& option, const std::string& text) {
    auto [index, rest] = splitIndex(option, text);
    // The value is unused for a text setting and is left at 0.
    return {index, 0.0f, rest};
}

void unknownOption(const std::string& command, const std::string& option) {
    throw UsageError("unknown option '" + option + "' for " + command + " (see 'plughost help')");
}
