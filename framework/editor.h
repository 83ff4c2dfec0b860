// The plain editor base: what an effect forwards its editor opcodes to. It draws nothing
// and every operation has a harmless default; the toolkit's GuiEditor builds on it.
// Platform-free: windows are opaque handles here.
#pragma once

#include <atomic>
#include <cstdint>

#include "descriptor.h"

class Effect;

class Editor {
   public:
    // Attaches to the effect: stores itself as the effect's editor and raises
    // flagHasEditor. The effect owns the editor from then on. [ui-thread]
    explicit Editor(Effect* effect);
    virtual ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Stores the address of the editor's own rectangle in *out (null here); answers 1
    // when a rectangle was given, else 0. [ui-thread]
    virtual int32_t reportRect(EditorRect** out);
    // Opens into the host's parent window; answers 0. [ui-thread]
    virtual int32_t open(void* window);
    virtual void close();  // [ui-thread]
    // Runs a pending update. [ui-thread]
    virtual void idle();
    // Refreshes the editor from the effect. [ui-thread]
    virtual void update();
    // Asks for an update at the next idle. [any-thread]
    virtual void requestUpdate();
    // Key handlers answer 1 (handled) or -1 (not handled). [ui-thread]
    virtual int32_t onKeyDown(KeyEvent& key);
    virtual int32_t onKeyUp(KeyEvent& key);
    virtual int32_t setKnobTracking(int32_t mode);
    virtual bool onWheel(float distance);
    virtual bool isOpen();
    // Whether a view of the open editor holds the keyboard focus (a text field being
    // edited, a knob after a drag), so the host's keys are wanted; none here. [ui-thread]
    virtual bool hasKeyFocus();
    // A parameter was set, from whatever thread set it: only stores and flags. [any-thread]
    virtual void paramChanged(int32_t index, float value);

    Effect* effect;      // the owner, not owned
    void* systemWindow;  // the host's parent window while open, else null
    // Set by requestUpdate from any thread, consumed by idle on the interface thread;
    // atomic so a request made while idle runs is never lost.
    std::atomic<int32_t> updatePending;
};
