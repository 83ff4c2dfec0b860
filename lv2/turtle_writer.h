// The Turtle files of a bundle, written from a plug-in's description: what hosts read
// before they load the library (manifest), the plug-in with its ports, and presets.
#pragma once

#include <string>
#include <vector>

#include "plugin_description.h"

// A preset: a label and a value for every control port, in port order.
struct Preset {
    std::string label;
    std::vector<float> values;
};

// The library's file name inside the bundle, e.g. "Corvale.so".
std::string libraryFileName(const PluginDescription& description);
// The preset's URI: the plug-in's, then ":preset:" and the label in lower case with
// dashes for spaces ("Small Room" gives "...:preset:small-room").
std::string presetUri(const PluginDescription& description, const std::string& label);

// Whether the bundle holds the plug-in's X11 user interface (ui_uri.h names it).
enum class UserInterface { none, x11 };

std::string manifestTurtle(const PluginDescription& description, const std::vector<Preset>& presets,
                           UserInterface ui);
std::string pluginTurtle(const PluginDescription& description);
std::string presetsTurtle(const PluginDescription& description, const std::vector<Preset>& presets);

// The shortest decimal text that reads back as exactly `value`, in Turtle's number
// syntax (always with a point or an exponent, so it reads as a decimal, not an integer).
std::string turtleNumber(float value);
