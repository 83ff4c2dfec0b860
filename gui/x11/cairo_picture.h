// A picture as a cairo image in the server-independent RGB24 layout, drawn opaque or
// with one colour left out.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform.h"

class CairoPicture : public PlatformPicture {
   public:
    // pixels: width x height pixels of 4 bytes, blue, green, red and an unused byte,
    // rows top down. An image the system refuses leaves a 0 x 0 picture.
    CairoPicture(const std::vector<uint8_t>& pixels, int32_t width, int32_t height);
    ~CairoPicture() override;
    CairoPicture(const CairoPicture&) = delete;
    CairoPicture& operator=(const CairoPicture&) = delete;

    int32_t width() const override { return pixelsWide; }
    int32_t height() const override { return pixelsHigh; }

    // Copies to's size from source to to on cr.
    void draw(cairo_t* cr, const Rect& to, Point source);
    // As draw, but pixels of colour key leave cr's target untouched.
    void drawKeyed(cairo_t* cr, const Rect& to, Point source, Colour key);

   private:
    // The image with key's pixels see-through, made on the first keyed draw and kept
    // while the key stays the same.
    cairo_surface_t* keyedImage(Colour key);

    cairo_surface_t* image;
    cairo_surface_t* keyed;
    Colour keyedFor;
    int32_t pixelsWide;
    int32_t pixelsHigh;
};
