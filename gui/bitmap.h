// A reference-counted picture from the module's bitmap resources, drawn opaque or with
// one colour treated as see-through. Its size is the 1x picture's, in logical units;
// a canvas of another scale draws the rendering made for that scale.
#pragma once

#include <cstdint>

#include "geometry.h"

class Canvas;
class PlatformPicture;

class Bitmap {
   public:
    // Loads resource id from the module; a missing resource leaves a 0 x 0 bitmap that
    // draws nothing. A picture of button states stacked top to bottom names their number,
    // so that other scales render each state apart. Reference count 1. [ui-thread]
    explicit Bitmap(int32_t resourceId, int32_t stackedStates = 1);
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
    int32_t stackedStates;
    Colour transparentColour;

   private:
    ~Bitmap();
    // The rendering for the canvas's scale, made on first use and kept for the next draw.
    PlatformPicture* renderingFor(const Canvas& canvas);

    int32_t references;
    int32_t width;
    int32_t height;
    PlatformPicture* image;   // 1x
    PlatformPicture* scaled;  // at scaledFor, when a canvas of another scale drew it
    double scaledFor;
};
