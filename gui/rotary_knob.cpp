/*
 * A rotary knob control that ties its value to an indicator angle by value = coefficientA × angle
 * + coefficientB, recomputed whenever the sweep's start or range changes, and maps a point back to
 * a value by its angle around the centre. Drawing lays the background, then either a keyed
 * indicator picture centred on the value's point or a shadowed line drawn in physical pixels.
 * beginDrag chooses circular or linear tracking, records the drag state and opens an edit;
 * moveDrag updates the value for each new pointer position; endDrag closes the edit. The wheel and
 * keys step the value by wheelIncrement.
 */
#include <cmath>

#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "frame.h"
#include "module_state.h"

namespace {
constexpr float pi = 3.14159265358979f;
constexpr float twoPi = 2.0f * pi;

// Half the handle picture's width plus 2.5, truncated: a 9-pixel handle gives 4.5 + 2.5 = 7;
// without a handle the line indicator is inset 3.
int32_t insetFor(Bitmap* handle) {
    return handle ? static_cast<int32_t>(handle->getWidth() * 0.5f + 2.5f) : 3;
}

// The indicator's angle for the knob's stored value.
float indicatorAngle(const RotaryKnob& knob) {
    // Inverts value = A × angle + B; for a 0..1 range on the default sweep (A ≈ -0.212, B ≈ 0.833)
    // 0 gives 5π/4, 0.5 gives π/2 (straight up) and 1 gives -π/4. A zero A, from equal minimum and
    // maximum, shows the start angle.
    return knob.coefficientA != 0.0f ? (knob.value - knob.coefficientB) / knob.coefficientA
                                     : knob.startAngle;
}

// The indicator's end, relative to the knob's top-left, on a knob of that radius with the
// end reach from the centre.
Point indicatorEnd(float radius, float reach, float angle) {
    // Screen y grows downward, hence the subtracted sine; adding 0.5 before truncating rounds the
    // non-negative coordinates to the nearest pixel.
    return Point(static_cast<int32_t>(radius + std::cos(angle) * reach + 0.5f),
                 static_cast<int32_t>(radius - std::sin(angle) * reach + 0.5f));
}

// The line from the centre at the canvas's resolution: the knob's size, radius (to the
// half pixel) and inset are round(logical x scale) and the end is found on that circle,
// rather than a logical end scaled up; the shadow lies one logical pixel to the left, the
// line one above.
void drawIndicatorLine(const RotaryKnob& knob, Canvas& canvas) {
    const Point at(canvas.physical(knob.size.left), canvas.physical(knob.size.top));
    const int32_t w = canvas.physical(knob.size.right) - at.x;
    const int32_t h = canvas.physical(knob.size.bottom) - at.y;
    // Rounded to the half pixel: radius 20 at scale 1.5 gives lround(60) / 2 = 30, and 7.5 at 1.25
    // gives lround(18.75) / 2 = 9.5.
    const float r = static_cast<float>(std::lround(knob.radius * 2.0f * canvas.scale)) / 2.0f;
    const Point end =
        indicatorEnd(r, r - static_cast<float>(canvas.physical(knob.inset)), indicatorAngle(knob));
    // One logical pixel in physical pixels, the offset of both the shadow and the line.
    const int32_t step = canvas.physical(1);
    canvas.setFrameColour(knob.shadowColour);
    canvas.moveToPhysical(Point(at.x + end.x - step, at.y + end.y));
    canvas.lineToPhysical(Point(at.x + w / 2 - step, at.y + h / 2));
    canvas.setFrameColour(knob.handleColour);
    canvas.moveToPhysical(Point(at.x + end.x, at.y + end.y - step));
    canvas.lineToPhysical(Point(at.x + w / 2, at.y + h / 2 - step));
}
}  // namespace

// The sweep coefficients are computed in the body from minValue and maxValue as the base holds
// them; the default sweep runs clockwise 270° from 5π/4 (lower left) to -π/4 (lower right),
// leaving a π/2 gap at the bottom whose half, deadHalfAngle, is π/4.
RotaryKnob::RotaryKnob(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap,
                       Bitmap* handle, Point source)
    : Control(r, owner, t, bitmap),
      backgroundSource(source),
      handleColour(colourWhite),
      shadowColour(colourGrey),
      indicatorBitmap(handle),
      inset(insetFor(handle)),
      startAngle(5.0f * pi / 4.0f),
      rangeAngle(-3.0f * pi / 2.0f),
      deadHalfAngle(0),
      coefficientA(0),
      coefficientB(0),
      radius((r.right - r.left) / 2.0f),
      fineFactor(1.5f) {
    // The knob holds its own reference to the handle picture, released in the destructor.
    if (indicatorBitmap) indicatorBitmap->retain();
    deadHalfAngle = (twoPi - std::fabs(rangeAngle)) / 2.0f;
    coefficientA = (maxValue - minValue) / rangeAngle;
    coefficientB = minValue - coefficientA * startAngle;
}

