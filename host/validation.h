// The validation battery: named checks, each run against fresh instances of one module,
// each passing, failing with a one-line reason, or skipped when it does not apply.
// The checks throw; the worker (validation_worker.cpp) catches, times and records them.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_service.h"
#include "plugin_loader.h"
#include "plugin_session.h"

struct CheckFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct CheckSkipped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// printf-style text, for reasons.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fail(const std::string& reason);
[[noreturn]] void skip(const std::string& reason);

struct CheckContext {
    const PluginModule* module;
    uint32_t seed;
    double seconds;                  // bounds the random part of each randomised check
    bool strict;                     // notes count as failures
    std::mt19937 random;             // seeded per check, so one check's draws never shift another's
    std::vector<std::string> notes;  // worth a look; failures under --strict
    std::string detail;              // what a passing check saw, for its reason column

    // Worst block time against its real-time budget at 44.1 kHz, for the timing note.
    double worstBudgetRatio = 0.0;
    int worstBudgetFrames = 0;
    double worstBudgetMs = 0.0;

    void note(const std::string& text) { notes.push_back(text); }
    float uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
};

struct Check {
    const char* name;
    void (*run)(CheckContext& context);
};

extern const Check validationChecks[];
extern const int validationCheckCount;

// ---- shared tools of the checks ----

// A fresh instance made through `main` with plughost's host; a failure when `main` refuses.
std::unique_ptr<PluginInstance> newInstance(CheckContext& context);
// startInstance (plugin_session.h) brings it into the state a host processes in.

// Per-channel sample arrays.
typedef std::vector<std::vector<float>> Channels;

// Kinds of input the processing checks feed.
enum class Signal { silence, noise, dc, impulses, denormals, sine, nonFinite };
Channels makeSignal(CheckContext& context, Signal kind, int channels, int frames);
const char* signalName(Signal kind);

// Runs one block through guarded copies of the buffers and checks what a host can see:
// nothing written before or after the buffers, inputs left alone, every output sample
// written by a replacing call, outputs finite (unless allowed otherwise). Answers the
// outputs. `prefill` are the outputs' values before an accumulating call (zeros when
// empty). Records the block's time against its real-time budget.
Channels processChecked(CheckContext& context, PluginInstance& plugin, bool replace,
                        const Channels& input, int frames, const std::string& what,
                        const Channels& prefill = Channels(), bool requireFinite = true);

// Whether the plug-in has an editor for the editor opcodes.
inline bool hasEditor(PluginInstance& plugin) {
    return (plugin.descriptor()->flags & flagHasEditor) != 0;
}

// A monotonic clock in milliseconds, for timing checks and blocks.
double nowMs();

// Whether the plug-in's replacing entry is the one a host uses.
inline bool usesReplace(PluginInstance& plugin) { return plugin.canReplace(); }

// Calls a text opcode with a sentinel-filled buffer of `size` bytes and guard bytes after
// it; fails on a write past the buffer or an unterminated text. Answers the text (empty
// when the plug-in left the buffer alone) and sets `answer` to the opcode's result.
std::string guardedText(PluginInstance& plugin, int32_t opcode, int32_t index, intptr_t value,
                        size_t size, const std::string& what, int32_t* answer = nullptr);

// Text sizes a host gives: generous ones every plug-in must respect, and the classic limits
// that --strict holds texts to.
constexpr size_t paramTextBuffer = 64;
constexpr size_t programNameBuffer = 64;
constexpr size_t nameBuffer = 64;
constexpr size_t classicParamText = 8;
constexpr size_t classicProgramName = 23;
constexpr size_t classicEffectName = 31;

// The requests this instance sent to the host since the last call (all instances' are
// taken off the record). [ui-thread]
std::vector<HostRequest> requestsFrom(const PluginDescriptor* descriptor);

// Private bytes of this process, for leak checks.
size_t privateBytes();

// The form a module answers to: the highest extended opcode it knows.
int32_t highestOpcode(PluginInstance& plugin);
