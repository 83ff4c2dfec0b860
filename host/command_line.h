// Reading a command's arguments: positional words, options with values, and numbers
// checked against their range. Every mistake becomes a UsageError with a one-line text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake in how plughost was called (exit status 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Anything else that stops a command: files, plug-ins, formats (exit status 1).
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CommandLine {
   public:
    // argv[0] is the command's name; the rest are its arguments.
    CommandLine(int argc, char** argv);

    bool done() const { return next_ >= args_.size(); }
    bool nextIsOption() const {
        return !done() && args_[next_].size() > 1 && args_[next_][0] == '-' &&
               !isNumber(args_[next_]);
    }
    std::string take();
    // The value following an option; an error when it is missing.
    std::string value(const std::string& option);

    const std::string& command() const { return command_; }

   private:
    static bool isNumber(const std::string& text);
    std::string command_;
    std::vector<std::string> args_;
    size_t next_ = 0;
};

int32_t parseInt(const std::string& what, const std::string& text, int64_t low, int64_t high);
double parseNumber(const std::string& what, const std::string& text, double low, double high);

// "I=V": a parameter index and a normalised value, or an index and a text.
struct ParamSetting {
    int32_t index;
    float value;
    std::string text;
};
ParamSetting parseParamValue(const std::string& option, const std::string& text);
ParamSetting parseParamText(const std::string& option, const std::string& text);

[[noreturn]] void unknownOption(const std::string& command, const std::string& option);
