#include "eq_response_view.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "bitmap.h"
#include "canvas.h"
#include "editor.h"
#include "eq_band_model.h"
#include "quality_drag.h"
#include "response_curve.h"

namespace {
const Colour curveColour = {78, 186, 162, 0};
const Colour handleColour = {94, 202, 178, 0};
const Colour labelColour = {180, 210, 210, 0};
constexpr int32_t outerMargin = 30;  // a handle dragged this far beyond the graph switches off
constexpr int32_t grabDistance = 5;  // a click within this many pixels of a handle takes it
const float regionTop[eqBandCount] = {500.0f, 5000.0f, 10000.0f, 20000.0f};
const float regionBottom[eqBandCount] = {0.0f, 500.0f, 5000.0f, 10000.0f};

int32_t clampTo(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// Any mouse button holds a drag in the graph.
bool graphHeldBy(int32_t buttons) {
    return (buttons & (buttonLeft | buttonMiddle | buttonRight)) != 0;
}

bool qualityHeldBy(int32_t buttons) {
    return (buttons & modShift) || (buttons & qualityMouseButton);
}
}  // namespace

EqResponseView::EqResponseView(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap,
                               int32_t count, ToggleButton* const* bandSwitches,
                               ToggleButton* bypass)
    : Control(r, owner, t, bitmap),
      pointCount(count),
      enableButtons(bandSwitches),
      bypassButton(bypass),
      curve(nullptr),
      columnCount(0),
      curveCapacity(0),
      width(r.width()),
      height(r.height()),
      qualityDrag(-1.0f) {
    if (pointCount < 0) pointCount = 0;
    curve = new (std::nothrow) int32_t[pointCount > 0 ? pointCount : 1];
    if (!curve) pointCount = 0;
    columnCount = curveCapacity = pointCount;
    for (int32_t i = 0; i < pointCount; ++i) curve[i] = plotTop + plotHeight / 2;
}

EqResponseView::~EqResponseView() { delete[] curve; }

void EqResponseView::setCurve(int32_t count, const double* values, double scale) {
    if (!values || count < 1) return;
    if (count > curveCapacity) {
        // A larger display scale has more columns; without memory the old curve stays.
        int32_t* grown = new (std::nothrow) int32_t[count];
        if (!grown) return;
        delete[] curve;
        curve = grown;
        curveCapacity = count;
    }
    columnCount = count;
    for (int32_t i = 0; i < count; ++i) curve[i] = curveRow(values[i], scale);
    if (count >= 2) curve[count - 1] = curve[count - 2];
    markDirty(true);
}

void EqResponseView::setBandGain(int32_t band, float v) {
    if (band < 0 || band >= eqBandCount) return;
    const int32_t y = gainRow(v);
    if (handles[band].y != y) {
        handles[band].y = y;
        markDirty(true);
    }
}

void EqResponseView::setBandFreq(int32_t band, float v) {
    if (band < 0 || band >= eqBandCount) return;
    const int32_t x = frequencyColumn(bandHzDouble(v));
    if (handles[band].x != x) {
        handles[band].x = x;
        markDirty(true);
    }
}

float EqResponseView::gainFromHandle(int32_t band) {
    return band >= 0 && band < eqBandCount ? gainFromRow(handles[band].y) : 0.5f;
}

float EqResponseView::frequencyFromHandle(int32_t band) {
    return band >= 0 && band < eqBandCount ? frequencyFromColumn(handles[band].x) : 0.0f;
}

bool EqResponseView::bandOn(int32_t band) {
    return enableButtons && enableButtons[band] && enableButtons[band]->getValue() != 0.0f;
}

// The curve at the canvas's resolution: one point per physical column, rows from
// setCurve, a pen round(scale) wide; a gap moves along the plot's bottom row.
void EqResponseView::drawCurve(Canvas& canvas) {
    const int32_t left = canvas.physical(plotLeft);
    const int32_t bottom = canvas.physical(plotTop + plotHeight);
    canvas.moveToPhysical(Point(left, curve[0]));
    for (int32_t i = 1; i < columnCount; ++i) {
        if (curve[i] == curveGap) {
            canvas.moveToPhysical(Point(left + i, bottom));
        } else {
            canvas.lineToPhysical(Point(left + i, curve[i]));
        }
    }
}

// A band's handle: the disc of radius round(2 x scale) pixels around the handle's
// physical point (at scale 1 the 3 x 3 square with one pixel on each side).
void EqResponseView::drawHandle(Canvas& canvas, Point handle) {
    const Point centre = canvas.physicalPoint(handle);
    const int32_t radius = canvas.physical(2);
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        const auto half =
            static_cast<int32_t>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
        canvas.fillPhysical(
            Rect(centre.x - half, centre.y + dy, centre.x + half + 1, centre.y + dy + 1));
    }
}

