// The drawing surface over a GDI device context: a window's (from a paint or GetDC) or
// a memory context over a bitmap of its own.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform.h"

// The font description the canvas and the typed-entry box share.
HFONT createToolkitFont(int32_t id, int32_t height, int32_t style);

class GdiSurface : public PlatformSurface {
   public:
    // Draws on dc, which stays the caller's: what is selected in it now goes back with
    // the surface, and a dc from GetDC on releaseTo is released then. Without a dc
    // nothing is created.
    explicit GdiSurface(HDC dc, HWND releaseTo = nullptr);
    // A memory context compatible with window (the screen for null), over a width by
    // height bitmap.
    GdiSurface(HWND window, int32_t width, int32_t height);
    ~GdiSurface() override;

    bool ready() const override { return dc != nullptr; }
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

    HDC context() const { return dc; }

   private:
    void saveSelection();

    HDC dc;
    HWND releaseTo;
    bool memory;
    HBRUSH brush;
    HPEN pen;
    HFONT font;
    HBITMAP memoryBitmap;
    HGDIOBJ savedBrush;
    HGDIOBJ savedPen;
    HGDIOBJ savedFont;
    HGDIOBJ savedBitmap;
};

// The device context a canvas draws on, for tests that read its pixels back; null when
// it has none.
class Canvas;
HDC gdiContext(const Canvas& canvas);
