/*
 * A slider whose handle bitmap moves along a track from trackStart to trackEnd. draw composes
 * background and handle offscreen and stores the handle's left edge in handleX, which beginDrag
 * uses to test whether a press hit the handle when jump-to-click is off. A drag runs beginDrag,
 * moveDrag per pointer move, then endDrag, bracketed by beginEdit and endEdit; followPointer turns
 * pointer x into a value, with Shift slowing motion by fineFactor around an anchor. Control with
 * the left button resets to the default value instead of dragging.
 */
#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "frame.h"

// Without a bitmap the handle measures 1 × 1. The bitmap is retained here and released in the
// destructor.
TrackSlider::TrackSlider(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap,
                         int32_t start, int32_t end, Bitmap* handle, Point source, int32_t bits)
    : Control(r, owner, t, bitmap),
      backgroundSource(source),
      indicatorBitmap(handle),
      handleWidth(1),
      handleHeight(1),
      trackStart(start),
      trackEnd(end),
      style(bits),
      handleX(r.left),
      viewWidth(r.width()),
      viewHeight(r.height()),
      fineFactor(10.0f),
      transparentHandle(true),
      freeClick(true) {
    if (indicatorBitmap) {
        indicatorBitmap->retain();
        handleWidth = indicatorBitmap->getWidth();
        handleHeight = indicatorBitmap->getHeight();
    }
}

TrackSlider::~TrackSlider() {
    if (indicatorBitmap) indicatorBitmap->release();
}

void TrackSlider::setTransparentHandle(bool on) { transparentHandle = on; }
void TrackSlider::setJumpToClick(bool on) { freeClick = on; }
bool TrackSlider::isJumpToClick() { return freeClick; }
void TrackSlider::setHandleOffset(Point p) { handleOffset = p; }
// Retains before releasing, so passing the current bitmap again does not free it. handleWidth and
// handleHeight keep the size measured at construction.
void TrackSlider::setIndicatorBitmap(Bitmap* bitmap) {
    if (bitmap) bitmap->retain();
    if (indicatorBitmap) indicatorBitmap->release();
    indicatorBitmap = bitmap;
}
Bitmap* TrackSlider::getIndicatorBitmap() { return indicatorBitmap; }
void TrackSlider::setFineFactor(float f) { fineFactor = f; }
float TrackSlider::getFineFactor() { return fineFactor; }

// Without styleSliderDirect the position is 1 − value. With a 100-pixel track, value 0.25 and
// styleSliderDirect, left = 25 + handleOffset.x, raised to trackStart − size.left if lower; right
// is capped at handleWidth + trackEnd − size.left.
void TrackSlider::draw(Canvas* canvas) {
    if (canvas) {
        OffscreenCanvas offscreen(frame, viewWidth, viewHeight, colourBlack);
        drawBackground(offscreen, Rect(0, 0, viewWidth, viewHeight), backgroundSource);
        float p = (style & styleSliderDirect) ? value : 1.0f - value;
        int32_t left = static_cast<int32_t>((trackEnd - trackStart) * p) + handleOffset.x;
        if (left < trackStart - size.left) left = trackStart - size.left;
        int32_t right = left + handleWidth;
        if (right > handleWidth + trackEnd - size.left) right = handleWidth + trackEnd - size.left;
        Rect handleRect(left, handleOffset.y, right, handleOffset.y + handleHeight);
        if (indicatorBitmap) {
            if (transparentHandle) {
                indicatorBitmap->drawKeyed(offscreen, handleRect, Point(0, 0));
            } else {
                indicatorBitmap->draw(offscreen, handleRect, Point(0, 0));
            }
        }
        offscreen.copyTo(*canvas, size, Point(0, 0));
        // Stored in frame coordinates for beginDrag's hit test; only a draw with a canvas updates
        // it.
        handleX = size.left + left;
    }
    markDirty(false);
}

DragTarget* TrackSlider::dragTarget() { return this; }

TrackingPass TrackSlider::trackingPass() { return TrackingPass::pointerThenIdleThenMove; }

// The reset needs exactly left plus Control; any extra modifier drags instead. It returns false,
// so no drag starts. With jump-to-click, handleWidth 20 and trackStart 10, grab is 19, and a press
// at x 69 on a 100-pixel span gives 0.5. Otherwise the press must hit the handle, and grab keeps
// its offset within it. A zero span becomes 1 to avoid dividing by zero. beginEdit comes before
// the first value change.
bool TrackSlider::beginDrag(Canvas* canvas, Point point, int32_t buttons) {
    if (!canvas || !mouseEnabled) return false;
    if (buttons == (buttonLeft | modControl)) {
        value = getDefaultValue();
        notifyIfDirty(canvas);
        return false;
    }
    if (!(buttons & buttonLeft)) return false;
    if (freeClick) {
        drag.grab = trackStart + handleWidth / 2 - 1;  // the handle centre jumps to the mouse
    } else {
        if (point.x < handleX || point.x > handleX + handleWidth || point.y < size.top ||
            point.y > size.top + handleHeight) {
            return false;
        }
        drag.grab = trackStart + (point.x - handleX);
    }
    drag.span = static_cast<float>(trackEnd - trackStart);
    if (drag.span == 0.0f) drag.span = 1.0f;
    drag.anchor = value;
    drag.anchorButtons = buttons;
    beginEdit();
    followPointer(canvas, point, buttons);
    return true;
}

// Returning false once the left button is up ends the drag.
bool TrackSlider::moveDrag(Canvas* canvas, Point point, int32_t buttons) {
    if (!(buttons & buttonLeft)) return false;
    followPointer(canvas, point, buttons);
    return true;
}

void TrackSlider::endDrag(Canvas*) { endEdit(); }

// The anchor moves to the current value whenever Shift is up or the buttons change, so fine motion
// is measured from where Shift went down. Anchor 0.5, raw 0.8 and fineFactor 10 give 0.53.
// styleSliderInverse flips the raw position first.
void TrackSlider::followPointer(Canvas* canvas, Point point, int32_t buttons) {
    if (!(buttons & modShift) || buttons != drag.anchorButtons) {
        drag.anchor = value;
        drag.anchorButtons = buttons;
    }
    float raw = static_cast<float>(point.x - drag.grab) / drag.span;
    value = (style & styleSliderInverse) ? 1.0f - raw : raw;
    if (buttons & modShift) value = drag.anchor + (value - drag.anchor) / fineFactor;
    clampValue();
    notifyIfDirty(canvas);
}

// Reads the live modifier state; Shift makes each step a tenth of distance × wheelIncrement.
bool TrackSlider::onWheel(Canvas* canvas, Point, float distance) {
    if (!mouseEnabled) return false;
    float factor = (readMouseButtonsNow() & modShift) ? 0.1f : 1.0f;
    value += distance * wheelIncrement * factor;
    clampValue();
    notifyIfDirty(canvas);
    return true;
}
