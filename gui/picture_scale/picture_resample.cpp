/*
 * Resamples a picture by area averaging. areaTaps builds, once per axis, the source pixels each
 * new pixel covers with fractional weights, and resamplePicture hands one column list and one row
 * list per new pixel to averageInto. usable rejects bad input before anything is allocated. With a
 * key, key pixels are left out of the weighted sum, and the painted share of the area decides
 * whether the new pixel is the key or the painted average.
 */
#include "picture_resample.h"

#include <cmath>
#include <cstdlib>

namespace {

// One source pixel's share of a new pixel along one axis.
struct Tap {
    int32_t index;
    double weight;
};

// For each of `size` new pixels along an axis, the source pixels its span covers, with
// weights (their covered part divided by the span) summing to 1.
std::vector<std::vector<Tap>> areaTaps(int32_t sourceSize, int32_t size) {
    // ratio is source pixels per new pixel; e.g. 5 into 4 gives 1.25, so new pixel 1 spans 1.25 to
    // 2.5 and takes 0.75 of source 1 and 0.5 of source 2, weights 0.6 and 0.4.
    const double ratio = static_cast<double>(sourceSize) / size;
    std::vector<std::vector<Tap>> table(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i) {
        const double start = i * ratio;
        const double end = (i + 1) * ratio;
        const auto first = static_cast<int32_t>(std::floor(start));
        auto last = static_cast<int32_t>(std::ceil(end));
        // Guards the last new pixel, whose end may round just past sourceSize and would otherwise
        // read a pixel outside the row.
        if (last > sourceSize) last = sourceSize;
        for (int32_t j = first; j < last; ++j) {
            const double covered =
                std::fmin(j + 1.0, end) - std::fmax(static_cast<double>(j), start);
            // Zero-width overlaps at span edges are dropped, so spans that fall on whole pixels
            // add no empty taps.
            if (covered > 0.0) table[static_cast<size_t>(i)].push_back({j, covered / ratio});
        }
    }
    return table;
}

bool usable(const PixelRows& source, int32_t width, int32_t height) {
    if (source.firstRow == nullptr) return false;
    if (source.bytesPerPixel != 3 && source.bytesPerPixel != 4) return false;
    const auto fits = [](int32_t side) { return side > 0 && side <= largestResampledSide; };
    // Both pictures must be 1 to largestResampledSide pixels on each side.
    if (!fits(source.width) || !fits(source.height) || !fits(width) || !fits(height)) return false;
    // A row must hold width pixels whichever way it runs; the absolute value lets bottom-up rows
    // with a negative stride pass.
    return std::llabs(static_cast<long long>(source.rowStride)) >=
           static_cast<long long>(source.width) * source.bytesPerPixel;
}

bool isKey(const uint8_t* p, const KeyColour& key) {
    return p[0] == key.channel[0] && p[1] == key.channel[1] && p[2] == key.channel[2];
}

uint8_t toByte(double v) {
    // Rounds half up, then clamps to 0..255.
    const double rounded = std::floor(v + 0.5);
    return static_cast<uint8_t>(rounded < 0.0 ? 0.0 : rounded > 255.0 ? 255.0 : rounded);
}

// One new pixel from the source pixels under it.
void averageInto(const PixelRows& source, const std::vector<Tap>& across,
                 const std::vector<Tap>& down, const std::optional<KeyColour>& key, uint8_t* out) {
    const int32_t channels = source.bytesPerPixel;
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    double painted = 0.0;
    for (const Tap& row : down) {
        const uint8_t* line =
            source.firstRow + static_cast<ptrdiff_t>(row.index) * source.rowStride;
        for (const Tap& column : across) {
            const uint8_t* p = line + static_cast<ptrdiff_t>(column.index) * channels;
            // Key pixels add neither colour nor weight.
            if (key && isKey(p, *key)) continue;
            const double weight = row.weight * column.weight;
            painted += weight;
            for (int32_t c = 0; c < channels; ++c) sum[c] += weight * p[c];
        }
    }
    // All weights sum to 1, so painted is the painted share of the new pixel's area; under 0.5 the
    // key covers half or more and the pixel becomes the key, with a fourth byte of 0.
    if (key && painted < 0.5) {
        for (int32_t c = 0; c < channels; ++c) out[c] = c < 3 ? key->channel[c] : 0;
        return;
    }
    for (int32_t c = 0; c < channels; ++c) out[c] = toByte(sum[c] / painted);
    // A painted edge must never turn see-through by rounding.
    if (key && isKey(out, *key)) out[0] = key->channel[0] == 255 ? 254 : key->channel[0] + 1;
}

}  // namespace

ResampledPicture resamplePicture(const PixelRows& source, int32_t width, int32_t height,
                                 std::optional<KeyColour> key) {
    ResampledPicture picture;
    if (!usable(source, width, height)) return picture;
    picture.width = width;
    picture.height = height;
    picture.bytesPerPixel = source.bytesPerPixel;
    // Pads each row to a multiple of 4 bytes: width 1 at 3 bytes a pixel gives 3, rounded up to 4.
    picture.rowStride = (width * source.bytesPerPixel + 3) & ~3;
    // Zero-filled, so the padding bytes hold 0.
    picture.pixels.assign(static_cast<size_t>(picture.rowStride) * static_cast<size_t>(height), 0);

    // Each tap table is built once and shared by every row or column.
    const auto across = areaTaps(source.width, width);
    const auto down = areaTaps(source.height, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            averageInto(source, across[static_cast<size_t>(x)], down[static_cast<size_t>(y)], key,
                        picture.pixels.data() + static_cast<size_t>(y) * picture.rowStride +
                            static_cast<size_t>(x) * source.bytesPerPixel);
        }
    }
    return picture;
}
