// A reference-counted picture from the module's bitmap resources, drawn opaque or with
// one colour treated as see-through.
#pragma once

#include <windows.h>

#include <cstdint>

#include "geometry.h"

class Canvas;

class Bitmap {
   public:
    // Loads resource id from the module; a missing resource leaves a 0 x 0 bitmap that
    // draws nothing. Reference count 1. [ui-thread]
    explicit Bitmap(int32_t resourceId);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    void retain();
    // Frees the bitmap when the count reaches 0; a count already at 0 is left alone.
    void release();
    int32_t referenceCount() const { return references; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    bool loaded() const { return image != nullptr; }

    // Copies rect's size from source to (left, top) + canvas offset.
    void draw(Canvas& canvas, const Rect& rect, Point source);
    // As draw, but pixels of the transparent colour leave the canvas untouched.
    void drawKeyed(Canvas& canvas, const Rect& rect, Point source);

    int32_t resourceId;
    Colour transparentColour;

   private:
    ~Bitmap();
    void drawWithTransparentBlt(HDC target, HDC imageDc, const Rect& rect, Point source, Point to);
    void drawWithMask(HDC target, HDC imageDc, const Rect& rect, Point source, Point to);
    void drawWithCachedMask(HDC target, HDC imageDc, const Rect& rect, Point source, Point to);

    int32_t references;
    int32_t width;
    int32_t height;
    HBITMAP image;
    HBITMAP mask;  // built once by the cached-mask form, kept until the bitmap goes
};
