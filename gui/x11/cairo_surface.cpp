/*
 * Implements the drawing surface over cairo, either on a window's image, optionally clipped, or on
 * an offscreen RGB24 image that the surface owns. Pen, brush, text colour, font and current point
 * are kept as fields and applied on each call. Shapes are drawn without antialiasing to match GDI;
 * text uses grey smoothing. Each drawing call widens the touched rectangle, clamped to the clip,
 * and the destructor passes that rectangle to the window image to show. When no context could be
 * made, the drawing calls paint nothing.
 */
#include "cairo_surface.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "cairo_picture.h"
#include "cairo_text.h"
#include "canvas.h"
#include "window_image.h"

namespace {
void useColour(cairo_t* cr, Colour c) {
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}
}  // namespace

// The clip both limits drawing and seeds touched, so the whole clip area is shown even when
// nothing is drawn in it. Both are set only when a context was made.
CairoSurface::CairoSurface(WindowImage& image, const Rect* clip)
    : window(&image), clipped(clip != nullptr) {
    if (!image.surface()) return;
    start(image.surface(), false);
    if (cr && clip) {
        clipArea = *clip;
        touched = *clip;
        cairo_rectangle(cr, clip->left, clip->top, clip->width(), clip->height());
        cairo_clip(cr);
    }
}

// A zero or negative size makes no image; otherwise start takes ownership of the image it creates.
CairoSurface::CairoSurface(int32_t width, int32_t height) : ownsTarget(true) {
    if (width <= 0 || height <= 0) return;
    start(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), true);
}

// Stores target and cr only when both the surface and the context are good; an owned surface is
// destroyed on failure.
void CairoSurface::start(cairo_surface_t* made, bool owned) {
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        if (owned) cairo_surface_destroy(made);
        return;
    }
    cairo_t* context = cairo_create(made);
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context);
        if (owned) cairo_surface_destroy(made);
        return;
    }
    target = made;
    cr = context;
    // Pixel-exact shapes, as GDI draws them.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

// The context is destroyed before its target. The window is asked to show anything only when start
// succeeded and set target.
CairoSurface::~CairoSurface() {
    if (cr) cairo_destroy(cr);
    if (target && ownsTarget) cairo_surface_destroy(target);
    if (window && target) window->show(touched);
}

// Empty areas are ignored. The first non-empty area replaces an empty touched, and later ones grow
// its bounding box: touched (0,0,10,10) plus (5,5,20,8) gives (0,0,20,10).
void CairoSurface::touch(const Rect& r) {
    if (!window || r.width() <= 0 || r.height() <= 0) return;
    Rect area = r;
    if (clipped) {
        if (area.left < clipArea.left) area.left = clipArea.left;
        if (area.top < clipArea.top) area.top = clipArea.top;
        if (area.right > clipArea.right) area.right = clipArea.right;
        if (area.bottom > clipArea.bottom) area.bottom = clipArea.bottom;
        if (area.width() <= 0 || area.height() <= 0) return;
    }
    if (touched.width() <= 0 || touched.height() <= 0) {
        touched = area;
        return;
    }
    if (area.left < touched.left) touched.left = area.left;
    if (area.top < touched.top) touched.top = area.top;
    if (area.right > touched.right) touched.right = area.right;
    if (area.bottom > touched.bottom) touched.bottom = area.bottom;
}

void CairoSurface::setPen(Colour colour, bool dotted, int32_t width) {
    penColour = colour;
    penDotted = dotted;
    // A width of 0 or less becomes 1, which selects the pixel-by-pixel path in lineTo.
    penWidth = width > 0 ? width : 1;
}

void CairoSurface::setBrush(Colour colour) { brushColour = colour; }

void CairoSurface::setTextColour(Colour colour) { textColour = colour; }

void CairoSurface::setFont(int32_t id, int32_t pixelHeight, int32_t style) {
    hasFont = true;
    fontId = id;
    fontHeight = pixelHeight;
    fontStyle = style;
}

void CairoSurface::moveTo(Point p) { current = p; }

void CairoSurface::fillIn(const Rect& r, Colour colour) {
    if (!cr || r.width() <= 0 || r.height() <= 0) return;
    touch(r);
    useColour(cr, colour);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_fill(cr);
}

// Bresenham stepping: error starts at dx + dy, with dy negative, and each step moves x, y or both.
// From (0,0) to (3,1) it marks (0,0), (1,0) and (2,1), then stops on reaching (3,1) without
// marking it, leaving out the end point as GDI's LineTo does.
void CairoSurface::thinLine(Point from, Point to) {
    const int32_t dx = std::abs(to.x - from.x);
    const int32_t dy = -std::abs(to.y - from.y);
    const int32_t stepX = from.x < to.x ? 1 : -1;
    const int32_t stepY = from.y < to.y ? 1 : -1;
    int32_t error = dx + dy;
    Point p = from;
    bool on = true;
    touch(Rect(from.x < to.x ? from.x : to.x, from.y < to.y ? from.y : to.y,
               (from.x > to.x ? from.x : to.x) + 1, (from.y > to.y ? from.y : to.y) + 1));
    useColour(cr, penColour);
    while (p.x != to.x || p.y != to.y) {
        if (on) cairo_rectangle(cr, p.x, p.y, 1, 1);
        // A dotted pen alternates single pixels, beginning with a drawn one.
        if (penDotted) on = !on;
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            p.y += stepY;
        }
    }
    // Every marked pixel is one rectangle in a single path, filled once.
    cairo_fill(cr);
}

