// The settled points in which Corvale's (newer) and Lumbrel's (older) copies of the
// toolkit differ, as data. Shared toolkit code asks the module's form instead of
// testing which plug-in it is built into.
#pragma once

#include <cstdint>

struct ToolkitForm {
    const char* name;
    // Editor
    bool closeForgetsWindow;  // close clears systemWindow (else it keeps the old one)
    bool forwardsKeys;        // key opcodes reach the frame (else -1)
    bool idleOnFullPassOnly;  // trackingIdle runs idle only on full passes, with the
                              // due-time pacing; else idle on every call
    // Canvas and bitmaps
    bool readsButtonSwap;     // logical buttons follow the user's swap setting
    bool usesTransparentBlt;  // frames load msimg32 and keyed draws use TransparentBlt
    bool cachesMask;          // keyed draws build one mask per bitmap and keep it
    // Views and frame
    bool viewsStartDirty;           // a new view is dirty
    bool paintDrawsWhole;           // WM_PAINT redraws the whole frame, not the update rect
    bool fullDrawKeepsDirty;        // a full frame draw leaves children's dirty flags as they were
    bool modalTakesWheel;           // the wheel goes to the modal view when one is set
    bool notifiesAttach;            // onAttach / onDetach from addView, removeView, setModal
    bool usesHitTest;               // the frame asks hitTest (else the plain rectangle test)
    bool updateDrawsWithoutCanvas;  // View::update without a canvas asks the frame to draw
    int32_t viewGrowth;             // children array grows by this many entries
    // Controls
    bool toggleDrawsAtOnce;  // a toggle draws on the event canvas (else doIdle) first
};

// Corvale: the newest form.
extern const ToolkitForm corvaleToolkit;
// Lumbrel: the oldest form.
extern const ToolkitForm lumbrelToolkit;

// The form of this module's toolkit. A module carries one; the GuiEditor constructor
// sets it from the editor's form, before any view exists. [ui-thread]
const ToolkitForm& toolkit();
void setToolkit(const ToolkitForm& form);
