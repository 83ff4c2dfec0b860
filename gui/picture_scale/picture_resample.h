// Shrinks (or enlarges) a picture to an exact pixel size by area averaging: each new pixel
// is the average of the source area it covers, weighted by how much of each source pixel
// lies in it. The toolkit uses it for display scales between the stored 1x, 2x and 3x
// renderings, from the next larger one (picture_scale.h).
//
// Keyed pictures keep their key exact: key pixels take no part in the averages, and a new
// pixel is the key when the key covers half its area or more, otherwise the average of the
// painted pixels under it. So no colour of the key blends into an edge, and the edge of the
// see-through area moves by less than half a new pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Pixels in memory, as a device-independent bitmap holds them: 3 or 4 bytes a pixel, the
// colour channels in any order and, with 4, a fourth byte that is averaged like a colour.
struct PixelRows {
    const uint8_t* firstRow = nullptr;  // the top row
    ptrdiff_t rowStride = 0;            // bytes from one row to the next; negative bottom-up
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 3;
};

// The key colour in the byte order of the pixels (a white key is the same in any order).
struct KeyColour {
    uint8_t channel[3] = {255, 255, 255};
};

// A resampled picture: rows top down, each padded to a multiple of 4 bytes as a bitmap row.
struct ResampledPicture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 3;
    int32_t rowStride = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* pixel(int32_t x, int32_t y) const {
        return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rowStride) +
               static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
    }
};

// The largest side either picture may have; larger requests are refused.
constexpr int32_t largestResampledSide = 8192;

// source at width x height. Without a key every pixel is averaged; with one, as described
// above (a painted average that would round onto the key is moved one step off it). Empty
// (width 0) for a missing source, a size of 0 or below or above largestResampledSide, a pixel
// size other than 3 or 4, or rows shorter than their pixels.
ResampledPicture resamplePicture(const PixelRows& source, int32_t width, int32_t height,
                                 std::optional<KeyColour> key = std::nullopt);
