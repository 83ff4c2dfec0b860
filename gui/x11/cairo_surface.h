// The seam's drawing over cairo: on a window's image in memory (window_image.h), whose
// touched area goes to the server when the surface ends, or on an offscreen image of its
// own that is blitted to a window surface in one go.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform.h"

class WindowImage;

class CairoSurface : public PlatformSurface {
   public:
    // On a window's image; drawing outside clip, when given, is left out, and the whole
    // clip is shown.
    explicit CairoSurface(WindowImage& window, const Rect* clip = nullptr);
    // On a width x height image of its own.
    CairoSurface(int32_t width, int32_t height);
    // Shows what was drawn on a window.
    ~CairoSurface() override;
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    bool ready() const override { return cr != nullptr; }
    void setPen(Colour colour, bool dotted, int32_t width) override;
    void setBrush(Colour colour) override;
    void setTextColour(Colour colour) override;
    void setFont(int32_t id, int32_t pixelHeight, int32_t style) override;
    void moveTo(Point p) override;
    void lineTo(Point p) override;
    void fill(const Rect& pixels) override;
    void setPixel(Point p, Colour colour) override;
    void drawText(const char* text, const Rect& r, bool opaque, int32_t alignment,
                  int32_t leftMargin) override;
    void drawPicture(PlatformPicture& picture, const Rect& to, Point source) override;
    void drawPictureKeyed(PlatformPicture& picture, const Rect& to, Point source,
                          Colour key) override;
    void copyTo(PlatformSurface& destination, const Rect& to, Point source) override;

   private:
    void start(cairo_surface_t* made, bool owned);
    // Notes pixels drawn on, for the area a window shows at the end.
    void touch(const Rect& r);
    void fillIn(const Rect& r, Colour colour);
    // A one-pixel line as GDI's cosmetic pen draws it: Bresenham's pixels from one end to
    // the other, the last one left out; a dotted pen skips every other one.
    void thinLine(Point from, Point to);

    // What a surface draws text in before anyone sets a font, in pixels.
    static constexpr int32_t defaultFontHeight = 12;

    WindowImage* window = nullptr;
    Rect touched;
    Rect clipArea;
    bool clipped = false;
    bool ownsTarget = false;
    cairo_surface_t* target = nullptr;
    cairo_t* cr = nullptr;
    Colour penColour = colourWhite;
    Colour brushColour = colourBlack;
    Colour textColour = colourWhite;
    Point current;
    int32_t penWidth = 1;
    bool penDotted = false;
    bool hasFont = false;
    int32_t fontId = 0;
    int32_t fontHeight = defaultFontHeight;
    int32_t fontStyle = 0;
};
