// A picture as a GDI bitmap, drawn opaque or keyed in the form the module's toolkit
// form asks for.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform.h"

class GdiPicture : public PlatformPicture {
   public:
    // Takes over image, a counted bitmap; null draws nothing.
    explicit GdiPicture(HBITMAP image);
    ~GdiPicture() override;
    GdiPicture(const GdiPicture&) = delete;
    GdiPicture& operator=(const GdiPicture&) = delete;

    int32_t width() const override { return pixelsWide; }
    int32_t height() const override { return pixelsHigh; }
    HBITMAP handle() const { return image; }

    // Copies to's size from source to to on target.
    void draw(HDC target, const Rect& to, Point source);
    // As draw, but pixels of colour key leave the target untouched.
    void drawKeyed(HDC target, const Rect& to, Point source, Colour key);

   private:
    void drawWithTransparentBlt(HDC target, HDC imageDc, const Rect& to, Point source, Colour key);
    void drawWithMask(HDC target, HDC imageDc, const Rect& to, Point source, Colour key);
    void drawWithCachedMask(HDC target, HDC imageDc, const Rect& to, Point source);

    HBITMAP image;
    HBITMAP mask;  // built once by the cached-mask form, kept until the picture goes
    int32_t pixelsWide;
    int32_t pixelsHigh;
};
