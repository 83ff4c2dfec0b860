/*
 * Implements the shared LV2 test helpers: shell commands run through popen with stderr folded into
 * the output, a mkdtemp scratch folder removed by its destructor, project paths read from
 * environment variables, and the demo signal mixed down to mono when asked. TypedEntryHost drives
 * an ExtendedEffect directly. Its constructor opens the effect and sets the rate, and enter()
 * passes each port value as typed text or, where the parameter takes no text, as the normalised
 * value from untypedParameterValue. enter() also resumes the effect on its first call, so it must
 * come before process().
 */
#include "lv2_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "demo_signal.h"
#include "extended_effect.h"

CommandResult runCommand(const std::string& commandLine) {
    // The exit code stays -1 when popen fails, and is also -1 when the command did not exit
    // normally, for example when a signal killed it.
    CommandResult result{-1, {}};
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes
    // 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ScratchFolder::ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/zav_lv2_XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = mkdtemp(buffer.data());
    // On failure path_ stays empty: file() then gives "/name", and the destructor removes nothing.
    path_ = made ? made : "";
    EXPECT_FALSE(path_.empty()) << "cannot make a scratch folder";
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing inside a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string projectSource() {
    const char* source = std::getenv("PROJECT_SOURCE");
    return source ? source : ".";
}

std::string projectDist() {
    const char* dist = std::getenv("PROJECT_DIST");
    // With neither variable set, this gives "./dist".
    return dist ? dist : projectSource() + "/dist";
}

Channels demoSignal(double seconds, int rate, int channels) {
    const Channels demo = makeDemoSignal(seconds, rate);
    // Any count other than 2 gives mono, each frame the mean of the two channels, so 0.2 and 0.4
    // give 0.3.
    if (channels == 2) return demo;
    Channels mono(1, std::vector<float>(demo[0].size()));
    for (size_t f = 0; f < mono[0].size(); ++f) mono[0][f] = 0.5f * (demo[0][f] + demo[1][f]);
    return mono;
}

std::string typedText(float value) {
    char text[48];
    // Tries 1 to 9 significant digits; 9 always read back exactly for a float. For 0.1f, "%.1g"
    // gives "0.1", which strtof reads as 0.1f, so the loop stops at one digit. NaN stops at once.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value || std::isnan(value)) break;
    }
    return text;
}

float untypedParameterValue(const PluginDescription& d, int32_t port, float value) {
    const ControlPort& control = d.controls[port];
    // The parameter is a bypass, so an enabled port (value 1) sets 0.
    if (control.hints & hintEnables) return value >= 0.5f ? 0.0f : 1.0f;  // a bypass
    if (control.hints & hintToggled) return value >= 0.5f ? 1.0f : 0.0f;
    // Quillon's ports: milliseconds of a 500 ms pre-delay, percent of the rest.
    const float scale = control.unit == PortUnit::millisecond ? 500.0f : 100.0f;
    // Clamped to [0, 1]: 250 ms gives 0.5, and 150 percent gives 1.
    return std::fmin(std::fmax(value / scale, 0.0f), 1.0f);
}

TypedEntryHost::TypedEntryHost(const PluginDescription& description, double rate)
    : description_(description), effect_(description.createEffect(rate)) {
    EXPECT_TRUE(effect_) << description.name << " could not be built";
    if (!effect_) return;
    // The effect is opened before it is told the rate.
    effect_->dispatch(opOpen, 0, 0, nullptr, 0.0f);
    effect_->dispatch(opSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

TypedEntryHost::~TypedEntryHost() {
    if (effect_) effect_->dispatch(opClose, 0, 0, nullptr, 0.0f);
}

void TypedEntryHost::enterOne(int32_t port, float value) {
    // The port index selects the control; the effect itself is addressed by that control's
    // parameter number.
    const int32_t parameter = description_.controls[port].parameter;
    std::string text = typedText(value);
    // A number that is no number sets nothing where nothing can be typed.
    if (!effect_->paramFromText(parameter, &text[0]) && !std::isnan(value))
        effect_->setParam(parameter, untypedParameterValue(description_, port, value));
}

// Ports without typed entry go first, and a change of one enters every typed port again:
// typed entry of the echo's delays depends on the link, and while linked it ignores
// line 2's values.
void TypedEntryHost::enter(const std::vector<float>& values) {
    if (!effect_) return;
    const int32_t count = description_.controlCount;
    const bool first = entered_.empty();
    auto changed = [&](int32_t port) {
        // Comparing bits makes an unchanged NaN count as unchanged, and 0.0 against -0.0 count as
        // changed, which == would not.
        return first || std::memcmp(&values[port], &entered_[port], sizeof(float)) != 0;
    };
    // With no text, typed entry only answers whether the parameter takes one.
    auto typed = [&](int32_t port) {
        return effect_->paramFromText(description_.controls[port].parameter, nullptr);
    };
    // When any untyped port changed, the second pass enters every typed port again.
    bool untypedChanged = false;
    for (int32_t port = 0; port < count; ++port)
        if (!typed(port) && changed(port)) {
            enterOne(port, values[port]);
            untypedChanged = true;
        }
    for (int32_t port = 0; port < count; ++port)
        if (typed(port) && (changed(port) || untypedChanged)) enterOne(port, values[port]);
    // These values are what the next call compares against.
    entered_ = values;
    if (!started_) {
        effect_->dispatch(opSuspendResume, 0, 1, nullptr, 0.0f);
        started_ = true;
    }
}

void TypedEntryHost::process(const std::vector<const float*>& inputs,
                             const std::vector<float*>& outputs, int32_t frames) {
    // A host whose effect could not be built, or a block of zero or fewer frames, processes
    // nothing.
    if (!effect_ || frames <= 0) return;
    std::vector<float*> in;
    // The effect's entry points take non-const channel pointers.
    for (const float* p : inputs) in.push_back(const_cast<float*>(p));
    std::vector<float*> out = outputs;
    if (description_.processing == Processing::replacing) {
        effect_->processReplace(in.data(), out.data(), frames);
    } else {
        // Accumulating effects add into their outputs, so zeroing first makes the result the same
        // as replacing.
        for (float* channel : out) std::fill(channel, channel + frames, 0.0f);
        effect_->processAccumulate(in.data(), out.data(), frames);
    }
}

const std::vector<const PluginDescription*>& allDescriptions() {
    static const std::vector<const PluginDescription*> all = {
        &corvaleDescription, &lumbrelDescription, &tamberloDescription, &quillonDescription};
    return all;
}

std::vector<float> defaultPortValues(const PluginDescription& d) {
    std::vector<float> values;
    for (int32_t i = 0; i < d.controlCount; ++i) values.push_back(d.controls[i].defaultValue);
    return values;
}

int32_t portIndex(const PluginDescription& d, const std::string& symbol) {
    for (int32_t i = 0; i < d.controlCount; ++i)
        if (symbol == d.controls[i].symbol) return i;
    ADD_FAILURE() << d.name << " has no port " << symbol;
    // After recording the failure it gives port 0, so the caller's indexing stays inside the
    // vector when there is at least one port.
    return 0;
}
