#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "frame.h"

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
void TrackSlider::setIndicatorBitmap(Bitmap* bitmap) {
    if (bitmap) bitmap->retain();
    if (indicatorBitmap) indicatorBitmap->release();
    indicatorBitmap = bitmap;
}
Bitmap* TrackSlider::getIndicatorBitmap() { return indicatorBitmap; }
void TrackSlider::setFineFactor(float f) { fineFactor = f; }
float TrackSlider::getFineFactor() { return fineFactor; }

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
        handleX = size.left + left;
    }
    markDirty(false);
}

void TrackSlider::onMouseDown(Canvas* canvas, Point point) {
    if (!canvas || !mouseEnabled) return;
    int32_t buttons = canvas->readMouseButtons();
    if (buttons == (buttonLeft | modControl)) {
        value = getDefaultValue();
        notifyIfDirty(canvas);
        return;
    }
    if (!(buttons & buttonLeft)) return;
    int32_t grab;
    if (freeClick) {
        grab = trackStart + handleWidth / 2 - 1;  // the handle centre jumps to the mouse
    } else {
        if (point.x < handleX || point.x > handleX + handleWidth || point.y < size.top ||
            point.y > size.top + handleHeight) {
            return;
        }
        grab = trackStart + (point.x - handleX);
    }
    float span = static_cast<float>(trackEnd - trackStart);
    if (span == 0.0f) span = 1.0f;
    float anchor = value;
    int32_t anchorButtons = buttons;
    beginEdit();
    while (buttons & buttonLeft) {
        if (!(buttons & modShift) || buttons != anchorButtons) {
            anchor = value;
            anchorButtons = buttons;
        }
        float raw = static_cast<float>(point.x - grab) / span;
        value = (style & styleSliderInverse) ? 1.0f - raw : raw;
        if (buttons & modShift) value = anchor + (value - anchor) / fineFactor;
        clampValue();
        notifyIfDirty(canvas);
        canvas->getMousePosition(point);
        doIdle();
        buttons = canvas->readMouseButtons();
    }
    endEdit();
}

bool TrackSlider::onWheel(Canvas* canvas, Point, float distance) {
    if (!mouseEnabled) return false;
    float factor = (readMouseButtonsNow() & modShift) ? 0.1f : 1.0f;
    value += distance * wheelIncrement * factor;
    clampValue();
    notifyIfDirty(canvas);
    return true;
}
