// The switch members of the control family: toggle, push button and pop-up switch.
#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "frame.h"
#include "toolkit_form.h"

ToggleButton::ToggleButton(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap)
    : Control(r, owner, t, bitmap) {}

void ToggleButton::draw(Canvas* canvas) {
    if (canvas && background) {
        // The two states are stacked vertically in one picture.
        int32_t h = value != 0.0f ? background->getHeight() / 2 : 0;
        drawBackground(*canvas, size, Point(0, h));
    }
    markDirty(false);
}

void ToggleButton::onMouseDown(Canvas* canvas, Point) {
    if (!canvas || !mouseEnabled || !(canvas->readMouseButtons() & buttonLeft)) return;
    value = static_cast<int32_t>(value) != 0 ? 0.0f : 1.0f;
    if (toolkit().toggleDrawsAtOnce) {
        draw(canvas);
    } else {
        doIdle();
    }
    notifyListener(canvas);
}

PushButton::PushButton(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap)
    : Control(r, owner, t, bitmap), stateHeight(0) {}

void PushButton::draw(Canvas* canvas) {
    clampValue();
    if (canvas && background) {
        Point source = sourcePoint;
        if (value != 0.0f) source.y += stateHeight;
        drawBackground(*canvas, size, source);
    }
    markDirty(false);
}

DragTarget* PushButton::dragTarget() { return this; }

TrackingPass PushButton::trackingPass() { return TrackingPass::pointerThenIdleThenMove; }

bool PushButton::beginDrag(Canvas* canvas, Point point, int32_t buttons) {
    if (!canvas || !mouseEnabled) return false;
    if (!(buttons & buttonLeft)) return false;
    releasedValue = value;
    if (buttons != buttonLeft) {
        value = value == 0.0f ? 1.0f : 0.0f;
        notifyListener(canvas);
        value = 0.0f;
        notifyListener(canvas);
        return false;
    }
    pressedValue = releasedValue != 0.0f ? 0.0f : 1.0f;
    beginEdit();
    showPress(canvas, point);
    return true;
}

bool PushButton::moveDrag(Canvas* canvas, Point point, int32_t buttons) {
    if (buttons != buttonLeft) return false;
    showPress(canvas, point);
    return true;
}

void PushButton::endDrag(Canvas* canvas) {
    endEdit();
    value = 0.0f;
    notifyListener(canvas);
}

void PushButton::showPress(Canvas* canvas, Point point) {
    value = size.contains(point) ? pressedValue : releasedValue;
    notifyIfDirty(canvas);
}

PopupSwitch::PopupSwitch(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap,
                         const Rect& expanded, Point source)
    : Control(r, owner, t, bitmap), expandedRect(expanded), sourcePoint(source) {}

void PopupSwitch::draw(Canvas* canvas) {
    if (value == 0.0f) return;  // off: the frame's background shows through
    if (canvas) drawBackground(*canvas, expandedRect, sourcePoint);
    markDirty(false);
}

bool PopupSwitch::hitTest(Point p, int32_t buttons) {
    return size.contains(p) && (buttons & buttonLeft);
}

void PopupSwitch::onMouseDown(Canvas* canvas, Point) {
    if (!canvas || !mouseEnabled || !(canvas->readMouseButtons() & buttonLeft)) return;
    if (value == 0.0f) {
        value = 1.0f;
        // Switched on again while already expanded (a member that resets its value to
        // stay open): size is the expanded rectangle now, and taking it as the normal one
        // would leave the closed switch covering the whole frame.
        if (frame && frame->modalView == this) {
            size = expandedRect;
        } else if (frame && frame->setModal(this)) {
            normalRect = size;
            size = expandedRect;
        }
        draw(canvas);
        notifyListener(canvas);
    } else {
        value = 0.0f;
        // Only a switch that really grew has a normal size to go back to and a modal
        // place to give up.
        if (frame && frame->modalView == this) {
            size = normalRect;
            frame->setModal(nullptr);
            frame->draw(canvas);
        }
        notifyListener(canvas);
    }
    markDirty(true);
}
