// The toolkit's modal tracking loop, for back ends where a press is followed inside the
// press: it reads the buttons and the pointer through the canvas and runs the control's
// paced idle between moves until the control's drag ends.
#pragma once

#include "geometry.h"

class Canvas;
class Control;
class DragTarget;

// Reads the buttons at the press, begins target's drag at point and, when it began,
// moves it pass by pass in the target's pass order until a move answers false, then ends
// it. control's doIdle paces the passes. Nothing without a canvas. [ui-thread]
void trackDrag(Canvas* canvas, Control& control, DragTarget& target, Point point);
