#include "stepped_drag.h"

#include "canvas.h"
#include "frame.h"

int32_t heldButtons(const DragStep& step, MouseButton button) {
    int32_t buttons = button == MouseButton::left    ? buttonLeft
                      : button == MouseButton::right ? buttonRight
                                                     : buttonMiddle;
    for (WORD key : step.keys) {
        if (key == VK_SHIFT) buttons |= modShift;
        if (key == VK_CONTROL) buttons |= modControl;
        if (key == VK_MENU) buttons |= modAlt;
    }
    return buttons;
}

void steppedDrag(EditorFrame* frame, const std::vector<DragStep>& path, MouseButton button) {
    if (path.empty()) return;
    frame->mousePressed(Point(path[0].x, path[0].y), heldButtons(path[0], button));
    for (size_t i = 1; i < path.size(); ++i)
        frame->mouseMoved(Point(path[i].x, path[i].y), heldButtons(path[i], button));
    const DragStep& last = path.back();
    const int32_t mouseButtons = buttonLeft | buttonMiddle | buttonRight;
    frame->mouseMoved(Point(last.x, last.y), heldButtons(last, button) & ~mouseButtons);
}
