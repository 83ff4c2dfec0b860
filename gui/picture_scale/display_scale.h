// How a length of the editors' logical layout shows on a display of some scale: rounded
// to whole pixels, and exactly itself at scale 1 so nothing moves on a 96-DPI screen.
// Everything that turns layout into pixels rounds through here, so the pieces of one
// picture (the canvas, the frame, the text fields, Corvale's curve) line up.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t physicalLength(int32_t logical, double scale) {
    return scale == 1.0 ? logical : static_cast<int32_t>(std::lround(logical * scale));
}
