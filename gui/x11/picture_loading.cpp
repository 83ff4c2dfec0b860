// The one place pictures are loaded on X11: from the module's embedded BMP files, for a
// display scale the stored rendering that picture_scale.h chooses (the 2x picture of id
// N is N + 1000, the 3x one N + 2000; a missing one falls back to 1x), shrunk or grown by
// area averaging to exactly the 1x size times the scale, stacked states one at a time.
#include <algorithm>
#include <new>
#include <optional>

#include "bmp_pixels.h"
#include "cairo_picture.h"
#include "embedded_pictures.h"
#include "picture_key.h"
#include "picture_resample.h"
#include "picture_scale.h"

namespace {
BmpPixels loadResource(int32_t id) {
    for (int32_t i = 0; i < embeddedPictureCount; ++i) {
        const EmbeddedPicture& entry = embeddedPictures[i];
        if (entry.resourceId == id) return decodeBmp(entry.bytes, entry.size);
    }
    return BmpPixels();
}

// The stored picture (states stacked states of storedStateHeight rows) resampled state by
// state to wide x stateHigh each; empty when anything fails.
BmpPixels resampledStates(const BmpPixels& stored, int32_t storedStateHeight, int32_t states,
                          int32_t wide, int32_t stateHigh) {
    BmpPixels result;
    if (storedStateHeight <= 0 || storedStateHeight * states > stored.height) return result;
    const std::optional<KeyColour> key =
        holdsKeyColour(stored.bgrx) ? std::optional<KeyColour>(keyInPixelOrder()) : std::nullopt;
    const ptrdiff_t sourceStride = ptrdiff_t{stored.width} * 4;
    result.bgrx.resize(static_cast<size_t>(wide) * static_cast<size_t>(stateHigh) *
                       static_cast<size_t>(states) * 4);
    for (int32_t state = 0; state < states; ++state) {
        PixelRows rows;
        rows.firstRow = stored.bgrx.data() + sourceStride * storedStateHeight * state;
        rows.rowStride = sourceStride;
        rows.width = stored.width;
        rows.height = storedStateHeight;
        rows.bytesPerPixel = 4;
        const ResampledPicture part = resamplePicture(rows, wide, stateHigh, key);
        if (part.width != wide || part.height != stateHigh) return BmpPixels();
        for (int32_t y = 0; y < stateHigh; ++y) {
            const uint8_t* from = part.pixel(0, y);
            uint8_t* to = result.bgrx.data() + (static_cast<size_t>(state) * stateHigh + y) *
                                                   static_cast<size_t>(wide) * 4;
            std::copy(from, from + static_cast<size_t>(wide) * 4, to);
        }
    }
    result.width = wide;
    result.height = stateHigh * states;
    return result;
}

PlatformPicture* pictureOf(const BmpPixels& pixels) {
    if (pixels.width <= 0) return nullptr;
    auto* picture = new (std::nothrow) CairoPicture(pixels.bgrx, pixels.width, pixels.height);
    if (picture && picture->width() == 0) {
        delete picture;
        picture = nullptr;
    }
    return picture;
}
}  // namespace

PlatformPicture* loadPicture(int32_t resourceId, double scale, int32_t stackedStates) {
    const BmpPixels original = loadResource(resourceId);
    if (original.width <= 0 || scale == 1.0) return pictureOf(original);
    const int32_t states = stackedStates > 0 ? stackedStates : 1;
    const int32_t logicalStateHeight = original.height / states;
    const PictureChoice choice =
        choosePicture(resourceId, original.width, logicalStateHeight, scale);

    const BmpPixels rendering =
        choice.storedScale > 1 ? loadResource(choice.resourceId) : BmpPixels();
    const bool haveRendering = rendering.width > 0;
    const BmpPixels& stored = haveRendering ? rendering : original;
    const int32_t storedScale = haveRendering ? choice.storedScale : 1;
    if (!choice.needsResample && storedScale == choice.storedScale) return pictureOf(stored);
    return pictureOf(resampledStates(stored, logicalStateHeight * storedScale, states,
                                     choice.pixelWidth, choice.pixelHeight));
}