void EqResponseView::draw(Canvas* canvas) {
    if (pointCount < 1 || columnCount < 1 || !canvas) return;
    OffscreenCanvas offscreen(frame, width, height, colourBlack);
    if (background)
        background->draw(offscreen, Rect(0, 0, width, height), Point(size.left, size.top));

    const bool bypassed = bypassButton && bypassButton->getValue() != 0.0f;
    offscreen.setFrameColour(bypassed ? colourGrey : curveColour);
    drawCurve(offscreen);

    offscreen.setFillColour(handleColour);
    for (int32_t b = 0; b < eqBandCount; ++b)
        if (bandOn(b)) drawHandle(offscreen, handles[b]);

    offscreen.setFont(fontPlain9, 0, 0);
    offscreen.setFontColour(labelColour);
    for (int32_t b = 0; b < eqBandCount; ++b) {
        if (!bandOn(b)) continue;
        char label[8];
        std::snprintf(label, sizeof label, "%d", static_cast<int>(b + 1));
        offscreen.drawText(label, labelRect(b), false, alignCentre);
    }
    offscreen.copyTo(*canvas, size, Point(0, 0));
}

Rect EqResponseView::labelRect(int32_t band) const {
    const Point h = handles[band];
    // Too close to the top for a label above: below and to the left instead.
    return h.y < 13 ? Rect(h.x - 8, h.y, h.x + 2, h.y + 15) : Rect(h.x - 4, h.y - 15, h.x + 5, h.y);
}

// The band a click at column x switches on: the free band of the click's frequency
// region, else the nearest free band searching outward. -1 when none is free there.
int32_t EqResponseView::freeBandAt(int32_t x) {
    const double f = columnFrequency(x);
    int32_t j = -1;
    for (int32_t r = 0; r < eqBandCount; ++r) {
        if (f < regionTop[r]) {
            j = r;
            break;
        }
    }
    if (j < 0) return -1;
    if (!bandOn(j)) return j;
    const double middle = (regionBottom[j] + regionTop[j]) / 2.0;
    const bool downFirst = j == eqBandCount - 1 || (j > 0 && f < middle);
    for (int32_t d = 1; d < eqBandCount; ++d) {
        const int32_t first = downFirst ? j - d : j + d;
        const int32_t second = downFirst ? j + d : j - d;
        if (first >= 0 && first < eqBandCount && !bandOn(first)) return first;
        if (second >= 0 && second < eqBandCount && !bandOn(second)) return second;
    }
    return -1;
}

// The band a press at p picks: the switched-on band whose handle lies within grabDistance
// (it becomes the value, and a quality press starts from the handle itself), else the first
// free band for that spot; -1 for none.
int32_t EqResponseView::pickBand(Point& p, bool quality, bool& handleHit) {
    int32_t selected = -1;
    for (int32_t b = 0; b < eqBandCount; ++b) {
        if (bandOn(b)) {
            if (std::abs(p.x - handles[b].x) < grabDistance &&
                std::abs(p.y - handles[b].y) < grabDistance) {
                handleHit = true;
                value = static_cast<float>(b);
                if (quality) p = handles[b];
                return b;
            }
        } else if (selected < 0) {
            selected = freeBandAt(p.x);
        }
    }
    return selected;
}

