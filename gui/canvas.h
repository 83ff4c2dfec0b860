// Drawing over one surface that the canvas never owns, and an offscreen canvas over an
// image of its own that views draw into first and blit in one go.
#pragma once

#include <cstdint>

#include "geometry.h"

class EditorFrame;

// Font ids with their face and default pixel height.
enum FontId : int32_t {
    fontBold12 = 0,
    fontPlain18,
    fontPlain14,
    fontPlain12,
    fontPlain11,
    fontPlain10,
    fontPlain9,
    fontSymbol13,
};
constexpr int32_t fontCount = 8;
const char* fontFace(int32_t id);
int32_t fontDefaultHeight(int32_t id);

// Font style bits.
constexpr int32_t styleBold = 1;
constexpr int32_t styleItalic = 2;
constexpr int32_t styleUnderline = 4;

// Text alignment.
constexpr int32_t alignLeft = 0;
constexpr int32_t alignCentre = 1;
constexpr int32_t alignRight = 2;

// Mouse buttons and modifier keys as readMouseButtons reports them.
constexpr int32_t buttonLeft = 1;
constexpr int32_t buttonMiddle = 2;
constexpr int32_t buttonRight = 4;
constexpr int32_t modShift = 8;
constexpr int32_t modControl = 16;
constexpr int32_t modAlt = 32;

class PlatformSurface;

// Drawing in the editor's logical units: every coordinate, size and font height is
// multiplied by the canvas's scale (rounded) on the way to the surface, so views draw
// the same at every display scale and never see physical pixels.
class Canvas {
   public:
    // Draws on surface, which the caller keeps; without a surface nothing is drawn.
    // The scale is the frame's. [ui-thread]
    Canvas(EditorFrame* frame, PlatformSurface* surface);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void setLineStyle(int32_t style);    // 0 solid, 1 dotted
    void setFrameColour(Colour colour);  // pen
    void setFillColour(Colour colour);   // brush and text background
    void setFontColour(Colour colour);   // text
    void setFont(int32_t id, int32_t height, int32_t style);
    void moveTo(Point p);
    void lineTo(Point p);           // end pixel excluded
    void frameRect(const Rect& r);  // the outline, with the pen
    void fillRect(const Rect& r);   // exactly the inside of frameRect's outline
    // The one pixel at p in colour (a scale's square of them); pen and brush stay as
    // they are.
    void setPixel(Point p, Colour colour);
    void drawText(const char* text, const Rect& r, bool opaque, int32_t alignment);
    // Current buttons and modifiers as a bit set (buttonLeft ... modAlt). [ui-thread]
    int32_t readMouseButtons();
    // Cursor position relative to the canvas's window, in logical units. [ui-thread]
    void getMousePosition(Point& out);

    // Drawing in physical pixels, for the few views that draw finer than the logical
    // grid (a curve, a knob's indicator): points and rectangles are pixels of the surface,
    // placed after the canvas's offset at the scale. The pen is the same as for lineTo.
    void moveToPhysical(Point p);
    void lineToPhysical(Point p);      // end pixel excluded
    void fillPhysical(const Rect& r);  // exactly r's pixels, right and bottom excluded

    // Logical to physical: round(v x scale), offsets included where a point is placed.
    int32_t physical(int32_t v) const;
    Rect physical(const Rect& r) const;  // moved by offset
    Point physicalPoint(Point p) const;  // moved by offset
    PlatformSurface* surface() const { return target; }

    Point windowOrigin;
    Point offset;
    EditorFrame* frame;
    double scale;
    int32_t fontHeight;
    int32_t fontId;
    Colour fontColour;
    int32_t lineWidth;
    Colour frameColour;
    Colour fillColour;
    int32_t lineStyle;

   protected:
    void replacePen();

    PlatformSurface* target;
};

// The button state with the swap rule of the module's toolkit form.
int32_t readMouseButtonsNow();

class OffscreenCanvas : public Canvas {
   public:
    // An image compatible with the frame's window, width by height logical units at the
    // frame's scale, filled and outlined in colour.
    OffscreenCanvas(EditorFrame* frame, int32_t width, int32_t height, Colour colour);
    ~OffscreenCanvas() override;
    // One blit of destination's size from source to destination's (left, top) + offset.
    void copyTo(Canvas& destination, const Rect& destinationRect, Point source);

    int32_t width;
    int32_t height;
    Colour background;
};
