/*
 * Clamps display scales, rounds logical lengths to whole pixels, and picks which stored rendering
 * of a picture serves a scale and whether it must be resampled.
 */
#include "picture_scale.h"

#include <cmath>

namespace {

// Display scales come from DPI ratios such as 144 / 96; this much off an integer still
// counts as that integer.
constexpr double integerScaleTolerance = 1.0 / 1024.0;

}  // namespace

double usableDisplayScale(double scale) {
    // A NaN scale is caught first, since the range comparisons below are all false for NaN and
    // would pass it through.
    if (std::isnan(scale)) return 1.0;
    if (scale < smallestDisplayScale) return smallestDisplayScale;
    if (scale > largestDisplayScale) return largestDisplayScale;
    return scale;
}

int32_t scaledLength(int32_t logical, double scale) {
    return static_cast<int32_t>(
        std::floor(static_cast<double>(logical) * usableDisplayScale(scale) + 0.5));
}

PictureChoice choosePicture(int baseId, int32_t logicalWidth, int32_t logicalHeight, double scale) {
    const double usable = usableDisplayScale(scale);
    const double nearest = std::round(usable);
    const bool integer = std::fabs(usable - nearest) <= integerScaleTolerance;
    const double wanted = integer ? nearest : usable;

    // e.g. scale 1.5 loads the 2x rendering and resamples it to scaledLength at 1.5; 1.0005 counts
    // as 1 and uses 1x unchanged; scales under 1 round up to stored 1.
    int stored = static_cast<int>(integer ? nearest : std::ceil(usable));
    if (stored < 1) stored = 1;
    if (stored > largestStoredScale) stored = largestStoredScale;

    PictureChoice choice;
    choice.resourceId = scaledPictureId(baseId, stored);
    choice.storedScale = stored;
    choice.needsResample = wanted != static_cast<double>(stored);
    choice.pixelWidth = scaledLength(logicalWidth, wanted);
    choice.pixelHeight = scaledLength(logicalHeight, wanted);
    return choice;
}