RotaryKnob::~RotaryKnob() {
    if (indicatorBitmap) indicatorBitmap->release();
}

// The value stays where it is in the range; only its angle moves, taken from the new coefficients
// at the next draw that markDirty(true) asks for.
void RotaryKnob::recomputeSweep() {
    coefficientA = (maxValue - minValue) / rangeAngle;
    coefficientB = minValue - coefficientA * startAngle;
    deadHalfAngle = (twoPi - std::fabs(rangeAngle)) / 2.0f;
    markDirty(true);
}

void RotaryKnob::setSweepStart(float angle) {
    startAngle = angle;
    recomputeSweep();
}
float RotaryKnob::getSweepStart() { return startAngle; }
void RotaryKnob::setSweepRange(float angle) {
    rangeAngle = angle;
    recomputeSweep();
}
float RotaryKnob::getSweepRange() { return rangeAngle; }
// Nothing is marked dirty here, so the new inset shows at the knob's next draw.
void RotaryKnob::setInset(int32_t pixels) { inset = pixels; }
void RotaryKnob::setShadowColour(Colour c) {
    shadowColour = c;
    markDirty(true);
}
void RotaryKnob::setIndicatorColour(Colour c) {
    handleColour = c;
    markDirty(true);
}
void RotaryKnob::setIndicatorBitmap(Bitmap* bitmap) {
    // Retained before the old one is released: the same picture passed again may hold
    // its last reference here.
    if (bitmap) bitmap->retain();
    if (indicatorBitmap) indicatorBitmap->release();
    indicatorBitmap = bitmap;
    // A null picture keeps the inset the old one gave, now used by the line indicator.
    if (bitmap) inset = insetFor(bitmap);
}
void RotaryKnob::setFineFactor(float f) { fineFactor = f; }
float RotaryKnob::getFineFactor() { return fineFactor; }

// Logical pixels relative to the knob's top-left, on the unscaled radius.
void RotaryKnob::pointForValue(Point& out) {
    out = indicatorEnd(radius, radius - static_cast<float>(inset), indicatorAngle(*this));
}

float RotaryKnob::valueForPoint(Point p) {
    // The pointer's angle around the centre, y flipped as in indicatorEnd, brought into 0..2π.
    float phi = std::atan2(radius - static_cast<float>(p.y), static_cast<float>(p.x) - radius);
    if (phi < 0.0f) phi += twoPi;
    // u is the angle travelled from the start in the sweep's direction, so a negative (clockwise)
    // range counts start - phi; on the default sweep a point straight up gives u = 5π/4 - π/2 =
    // 3π/4, half of 3π/2, hence the middle value.
    float u = rangeAngle >= 0.0f ? phi - startAngle : startAngle - phi;
    if (u < 0.0f) u += twoPi;
    if (u >= twoPi) u -= twoPi;
    // On the default sweep a point a little right of straight below, phi = 1.6π, gives u = 1.65π,
    // past the 1.5π sweep but short of 1.75π, so the maximum.
    float sweep = std::fabs(rangeAngle);
    if (u <= sweep) return minValue + (maxValue - minValue) * u / sweep;
    // In the gap: the half next to the end gives max, the half next to the start min.
    return u < sweep + deadHalfAngle ? maxValue : minValue;
}

void RotaryKnob::drawIndicator(Canvas* canvas) {
    if (!canvas) return;
    Point p;
    pointForValue(p);
    // The picture is centred on the end point in logical coordinates; drawKeyed leaves its
    // key-coloured pixels see-through.
    if (indicatorBitmap) {
        int32_t bw = indicatorBitmap->getWidth();
        int32_t bh = indicatorBitmap->getHeight();
        int32_t left = size.left + p.x - bw / 2;
        int32_t top = size.top + p.y - bh / 2;
        indicatorBitmap->drawKeyed(*canvas, Rect(left, top, left + bw, top + bh), Point(0, 0));
        return;
    }
    drawIndicatorLine(*this, *canvas);
}

void RotaryKnob::draw(Canvas* canvas) {
    if (canvas) {
        drawBackground(*canvas, size, backgroundSource);
        drawIndicator(canvas);
    }
    // Cleared even without a canvas, so a knob asked to draw nowhere stops counting as dirty.
    markDirty(false);
}

DragTarget* RotaryKnob::dragTarget() { return this; }

TrackingPass RotaryKnob::trackingPass() { return TrackingPass::moveThenPointerThenIdle; }

