// The base of the graphical editors: holds the rectangle reported to the host and the
// frame the concrete editor builds on open, forwards keys and wheel to the frame,
// redraws dirty views at idle time and paces the idle that tracking controls call.
#pragma once

#include <cstdint>

#include "../framework/editor.h"
#include "toolkit_form.h"

class Canvas;
class Control;
class EditorFrame;

// What every control reports its changes to. The canvas is null when the change did
// not come from drawing-related input.
class ControlListener {
   public:
    virtual ~ControlListener();
    virtual void controlChanged(Canvas* canvas, Control* control) = 0;  // [ui-thread]
};

class GuiEditor : public Editor, public ControlListener {
   public:
    // Makes form the module's toolkit form. OLE is left to each frame, on the interface
    // thread: hosts may make and delete plug-ins on other threads. [any-thread]
    GuiEditor(Effect* effect, const ToolkitForm& form);
    // The frame is the concrete editor's to delete in close. [any-thread]
    ~GuiEditor() override;

    int32_t reportRect(EditorRect** out) override;   // [ui-thread]
    int32_t open(void* window) override;             // [ui-thread]
    void close() override;                           // [ui-thread]
    void idle() override;                            // [ui-thread]
    int32_t onKeyDown(KeyEvent& key) override;       // [ui-thread]
    int32_t onKeyUp(KeyEvent& key) override;         // [ui-thread]
    int32_t setKnobTracking(int32_t mode) override;  // [ui-thread]
    bool onWheel(float distance) override;           // [ui-thread]
    // Whether a view of the open frame holds the keyboard focus. [ui-thread]
    bool hasKeyFocus() override;
    // Only stores and flags; drawing waits for the next idle. [any-thread]
    void paramChanged(int32_t index, float value) override;
    // Draws the whole frame at once. [ui-thread]
    virtual void redraw();
    // The paced idle tracking controls call on every pass of their mouse loops: sleeps
    // 4 ms per call and runs paint and host idle at most every 46 to 100 ms. [ui-thread]
    virtual void trackingIdle();

    // The host's edit bracket around a gesture on a parameter. [ui-thread]
    void beginGesture(int32_t tag);
    void endGesture(int32_t tag);

    // The frame window brackets each mouse press with these; controls run their tracking
    // loops inside the press, and a host may ask for a close from the idle request such a
    // loop makes. That close waits until the outermost press has returned, so no loop
    // runs on a freed frame. [ui-thread]
    void beginTracking();
    void endTracking();
    // What a concrete editor's close asks first: while a press is being handled it notes
    // the close for endTracking and answers true, and close then returns at once; else
    // false. [ui-thread]
    bool deferCloseWhileTracking();

    const ToolkitForm& form;
    EditorRect rect;
    EditorFrame* frame;
    uint32_t idleTicks;
    bool inIdle;

   private:
    int32_t trackingDepth;  // mouse presses being handled, nested ones included
    bool closePending;      // a close arrived during one of them
};
