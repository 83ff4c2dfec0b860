/*
 * Piecewise-linear scale: 0 gives 0.125, 0.45 gives 0.9125, 0.55 gives 1.1, and 1 gives 2.
 */
#include "duration_scale.h"

#include <algorithm>

double durationScale(float v) {
    const double x = v;
    if (v <= 0.45f) return std::clamp(1.75 * x + 0.125, 0.125, 2.0);
    if (v >= 0.55f) return std::clamp(2.0 * (x - 0.5) + 1.0, 0.125, 2.0);
    return 1.0;
}