bool RotaryKnob::beginDrag(Canvas* canvas, Point point, int32_t buttons) {
    if (!canvas || !mouseEnabled) return false;
    if (!(buttons & buttonLeft)) return false;
    // Exactly the left button with Control and no other modifier resets to the default and returns
    // false, so neither a drag nor a gesture begins.
    if (buttons == (buttonLeft | modControl)) {
        value = getDefaultValue();
        notifyIfDirty(canvas);
        return false;
    }
    const bool alt = (buttons & modAlt) != 0;
    // Alt swaps the tracking: circular normally and linear with Alt, the reverse when the editor
    // tracks linearly.
    drag.circular = knobTracking == knobTrackingLinear ? alt : !alt;
    drag.range = maxValue - minValue;
    drag.start = point;
    drag.startValue = value;
    // Value per pixel of linear motion, a 200th of the range, divided again by fineFactor with
    // Shift: range 1 and factor 1.5 give 1/300.
    drag.step = (buttons & modShift) ? drag.range / (200.0f * fineFactor) : drag.range / 200.0f;
    drag.stepButtons = buttons;
    // For circular tracking, the value under the press point relative to the knob; the value
    // itself changes only at the first move.
    drag.reference =
        drag.circular ? valueForPoint(Point(point.x - size.left, point.y - size.top)) : 0;
    drag.jumpLimit = drag.range / 2.0f;
    // Not a real pointer position, so a first move at the press point still counts.
    drag.last = Point(-1, -1);
    beginEdit();
    if (frame) frame->takeFocus(this);
    return true;
}

bool RotaryKnob::moveDrag(Canvas* canvas, Point point, int32_t buttons) {
    // Repeated reports of the same point are skipped.
    if (point != drag.last) {
        drag.last = point;
        if (drag.circular) {
            // Crossing the gap makes v jump by more than half the range: from reference 0.95 to v
            // 0.05 the value holds at the maximum, and the reference stays 0.95 until the pointer
            // comes back within half the range of it.
            float v = valueForPoint(Point(point.x - size.left, point.y - size.top));
            value = v;
            // Across the gap the value sticks at the end it left.
            if (drag.reference - v > drag.jumpLimit) {
                value = maxValue;
            } else if (v - drag.reference > drag.jumpLimit) {
                value = minValue;
            } else {
                drag.reference = v;
            }
        } else {
            // Moving right or up raises the value: 25 pixels right from 0.2 at step 0.005 gives
            // 0.325.
            float d = static_cast<float>((point.x - drag.start.x) - (point.y - drag.start.y));
            if (buttons != drag.stepButtons) {
                drag.stepButtons = buttons;
                // Any change of the buttons re-anchors: at d = 60, going from step 1/200 to 1/300
                // raises startValue by 60 × (1/200 - 1/300) = 0.1, so 0.2 + 0.3 before equals 0.3
                // + 0.2 after.
                float newStep =
                    (buttons & modShift) ? drag.range / (200.0f * fineFactor) : drag.range / 200.0f;
                // Re-anchor so a change of Shift does not make the value jump.
                drag.startValue += (drag.step - newStep) * d;
                drag.step = newStep;
            }
            value = drag.startValue + d * drag.step;
            clampValue();
        }
        notifyIfDirty(canvas);
    }
    // The drag goes on while the left button is held.
    return (buttons & buttonLeft) != 0;
}

void RotaryKnob::endDrag(Canvas*) { endEdit(); }

bool RotaryKnob::onWheel(Canvas* canvas, Point, float distance) {
    if (!mouseEnabled) return false;
    // Shift is read from the live state at each notch and gives a tenth of the increment.
    float factor = (readMouseButtonsNow() & modShift) ? 0.1f : 1.0f;
    value += distance * wheelIncrement * factor;
    clampValue();
    // Each wheel change that moves the value is its own edit around the notification; a turn past
    // an end changes nothing but still takes the wheel.
    if (isDirty() && listener) {
        beginEdit();
        notifyListener(canvas);
        endEdit();
    }
    return true;
}

int32_t RotaryKnob::onKeyDown(KeyEvent& key) {
    float step;
    // Two key codes lower the value and two raise it, by one wheel increment, or a tenth with
    // modifier bit 1; any other key returns -1, and a handled key returns 1 even at an end of the
    // range.
    if (key.virtualKey == 11 || key.virtualKey == 14) {
        step = -1.0f;
    } else if (key.virtualKey == 12 || key.virtualKey == 13) {
        step = 1.0f;
    } else {
        return -1;
    }
    value += step * wheelIncrement * ((key.modifiers & 1) ? 0.1f : 1.0f);
    clampValue();
    notifyIfDirty(nullptr);
    return 1;
}
