/*
 * Implements the font table and the two canvases. Each drawing call checks for a surface, turns
 * logical units into physical pixels at the frame's scale, and forwards to PlatformSurface.
 * replacePen rebuilds the surface pen whenever the style or frame colour changes, so the pen
 * follows frameColour, lineStyle and the scaled lineWidth. OffscreenCanvas makes its own surface
 * from the frame's window, deletes it when destroyed, and blits from it into another canvas's
 * surface.
 */
#include "canvas.h"

#include <cmath>

#include "display_scale.h"
#include "frame.h"
#include "platform.h"

namespace {
struct FontEntry {
    const char* face;
    int32_t height;
};
// Indexed by FontId, so the order must match the enum.
const FontEntry fontTable[fontCount] = {
    {"Arial", 12}, {"Arial", 18}, {"Arial", 14}, {"Arial", 12},
    {"Arial", 11}, {"Arial", 10}, {"Arial", 9},  {"Symbol", 13},
};

// Out-of-range ids fall back to font 0, so 9 and -1 both select fontBold12.
int32_t validFont(int32_t id) { return id < 0 || id >= fontCount ? 0 : id; }
}  // namespace

const char* fontFace(int32_t id) { return fontTable[validFont(id)].face; }
int32_t fontDefaultHeight(int32_t id) { return fontTable[validFont(id)].height; }

Canvas::Canvas(EditorFrame* owner, PlatformSurface* surface)
    : frame(owner),
      scale(owner ? owner->scale : 1.0),
      fontHeight(0),
      fontId(0),
      fontColour(colourWhite),
      lineWidth(1),
      frameColour(colourWhite),
      fillColour(colourBlack),
      lineStyle(0),
      target(surface && surface->ready() ? surface : nullptr) {
    // At scale 1 the surface keeps its default pen; at scale 2 a lineWidth of 1 needs a 2-pixel
    // pen.
    if (target && scale != 1.0) replacePen();
    // getMousePosition subtracts this origin from the screen cursor, so without a window the
    // origin keeps its default.
    if (owner && owner->platformWindow) windowOrigin = owner->platformWindow->screenOrigin();
}

Canvas::~Canvas() = default;

int32_t Canvas::physical(int32_t v) const { return physicalLength(v, scale); }

Rect Canvas::physical(const Rect& r) const {
    // Each edge is offset and then scaled on its own, so at scale 2 with offset (10, 0) a left
    // edge of 5 lands on pixel 30.
    return Rect(physical(r.left + offset.x), physical(r.top + offset.y),
                physical(r.right + offset.x), physical(r.bottom + offset.y));
}

Point Canvas::physicalPoint(Point p) const {
    return Point(physical(p.x + offset.x), physical(p.y + offset.y));
}

void Canvas::replacePen() {
    // lineStyle 1 asks for a dotted pen, and any other value gives a solid one.
    if (target) target->setPen(frameColour, lineStyle == 1, physical(lineWidth));
}

void Canvas::setLineStyle(int32_t style) {
    lineStyle = style;
    replacePen();
}

void Canvas::setFrameColour(Colour colour) {
    frameColour = colour;
    replacePen();
}

void Canvas::setFillColour(Colour colour) {
    fillColour = colour;
    if (target) target->setBrush(colour);
}

void Canvas::setFontColour(Colour colour) {
    fontColour = colour;
    if (target) target->setTextColour(colour);
}

void Canvas::setFont(int32_t id, int32_t height, int32_t style) {
    id = validFont(id);
    fontId = id;
    // A height of 0 means the table's default. fontHeight stays logical, and only the surface gets
    // the scaled height.
    if (height == 0) height = fontTable[id].height;
    fontHeight = height;
    if (target) target->setFont(id, physical(height), style);
}

void Canvas::moveTo(Point p) {
    if (target) target->moveTo(physicalPoint(p));
}

void Canvas::lineTo(Point p) {
    if (target) target->lineTo(physicalPoint(p));
}

void Canvas::moveToPhysical(Point p) {
    // Only the offset is scaled, and p is added as pixels: at scale 2 with offset (3, 0), p.x 5
    // goes to 11.
    if (target) target->moveTo(Point(physical(offset.x) + p.x, physical(offset.y) + p.y));
}

