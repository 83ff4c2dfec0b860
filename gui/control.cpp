/*
 * Implements the Control base. The constructor retains the background bitmap and raises the
 * double-click time to at least 250. Dirtiness comes from comparing value with oldValue, and the
 * accessors store what they are given. Idle, gestures and double-click timing go through getEditor
 * and do nothing without an editor.
 */
#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "drag_tracking.h"
#include "editor.h"
#include "frame.h"
#include "platform.h"

Control::Control(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap)
    : View(r),
      listener(owner),
      tag(t),
      oldValue(1.0f),
      defaultValue(0.5f),
      value(0.0f),
      minValue(0.0f),
      maxValue(1.0f),
      wheelIncrement(0.1f),
      lastClickTime(0),
      awaitingSecondClick(false),
      doubleClickTime(::doubleClickTime()),
      background(bitmap) {
    // A system double-click time below 250 is raised to 250.
    if (doubleClickTime < 250) doubleClickTime = 250;
    // The bitmap may be shared, so each control holds one reference, released in the destructor or
    // in setBackground.
    if (background) background->retain();
}

Control::~Control() {
    if (background) background->release();
}

bool Control::isDirty() { return value != oldValue || dirty; }

void Control::markDirty(bool flag) {
    dirty = flag;
    if (flag) {
        // oldValue is forced to differ from value, so isDirty stays true until a clean draw: 0.5
        // gives -1, and -1 gives 0.
        oldValue = value == -1.0f ? 0.0f : -1.0f;
    } else {
        // A clean draw records the value, so only a later move makes the control dirty again.
        oldValue = value;
    }
}

void Control::onMouseDown(Canvas* canvas, Point point) {
    // A control whose dragTarget returns null ignores the press.
    if (DragTarget* target = dragTarget()) trackDrag(canvas, *this, *target, point);
}

void Control::doIdle() {
    if (GuiEditor* editor = getEditor()) editor->trackingIdle();
}

void Control::setValue(float v) { value = v; }
float Control::getValue() { return value; }
void Control::setMin(float v) { minValue = v; }
float Control::getMin() { return minValue; }
void Control::setMax(float v) { maxValue = v; }
float Control::getMax() { return maxValue; }
void Control::setOldValue(float v) { oldValue = v; }
float Control::getOldValue() { return oldValue; }
void Control::setDefaultValue(float v) { defaultValue = v; }
float Control::getDefaultValue() { return defaultValue; }
void Control::setTag(int32_t t) { tag = t; }
int32_t Control::getTag() { return tag; }

void Control::setBackground(Bitmap* bitmap) {
    // Retaining before releasing keeps a bitmap whose count is 1 alive when it is set again.
    if (bitmap) bitmap->retain();
    if (background) background->release();
    background = bitmap;
}

Bitmap* Control::getBackground() { return background; }
void Control::setBackgroundOffset(Point p) { backOffset = p; }
void Control::copyBackgroundOffset() { backOffset = Point(size.left, size.top); }
void Control::setWheelIncrement(float v) { wheelIncrement = v; }
float Control::getWheelIncrement() { return wheelIncrement; }

void Control::clampValue() {
    // Max is applied before min, so with min 1 above max 0 a value of 0.5 ends at 1.
    if (value > maxValue) value = maxValue;
    if (value < minValue) value = minValue;
}

bool Control::detectDoubleClick() {
    // Without an editor presses are not timed, so none is the second of a double click.
    if (!getEditor()) {
        awaitingSecondClick = false;
        return false;
    }
    // The unsigned difference is the time between the presses even when the tick count
    // has passed 0x7FFFFFFF or wrapped to 0 in between.
    uint32_t now = platformTicks();
    if (awaitingSecondClick && now - lastClickTime < static_cast<uint32_t>(doubleClickTime)) {
        // Clearing the wait means a third quick press starts a new pair rather than making another
        // double click.
        awaitingSecondClick = false;
        return true;
    }
    lastClickTime = now;
    awaitingSecondClick = true;
    return false;
}

void Control::beginEdit() {
    // Gestures are keyed by tag, and each begin must be paired with endEdit, as PushButton does
    // between beginDrag and endDrag.
    if (GuiEditor* editor = getEditor()) editor->beginGesture(tag);
}

void Control::endEdit() {
    if (GuiEditor* editor = getEditor()) editor->endGesture(tag);
}

void Control::notifyListener(Canvas* canvas) {
    if (listener) listener->controlChanged(canvas, this);
}

void Control::notifyIfDirty(Canvas* canvas) {
    // Nothing here clears the dirty state; only markDirty does, for example in draw.
    if (isDirty() && listener) listener->controlChanged(canvas, this);
}

void Control::drawBackground(Canvas& canvas, const Rect& into, Point source) {
    if (!background) return;
    // A transparent view draws keyed, so pixels in the bitmap's transparentColour leave what lies
    // beneath.
    if (transparent) {
        background->drawKeyed(canvas, into, source);
    } else {
        background->draw(canvas, into, source);
    }
}
