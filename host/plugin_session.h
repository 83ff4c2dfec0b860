// What every command starts with: the module loaded and one instance made, or a
// one-line CommandError; then the program and parameter settings the user asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "plugin_loader.h"

struct PluginSession {
    PluginModule module;  // declared first: outlives the instance
    std::unique_ptr<PluginInstance> instance;
};

// Loads PATH and calls `main` with plughost's host callback. [ui-thread]
std::unique_ptr<PluginSession> openPluginSession(const std::string& path);

// A CommandError unless plughost can feed the plug-in's channels: 0 to 64 inputs and
// 1 to 64 outputs.
void requireUsableChannels(const PluginInstance& instance);

// The settings shared by process and bench, applied in the order given.
struct PluginSettings {
    int program = -1;
    std::vector<ParamSetting> params;  // a non-empty text means --param-text

    // Takes OPTION (and its value) when it is one of --program, --param, --param-text.
    bool take(const std::string& option, CommandLine& line);
    // Sends them, checking program and parameter indexes against the plug-in's counts.
    void apply(PluginInstance& instance) const;
};

// Brings an instance into the state a host processes in: opOpen, the sample rate and block
// size (answered to the plug-in's own queries too), the settings, then resume. The
// defaults are the validator's; commands pass their own. [ui-thread]
void startInstance(PluginInstance& instance, float rate = 44100.0f, int32_t block = 8192,
                   const PluginSettings& settings = PluginSettings());
