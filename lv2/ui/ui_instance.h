// The glue between LV2's user-interface functions and an editor: one instance per
// interface the host makes, its editor embedded in the host's parent window, port values
// through a PortParameters model. Every function runs on the host's interface thread.
#pragma once

#include <lv2/ui/ui.h>

#include "ui_description.h"

// The descriptor of one plug-in's X11 interface, then what the functions it names find
// through it: the description and the URI the descriptor points to.
struct UiEntry {
    explicit UiEntry(const UiDescription& description);
    UiEntry(const UiEntry&) = delete;
    UiEntry& operator=(const UiEntry&) = delete;

    LV2UI_Descriptor lv2;  // first, so the host's descriptor pointer is the entry's
    const UiDescription* description;
    char uri[128];
};
