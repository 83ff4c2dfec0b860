// The base of the graphical editors: holds the rectangle reported to the host and the
// frame the concrete editor builds on open, forwards keys and wheel to the frame, follows
// parameter changes from any thread through one latch, redraws dirty views at idle time
// and paces the idle that tracking controls call.
#pragma once

#include <cstdint>

#include "../framework/editor.h"
#include "changed_params.h"
#include "effect_parameters.h"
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

// Who shows the editor where no effect's host does (an LV2 interface's glue): hears of
// every new size the rectangle takes after open, in physical pixels. [ui-thread]
class EditorSizeListener {
   public:
    virtual ~EditorSizeListener();
    virtual void editorResized(int32_t width, int32_t height) = 0;
};

class GuiEditor : public Editor, public ControlListener {
   public:
    // Makes form the module's toolkit form and follows the effect's parameters (at most
    // ChangedParams::capacity). OLE is left to each frame, on the interface thread: hosts
    // may make and delete plug-ins on other threads. [any-thread]
    GuiEditor(Effect* effect, const ToolkitForm& form);
    // Reads and changes its parameters (paramCount of them, at most
    // ChangedParams::capacity) through model, which outlives the editor; there is no
    // effect. [any-thread]
    GuiEditor(ParameterModel& model, int32_t paramCount, const ToolkitForm& form);
    // The frame is the concrete editor's to delete in close. [any-thread]
    ~GuiEditor() override;

    // The rectangle at the display scale: the logical size times the scale, rounded.
    int32_t reportRect(EditorRect** out) override;  // [ui-thread]
    // Forgets the changes noted so far: the concrete editor reads every parameter as it
    // builds its views. Takes the display scale of the window: where it differs from the
    // one the size was reported for, the rectangle follows it (see scaleChanged).
    // [ui-thread]
    int32_t open(void* window) override;
    void close() override;                           // [ui-thread]
    void idle() override;                            // [ui-thread]
    int32_t onKeyDown(KeyEvent& key) override;       // [ui-thread]
    int32_t onKeyUp(KeyEvent& key) override;         // [ui-thread]
    int32_t setKnobTracking(int32_t mode) override;  // [ui-thread]
    bool onWheel(float distance) override;           // [ui-thread]
    // Whether a view of the open frame holds the keyboard focus. [ui-thread]
    bool hasKeyFocus() override;
    // Notes the index in the latch and asks for an update; the views follow on the
    // interface thread, so a host setting parameters on another thread never touches a
    // view that a close may be deleting. The value is not kept. [any-thread]
    void paramChanged(int32_t index, float value) override;
    // Shows the noted changes (showChangedParams). [ui-thread]
    void update() override;
    // Takes every change noted so far and, with a frame open, hands each parameter's
    // stored value (read back from the effect, not the value that was set) to showParam;
    // closed, the changes are dropped, open reads everything anew. [ui-thread]
    void showChangedParams();
    // Automates a parameter from one of the editor's own controls and shows the result
    // at once, so every view bound to it moves within the same input event. [ui-thread]
    void automate(int32_t index, float value);
    // Draws the whole frame at once. [ui-thread]
    virtual void redraw();
    // The paced idle tracking controls call on every pass of their mouse loops: sleeps
    // 4 ms per call and runs paint and host idle at most every 46 to 100 ms. [ui-thread]
    virtual void trackingIdle();

    // The editor's size in logical units; the reported rectangle follows the scale.
    void setLogicalSize(int32_t width, int32_t height);
    // The editor now shows at another display scale: the rectangle and the frame take
    // it (the layout, in logical units, stays), the whole frame is drawn anew and the host
    // is asked to resize its window where it can, the size listener told. [ui-thread]
    virtual void scaleChanged(double newScale);

    // The host's edit bracket around a gesture on a parameter, through the model. [ui-thread]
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
    ParameterModel* params;  // the effect's parameters, or the model the editor was made with
    // The scale a host asked for, which open takes instead of the display's; 0: none.
    double hostScale = 0.0;
    EditorSizeListener* sizeListener = nullptr;  // not owned; null: none
    EditorRect rect = {0, 0, 0, 0};
    EditorFrame* frame = nullptr;
    double scale = 1.0;  // the display scale, 1 at 96 DPI
    int32_t logicalWidth = 0;
    int32_t logicalHeight = 0;
    uint32_t idleTicks = 0;
    bool inIdle = false;

   protected:
    // Moves the views bound to parameter index to value, its stored value; called only
    // with a frame open. Nothing here. [ui-thread]
    virtual void showParam(int32_t index, float value);

   private:
    void applyScaleToRect();
    void askHostToResize();
    EffectParameters effectParameters;
    ChangedParams changedParams;
    int32_t trackingDepth = 0;  // mouse presses being handled, nested ones included
    bool closePending = false;  // a close arrived during one of them
};