// current moves even when nothing can be drawn, so the next line still starts from p.
void CairoSurface::lineTo(Point p) {
    const Point from = current;
    current = p;
    if (!cr) return;
    if (penWidth <= 1) {
        thinLine(from, p);
        return;
    }
    // A wide pen is centred on the pixels' middles and reaches half its width past both
    // ends: the pixels GDI's pen of that width covers there.
    const int32_t reach = penWidth / 2 + 1;
    // A pen 3 wide gives reach 2, so the touched box grows 2 pixels beyond the segment on each
    // side, plus one for the inclusive far edge.
    touch(Rect((from.x < p.x ? from.x : p.x) - reach, (from.y < p.y ? from.y : p.y) - reach,
               (from.x > p.x ? from.x : p.x) + reach + 1,
               (from.y > p.y ? from.y : p.y) + reach + 1));
    cairo_save(cr);
    useColour(cr, penColour);
    cairo_set_line_width(cr, penWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    if (penDotted) {
        const double dash = penWidth;
        // A single dash length equal to the pen width gives on and off runs of the same length.
        cairo_set_dash(cr, &dash, 1, 0.0);
    }
    // The half-pixel offset runs the stroke through pixel centres.
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CairoSurface::fill(const Rect& r) { fillIn(r, brushColour); }

void CairoSurface::setPixel(Point p, Colour colour) {
    fillIn(Rect(p.x, p.y, p.x + 1, p.y + 1), colour);
}

void CairoSurface::drawText(const char* text, const Rect& r, bool opaque, int32_t alignment,
                            int32_t leftMargin) {
    if (!text || !cr) return;
    const size_t length = strlen(text);
    touch(r);
    cairo_save(cr);
    // Text keeps its smoothing; the rest of the surface draws hard edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    // Without a setFont call, font 0 is used at defaultFontHeight with no style.
    selectToolkitFont(cr, hasFont ? fontId : 0, hasFont ? fontHeight : defaultFontHeight,
                      hasFont ? fontStyle : 0);
    const double width = textAdvance(cr, text, length);
    const TextLine line = textLine(cr);
    const int32_t lineHeight = line.ascent + line.descent;
    double left = r.left + leftMargin;
    // Centring a 40-wide text in a 100-wide rectangle gives r.left + 30. leftMargin counts only
    // for the alignments that are neither centre nor right.
    if (alignment == alignCentre) {
        left = r.left + (r.width() - width) / 2.0;
    } else if (alignment == alignRight) {
        left = r.right - width;
    }
    // Truncates to a whole pixel so that glyph positions are repeatable.
    left = static_cast<double>(static_cast<int32_t>(left));
    // Centred as DrawText centres a single line: half the rectangle's height less half the
    // line's, each halved in whole pixels.
    const int32_t top = r.top + r.height() / 2 - lineHeight / 2;
    // Single line, clipped to its rectangle as DrawText clips it.
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_clip(cr);
    // The opaque background covers only the text's own box, within the clip.
    if (opaque) {
        useColour(cr, brushColour);
        cairo_rectangle(cr, left, top, width, lineHeight);
        cairo_fill(cr);
    }
    useColour(cr, textColour);
    const double baseline = top + line.ascent;
    cairo_move_to(cr, left, baseline);
    // Text arrives as Latin-1; cairo_show_text takes UTF-8.
    const std::string utf8 = utf8FromLatin1(text, length);
    cairo_show_text(cr, utf8.c_str());
    if (fontStyle & styleUnderline) {
        // The underline is 1 pixel thick, or 2 from a font height of 28 up, starting one pixel
        // below the baseline.
        const double thickness = fontHeight >= 28 ? 2.0 : 1.0;
        cairo_rectangle(cr, left, baseline + 1.0, width, thickness);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void CairoSurface::drawPicture(PlatformPicture& picture, const Rect& to, Point source) {
    touch(to);
    // picture must be a CairoPicture made by this back end; the cast does not check.
    static_cast<CairoPicture&>(picture).draw(cr, to, source);
}

void CairoSurface::drawPictureKeyed(PlatformPicture& picture, const Rect& to, Point source,
                                    Colour key) {
    touch(to);
    static_cast<CairoPicture&>(picture).drawKeyed(cr, to, source, key);
}

// Copies from this surface's target through the destination's context; destination must also be a
// CairoSurface.
void CairoSurface::copyTo(PlatformSurface& destination, const Rect& to, Point source) {
    auto& drawnOn = static_cast<CairoSurface&>(destination);
    cairo_t* into = drawnOn.cr;
    if (!target || !into || to.width() <= 0 || to.height() <= 0) return;
    drawnOn.touch(to);
    // Flushes drawing still pending on target before it is read as a source.
    cairo_surface_flush(target);
    cairo_save(into);
    // SOURCE replaces the destination's pixels rather than blending over them.
    cairo_set_operator(into, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(into, target, to.left - source.x, to.top - source.y);
    cairo_pattern_set_filter(cairo_get_source(into), CAIRO_FILTER_NEAREST);
    cairo_rectangle(into, to.left, to.top, to.width(), to.height());
    cairo_fill(into);
    cairo_restore(into);
}
