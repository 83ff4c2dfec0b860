// The one place pictures are loaded: for a display scale, the stored rendering that
// picture_scale.h chooses (the 2x picture of id N is N + 1000, the 3x one N + 2000; a
// missing one falls back to 1x), shrunk or grown by area averaging to exactly the 1x size
// times the scale. Pictures that stack button states are resampled one state at a time so
// that no row mixes two states.
#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "gdi_picture.h"
#include "geometry.h"
#include "picture_key.h"
#include "picture_resample.h"
#include "picture_scale.h"
#include "win32_state.h"

namespace {
HBITMAP loadResource(int32_t id) {
    return counted(LoadBitmapA(toolkitInstance(), MAKEINTRESOURCEA(id)));
}

BITMAPINFO topDown32(int32_t width, int32_t height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The picture's pixels as 32-bit BGRX rows, top down; empty when the system refuses.
std::vector<uint8_t> readPixels(HBITMAP image, int32_t width, int32_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    BITMAPINFO info = topDown32(width, height);
    HDC screen = getCountedDC(nullptr);
    const int rows = GetDIBits(screen, image, 0, static_cast<UINT>(height), pixels.data(), &info,
                               DIB_RGB_COLORS);
    releaseCountedDC(nullptr, screen);
    if (rows != height) pixels.clear();
    return pixels;
}

// The stored picture (storedWidth wide, states stacked states of storedStateHeight rows)
// resampled state by state to wide x stateHigh each; null when anything fails.
HBITMAP resampledStates(HBITMAP stored, int32_t storedWidth, int32_t storedStateHeight,
                        int32_t states, int32_t wide, int32_t stateHigh) {
    const std::vector<uint8_t> source = readPixels(stored, storedWidth, storedStateHeight * states);
    if (source.empty()) return nullptr;
    const std::optional<KeyColour> key =
        holdsKeyColour(source) ? std::optional<KeyColour>(keyInPixelOrder()) : std::nullopt;
    const int32_t high = stateHigh * states;
    std::vector<uint8_t> result(static_cast<size_t>(wide) * static_cast<size_t>(high) * 4);
    const ptrdiff_t sourceStride = ptrdiff_t{storedWidth} * 4;
    for (int32_t state = 0; state < states; ++state) {
        PixelRows rows;
        rows.firstRow = source.data() + sourceStride * storedStateHeight * state;
        rows.rowStride = sourceStride;
        rows.width = storedWidth;
        rows.height = storedStateHeight;
        rows.bytesPerPixel = 4;
        const ResampledPicture part = resamplePicture(rows, wide, stateHigh, key);
        if (part.width != wide || part.height != stateHigh) return nullptr;
        for (int32_t y = 0; y < stateHigh; ++y) {
            const uint8_t* from = part.pixel(0, y);
            uint8_t* to = result.data() + (static_cast<size_t>(state) * stateHigh + y) *
                                              static_cast<size_t>(wide) * 4;
            std::copy(from, from + static_cast<size_t>(wide) * 4, to);
        }
    }
    BITMAPINFO info = topDown32(wide, high);
    HDC screen = getCountedDC(nullptr);
    HBITMAP image = counted(
        CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, result.data(), &info, DIB_RGB_COLORS));
    releaseCountedDC(nullptr, screen);
    return image;
}

GdiPicture* pictureOf(HBITMAP image) {
    if (!image) return nullptr;
    GdiPicture* picture = new (std::nothrow) GdiPicture(image);
    if (!picture) deleteCountedObject(image);
    return picture;
}
}  // namespace

PlatformPicture* loadPicture(int32_t resourceId, double scale, int32_t stackedStates) {
    GdiPicture* original = pictureOf(loadResource(resourceId));
    if (!original || scale == 1.0) return original;
    const int32_t states = stackedStates > 0 ? stackedStates : 1;
    const int32_t logicalWidth = original->width();
    const int32_t logicalStateHeight = original->height() / states;
    const PictureChoice choice = choosePicture(resourceId, logicalWidth, logicalStateHeight, scale);

    GdiPicture* stored = original;
    int32_t storedScale = 1;
    if (choice.storedScale > 1) {
        if (GdiPicture* rendering = pictureOf(loadResource(choice.resourceId))) {
            stored = rendering;
            storedScale = choice.storedScale;
        }
    }
    if (stored != original) delete original;
    if (!choice.needsResample && storedScale == choice.storedScale) return stored;

    HBITMAP exact =
        resampledStates(stored->handle(), stored->width(), logicalStateHeight * storedScale, states,
                        choice.pixelWidth, choice.pixelHeight);
    delete stored;
    return pictureOf(exact);
}
