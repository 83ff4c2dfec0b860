// Shared by the LV2 tests: float WAV files, running a command line, the demo signal,
// and the reference every LV2 render is compared against: the effect driven directly,
// the way the Windows module's host drives it with the same settings typed in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "float_wav.h"
#include "plugin_description.h"

class ExtendedEffect;

struct CommandResult {
    int exitCode;
    std::string output;  // stdout and stderr together
};
// Runs a shell command line and collects what it prints.
CommandResult runCommand(const std::string& commandLine);
std::string shellQuoted(const std::string& text);

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
   public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

   private:
    std::string path_;
};

// PROJECT_SOURCE and PROJECT_DIST as the test was started with them.
std::string projectSource();
std::string projectDist();

// The demo signal plughost writes, as `channels` channels (1: the two mixed as plughost
// mixes stereo into a mono input).
Channels demoSignal(double seconds, int rate, int channels);

// The effect of `description`, driven directly: rate, typed settings, resume, blocks.
class TypedEntryHost {
   public:
    TypedEntryHost(const PluginDescription& description, double rate);
    ~TypedEntryHost();
    TypedEntryHost(const TypedEntryHost&) = delete;
    TypedEntryHost& operator=(const TypedEntryHost&) = delete;

    // Enters the port values the way a user of the Windows module would: each as a typed
    // text in the port's unit where the module reads one, else as the normalised value the
    // module's host would set (nothing for NaN). The first call enters every value, later ones what
    // changed. The first call also resumes the effect, as hosts do before processing.
    void enter(const std::vector<float>& portValues);
    // One block of `frames` frames from `inputs` into `outputs`, separate buffers.
    void process(const std::vector<const float*>& inputs, const std::vector<float*>& outputs,
                 int32_t frames);
    ExtendedEffect& effect() { return *effect_; }

   private:
    void enterOne(int32_t port, float value);

    const PluginDescription& description_;
    std::unique_ptr<ExtendedEffect> effect_;
    std::vector<float> entered_;
    bool started_ = false;
};

// The normalised value the module's host sets for a port that takes no typed text,
// written out here independently of the plug-in's own mappings.
float untypedParameterValue(const PluginDescription& description, int32_t port, float value);

// A port's typed entry text: the shortest text that reads back as exactly the value.
std::string typedText(float value);

// The four descriptions, for tables of cases.
const std::vector<const PluginDescription*>& allDescriptions();
// The port values a host starts with: every port's default.
std::vector<float> defaultPortValues(const PluginDescription& description);
// The index of the control port `symbol`; fails the test when there is none.
int32_t portIndex(const PluginDescription& description, const std::string& symbol);
