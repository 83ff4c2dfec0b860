// The scripted input of `plughost editor`: clicks and drags as real mouse events, with
// modifier keys held down, then a text typed on the real keyboard, then the mouse wheel and
// a key handed to the editor through the plug-in's own opcodes, the way a host passes them on.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"
#include "host_window.h"
#include "plugin_loader.h"

// A point in the editor's client area, in logical pixels from its top-left corner: pixels
// of the editor at scale 1, which plughost multiplies by the window's display scale.
struct EditorPoint {
    int x = 0, y = 0;
};

struct EditorScript {
    std::vector<EditorPoint> clicks;                         // in order, before the drags
    std::vector<std::pair<EditorPoint, EditorPoint>> drags;  // from, to
    bool hasWheel = false;
    float wheel = 0.0f;              // wheel steps, handed over as the request's option
    int key = -1;                    // a virtual key, or -1 for none
    int modifiers = 0;               // sent with the key: shift 1, alt 2, ctrl 4
    std::vector<WORD> modifierKeys;  // the same as keys, held down during the mouse input
    std::string typed;               // typed after the mouse input and ended with Return
    bool hasRest = false;
    EditorPoint rest;  // where the pointer goes after the mouse input and the typing

    // Takes OPTION (and its value) when it is one of --click, --drag, --type, --rest,
    // --wheel, --key and --modifiers.
    bool take(const std::string& option, CommandLine& line);
    bool empty() const {
        return clicks.empty() && drags.empty() && typed.empty() && !hasRest && !hasWheel && key < 0;
    }
};

// Plays the script into the editor open in `window`, which shows it at `dpi` in a client
// area of width x height physical pixels. The input comes from a thread of its own, as a
// user's would: a control tracking the mouse runs its own loop on this thread. Meanwhile
// this thread pumps messages and calls `eachRound` after every round. Returns when the
// whole script has been played. [ui-thread]
void playEditorScript(const EditorScript& script, HostWindow& window, PluginInstance& plugin,
                      unsigned dpi, int width, int height, const std::function<void()>& eachRound);
