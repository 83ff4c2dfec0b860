// Drags driven as a back end whose own event loop runs drives them: no tracking loop and
// no real input, only the frame's pointer reports.
#pragma once

#include <vector>

#include "test_host.h"

class EditorFrame;

// The buttons and modifiers bits (canvas.h) of a step's keys held with button.
int32_t heldButtons(const DragStep& step, MouseButton button);
// The press at the first step through frame->mousePressed, a move to every further step
// through mouseMoved, and the release as a move at the last step without the button.
// Steps are frame coordinates.
void steppedDrag(EditorFrame* frame, const std::vector<DragStep>& path,
                 MouseButton button = MouseButton::left);
// The same path through the toolkit's own tracking loop, as a press on the frame's window
// starts it, with the pointer, buttons and modifiers it reads scripted: the next step at
// each idle request the loop makes, the release after the last. Real input through a
// loaded machine can merge two steps; the script cannot.
void scriptedTrackingDrag(EditorFrame* frame, const std::vector<DragStep>& path,
                          MouseButton button = MouseButton::left);
