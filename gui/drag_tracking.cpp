/*
 * Runs a control's drag inside the press. trackDrag begins the drag with the buttons read at the
 * press, then repeats trackOnce until a move answers false, and ends the drag. trackOnce reads the
 * pointer and buttons through the canvas and runs the control's idle in the target's pass order.
 * The point is passed by reference, so each pass sees where the pointer was last read.
 */
#include "drag_tracking.h"

#include "canvas.h"
#include "controls.h"
#include "drag_target.h"

namespace {
// One pass of the loop; answers whether the drag goes on.
bool trackOnce(Canvas* canvas, Control& control, DragTarget& target, TrackingPass pass,
               Point& point) {
    switch (pass) {
        // This order moves to the point read in the previous pass, so its first move goes to the
        // press point itself. The answer of that move decides whether the drag goes on, though the
        // pointer read and the idle still follow.
        case TrackingPass::moveThenPointerThenIdle: {
            const bool held = target.moveDrag(canvas, point, canvas->readMouseButtons());
            canvas->getMousePosition(point);
            control.doIdle();
            return held;
        }
        case TrackingPass::pointerThenIdleThenMove:
            canvas->getMousePosition(point);
            control.doIdle();
            break;
        case TrackingPass::idleThenPointerThenMove:
            control.doIdle();
            canvas->getMousePosition(point);
            break;
    }
    return target.moveDrag(canvas, point, canvas->readMouseButtons());
}
}  // namespace

void trackDrag(Canvas* canvas, Control& control, DragTarget& target, Point point) {
    if (!canvas) return;
    if (!target.beginDrag(canvas, point, canvas->readMouseButtons())) return;
    const TrackingPass pass = target.trackingPass();
    bool held = true;
    while (held) held = trackOnce(canvas, control, target, pass, point);
    target.endDrag(canvas);
}
