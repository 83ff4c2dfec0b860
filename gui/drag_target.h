// A view that follows the mouse while a button is held, in three steps: the press begins
// the drag, every later pointer report moves it, and it ends once the buttons no longer
// hold it. The steps carry the pointer and the buttons, so whoever watches the mouse can
// drive them: the toolkit's own tracking loop (drag_tracking.h) on back ends that track
// inside the press, or a back end's own event loop through EditorFrame::mousePressed and
// mouseMoved. The view's arithmetic lives in the steps alone.
#pragma once

#include <cstdint>

#include "geometry.h"

class Canvas;

// The order of one pass of the tracking loop. The order decides which pointer and which
// buttons each move sees, so each control keeps the one it was written with.
enum class TrackingPass : int32_t {
    // Read the buttons, move to the pointer read in the pass before (the press point in
    // the first pass), read the pointer, idle. The press itself moves nothing.
    moveThenPointerThenIdle,
    // Read the pointer, idle, read the buttons, move. The press was the first move.
    pointerThenIdleThenMove,
    // Idle, read the pointer, read the buttons, move. The press was the first move.
    idleThenPointerThenMove,
};

// Points are frame coordinates in logical units; buttons are the buttons and modifiers
// held (buttonLeft ... modAlt of canvas.h) after the report. The canvas may be null.
// All steps run on the host's user-interface thread. [ui-thread]
class DragTarget {
   public:
    virtual ~DragTarget() = default;
    // A press at point: true when a drag begins, and then moveDrag and endDrag follow.
    // False when the press was all there is to it (a click the view handled, or one it
    // does not take).
    virtual bool beginDrag(Canvas* canvas, Point point, int32_t buttons) = 0;
    // The pointer at point with buttons held, a release included: true while the buttons
    // still hold the drag. A pointer that did not move may be reported again.
    virtual bool moveDrag(Canvas* canvas, Point point, int32_t buttons) = 0;
    // The drag is over: after the move that answered false, or when the view goes away.
    virtual void endDrag(Canvas* canvas) = 0;
    // The pass order the tracking loop runs for this view.
    virtual TrackingPass trackingPass() = 0;
};
