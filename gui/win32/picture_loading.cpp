// The one place pictures are loaded: for a display scale, the stored rendering of the
// smallest whole scale at or above it (the 2x picture of id N is N + 1000, the 3x one
// N + 2000; a missing one falls back to 1x), brought to exactly the 1x size times the
// scale.
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "gdi_picture.h"
#include "geometry.h"
#include "win32_state.h"

namespace {
constexpr int32_t renderingIdStep = 1000;
constexpr int32_t largestRendering = 3;

HBITMAP loadResource(int32_t id) {
    return counted(LoadBitmapA(toolkitInstance(), MAKEINTRESOURCEA(id)));
}

// Whether any pixel is the key colour: such a picture is drawn keyed somewhere, and a
// blend would fringe its see-through areas with colours near the key.
bool holdsKeyColour(HDC screen, HBITMAP image, int32_t width, int32_t height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!GetDIBits(screen, image, 0, static_cast<UINT>(height), pixels.data(), &info,
                   DIB_RGB_COLORS))
        return true;
    const uint32_t key = (uint32_t{colourTransparentKey.red} << 16) |
                         (uint32_t{colourTransparentKey.green} << 8) | colourTransparentKey.blue;
    for (uint32_t p : pixels)
        if ((p & 0xFFFFFFu) == key) return true;
    return false;
}

// source (width by height) stretched to exactly wide by high: a smooth blend, or whole
// source pixels for a picture with see-through pixels, whose key colour must stay exact.
HBITMAP stretched(HBITMAP source, int32_t width, int32_t height, int32_t wide, int32_t high) {
    HDC screen = getCountedDC(nullptr);
    HDC from = createCountedDC(screen);
    HDC to = createCountedDC(screen);
    HBITMAP result = counted(CreateCompatibleBitmap(screen, wide, high));
    if (from && to && result) {
        HGDIOBJ oldFrom = SelectObject(from, source);
        HGDIOBJ oldTo = SelectObject(to, result);
        const bool keyed = holdsKeyColour(screen, source, width, height);
        SetStretchBltMode(to, keyed ? COLORONCOLOR : HALFTONE);
        SetBrushOrgEx(to, 0, 0, nullptr);
        StretchBlt(to, 0, 0, wide, high, from, 0, 0, width, height, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    deleteCountedDC(from);
    deleteCountedDC(to);
    releaseCountedDC(nullptr, screen);
    return result;
}
}  // namespace

PlatformPicture* loadPicture(int32_t resourceId, double scale) {
    HBITMAP original = loadResource(resourceId);
    if (!original) return nullptr;
    GdiPicture* picture = new (std::nothrow) GdiPicture(original);
    if (!picture) {
        deleteCountedObject(original);
        return nullptr;
    }
    if (scale == 1.0 || scale <= 0.0) return picture;

    const auto wide = static_cast<int32_t>(std::lround(picture->width() * scale));
    const auto high = static_cast<int32_t>(std::lround(picture->height() * scale));
    int32_t stored = static_cast<int32_t>(std::ceil(scale - 1e-9));
    if (stored > largestRendering) stored = largestRendering;
    if (stored > 1) {
        HBITMAP rendering = loadResource(resourceId + renderingIdStep * (stored - 1));
        if (GdiPicture* larger = rendering ? new (std::nothrow) GdiPicture(rendering) : nullptr) {
            delete picture;
            picture = larger;
        } else {
            deleteCountedObject(rendering);
        }
    }
    if (picture->width() == wide && picture->height() == high) return picture;
    HBITMAP exact = stretched(picture->handle(), picture->width(), picture->height(), wide, high);
    delete picture;
    GdiPicture* result = exact ? new (std::nothrow) GdiPicture(exact) : nullptr;
    if (!result) deleteCountedObject(exact);
    return result;
}
