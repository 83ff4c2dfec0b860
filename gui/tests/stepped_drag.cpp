/*
 * Drives an editor frame along a path of drag steps in two ways. steppedDrag calls the frame's
 * press and move handlers directly, turning each step's keys and the chosen button into a bits
 * word through heldButtons. scriptedTrackingDrag instead starts the toolkit's own tracking loop
 * with a single press, swaps the global key-state and cursor readers for scripted ones, and moves
 * the script one step on each idle request the loop makes. The readers and the idle hook are
 * global, so they are put back before it returns.
 */
#include "stepped_drag.h"

#include "canvas.h"
#include "frame.h"
#include "platform.h"
#include "win32/win32_state.h"

// Exactly one mouse button bit is set: any button other than left or right counts as middle.
int32_t heldButtons(const DragStep& step, MouseButton button) {
    int32_t buttons = button == MouseButton::left    ? buttonLeft
                      : button == MouseButton::right ? buttonRight
                                                     : buttonMiddle;
    // Keys other than Shift, Control and Alt add no bits.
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
    // The release is a move at the last point with all three button bits cleared and the modifiers
    // kept; no separate release call is made.
    frame->mouseMoved(Point(last.x, last.y), heldButtons(last, button) & ~mouseButtons);
}

namespace {
// Shared by the scripted readers below and set by scriptedTrackingDrag; they keep their last
// values after a drag.
POINT scriptedPointer = {0, 0};
std::vector<WORD> scriptedKeys;  // mouse buttons and modifiers held

BOOL WINAPI readScriptedPointer(LPPOINT point) {
    *point = scriptedPointer;
    return TRUE;
}

SHORT WINAPI readScriptedKey(int key) {
    for (WORD held : scriptedKeys)
        if (held == key) return static_cast<SHORT>(0x8000);
    return 0;
}

WORD buttonKey(MouseButton button) {
    return button == MouseButton::left    ? VK_LBUTTON
           : button == MouseButton::right ? VK_RBUTTON
                                          : VK_MBUTTON;
}
}  // namespace

void scriptedTrackingDrag(EditorFrame* frame, const std::vector<DragStep>& path,
                          MouseButton button) {
    // Without a platform window there is no screen origin to script against, so nothing is sent.
    if (path.empty() || !frame->platformWindow) return;
    const Point origin = frame->platformWindow->screenOrigin();
    auto hold = [&](const DragStep& step, bool pressed) {
        // Steps are frame coordinates, while the cursor reader reports screen coordinates, so the
        // window's origin is added.
        scriptedPointer = {origin.x + step.x, origin.y + step.y};
        scriptedKeys = step.keys;
        if (pressed) scriptedKeys.push_back(buttonKey(button));
    };
    // The real readers are kept here so they can be restored after the press returns.
    const KeyStateReader keys = asyncKeyState;
    const CursorReader cursor = cursorPosition;
    asyncKeyState = readScriptedKey;
    cursorPosition = readScriptedPointer;
    size_t next = 1;
    // Each idle request advances one step with the button held; after the last step the pointer
    // stays there with the button up. A 3-step path: press at step 0, idle 1 gives step 1, idle 2
    // gives step 2, idle 3 gives the release at step 2.
    idleHook = [&] {
        if (next < path.size()) {
            hold(path[next++], true);
        } else {
            hold(path.back(), false);
        }
    };
    hold(path[0], true);
    frame->windowMouseDown(Point(path[0].x, path[0].y));
    // The hook captures path and next by reference, so it is cleared as soon as the press returns.
    idleHook = nullptr;
    asyncKeyState = keys;
    cursorPosition = cursor;
}