void Canvas::lineToPhysical(Point p) {
    if (target) target->lineTo(Point(physical(offset.x) + p.x, physical(offset.y) + p.y));
}

void Canvas::fillPhysical(const Rect& r) {
    if (!target) return;
    const Point o(physical(offset.x), physical(offset.y));
    target->fill(Rect(r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y));
}

void Canvas::frameRect(const Rect& r) {
    moveTo(Point(r.left, r.top));
    lineTo(Point(r.right, r.top));
    lineTo(Point(r.right, r.bottom));
    lineTo(Point(r.left, r.bottom));
    lineTo(Point(r.left, r.top));
}

void Canvas::fillRect(const Rect& r) {
    // The left and top edges move in by one so the fill starts inside frameRect's outline. For
    // Rect(0, 0, 10, 10) the outline lies on 0 and 10 and the fill covers 1 to 9.
    if (target) target->fill(physical(Rect(r.left + 1, r.top + 1, r.right, r.bottom)));
}

void Canvas::setPixel(Point p, Colour colour) {
    if (!target) return;
    if (scale == 1.0) {
        target->setPixel(physicalPoint(p), colour);
        return;
    }
    // The logical pixel's whole square, in the colour and with the brush put back.
    target->setBrush(colour);
    // At scales other than 1, one logical pixel covers a block of surface pixels, which is filled
    // with a temporary brush.
    target->fill(physical(Rect(p.x, p.y, p.x + 1, p.y + 1)));
    // setBrush changed the surface's brush, so fillColour is put back for later fillRect calls.
    target->setBrush(fillColour);
}

void Canvas::drawText(const char* text, const Rect& r, bool opaque, int32_t alignment) {
    if (text && target) target->drawText(text, physical(r), opaque, alignment, physical(1));
}

int32_t Canvas::readMouseButtons() { return readMouseButtonsNow(); }

namespace {
int32_t logical(int32_t v, double scale) {
    // floor keeps points left of or above the window negative: at scale 2, -1 maps to -1 and not
    // to 0.
    return scale == 1.0 ? v : static_cast<int32_t>(std::floor(v / scale));
}
}  // namespace

void Canvas::getMousePosition(Point& out) {
    const Point cursor = screenCursor();
    out =
        Point(logical(cursor.x - windowOrigin.x, scale), logical(cursor.y - windowOrigin.y, scale));
}

namespace {
PlatformSurface* offscreenFor(EditorFrame* frame, int32_t width, int32_t height) {
    // Without a frame the scale is 1, and without a platform window no surface is made at all.
    const double scale = frame ? frame->scale : 1.0;
    const int32_t w = physicalLength(width, scale);
    const int32_t h = physicalLength(height, scale);
    PlatformSurface* surface =
        frame && frame->platformWindow ? frame->platformWindow->createOffscreen(w, h) : nullptr;
    // Canvas's constructor would drop a surface that is not ready without freeing it, so it is
    // deleted here.
    if (surface && !surface->ready()) {
        delete surface;
        surface = nullptr;
    }
    return surface;
}
}  // namespace

OffscreenCanvas::OffscreenCanvas(EditorFrame* owner, int32_t w, int32_t h, Colour colour)
    : Canvas(owner, offscreenFor(owner, w, h)), width(w), height(h), background(colour) {
    // Without a surface, width and height are still recorded but nothing is painted.
    if (!target) return;
    setFillColour(colour);
    setFrameColour(colour);
    // The fill covers the inside and the outline covers the edge, so the whole image starts in
    // colour.
    fillRect(Rect(0, 0, w, h));
    frameRect(Rect(0, 0, w, h));
}

// Unlike a plain Canvas, this canvas owns its surface.
OffscreenCanvas::~OffscreenCanvas() { delete target; }

void OffscreenCanvas::copyTo(Canvas& destination, const Rect& r, Point source) {
    if (!target || !destination.surface()) return;
    const Rect to = destination.physical(r);
    // The destination rectangle is moved by the destination's offset, while source is scaled
    // without this canvas's offset.
    target->copyTo(*destination.surface(), to, Point(physical(source.x), physical(source.y)));
}