// One pass of a handle drag: outside the graph (with a margin) the band switches off,
// inside on; the handle follows the pointer, clamped to the plot, and the editor hears of
// every move or switch. The pointer becomes the next pass's anchor.
void EqResponseView::dragHandle(Canvas* canvas, int32_t band, ToggleButton* bandSwitch, Point& p,
                                Point& anchor) {
    const bool outside = p.x < -outerMargin || p.x > width + outerMargin || p.y < -outerMargin ||
                         p.y > height + outerMargin;
    bool switchedOff = false;
    if (outside) {
        switchedOff = bandSwitch->getValue() != 0.0f;
        bandSwitch->setValue(0.0f);
    } else {
        bandSwitch->setValue(1.0f);
    }
    p.x = clampTo(p.x, plotLeft, plotLeft + pointCount - 1);
    p.y = clampTo(p.y, plotTop, plotTop + plotHeight);
    // A press beside a handle moves it to the pointer at once: report that too, or the
    // handle would sit off its parameters after a plain click.
    const bool moved = handles[band] != p;
    if (moved) markDirty(true);
    handles[band] = p;
    if ((p != anchor || moved || switchedOff) && listener) listener->controlChanged(canvas, this);
    anchor = p;
}

DragTarget* EqResponseView::dragTarget() { return this; }

TrackingPass EqResponseView::trackingPass() { return TrackingPass::idleThenPointerThenMove; }

bool EqResponseView::beginDrag(Canvas* canvas, Point point, int32_t buttons) {
    if (!canvas) return false;
    Point p(point.x - size.left, point.y - size.top);
    p.x = clampTo(p.x, plotLeft, plotLeft + pointCount - 1);
    p.y = clampTo(p.y, plotTop, plotTop + plotHeight);
    const bool quality = qualityHeldBy(buttons);

    bool handleHit = false;
    const int32_t selected = pickBand(p, quality, handleHit);
    if (selected < 0) return false;
    ToggleButton* bandSwitch = enableButtons ? enableButtons[selected] : nullptr;
    if (!bandSwitch) return false;
    if (!handleHit && !quality) {
        bandSwitch->setValue(1.0f);
        value = static_cast<float>(selected);
        handles[selected] = p;
        markDirty(true);
        if (listener) {
            listener->controlChanged(canvas, this);
            listener->controlChanged(canvas, bandSwitch);
        }
    }
    value = static_cast<float>(selected);

    qualityDrag = -1.0f;
    drag = GraphDrag{selected, bandSwitch, p, QualityDragReports()};
    if (!graphHeldBy(buttons)) return false;
    dragStep(canvas, p, quality);
    return true;
}

bool EqResponseView::moveDrag(Canvas* canvas, Point point, int32_t buttons) {
    if (!graphHeldBy(buttons)) return false;
    Point p(point.x - size.left, point.y - size.top);
    const bool quality = qualityHeldBy(buttons);
    if (quality) {
        qualityDrag = qualityDragAmount(p.x, drag.anchor.x);
    } else if (buttons & modAlt) {
        p.y = drag.anchor.y;
    }
    if ((buttons & modControl) || (buttons & gainMouseButton)) {
        p.x = drag.anchor.x;
        qualityDrag = -1.0f;
    } else if (!quality) {
        qualityDrag = -1.0f;
    }
    dragStep(canvas, p, quality);
    return true;
}

void EqResponseView::endDrag(Canvas*) { qualityDrag = -1.0f; }

// One step of a drag: the quality reported when due, else the handle moved.
void EqResponseView::dragStep(Canvas* canvas, Point p, bool quality) {
    if (quality) {
        if (drag.qualityReports.due(p.x, drag.anchor.x, qualityDrag) && listener)
            listener->controlChanged(canvas, this);
    } else {
        dragHandle(canvas, drag.band, drag.bandSwitch, p, drag.anchor);
    }
}
