/*
 * Turns sideways distance from the anchor into a 0..1 quality amount and reports only new amounts
 * per press.
 */
#include "quality_drag.h"

#include <cmath>

float qualityDragAmount(int32_t x, int32_t anchorX) {
    const float amount = std::fabs(static_cast<float>(x - anchorX)) / 60.0f;
    return amount < 1.0f ? amount : 1.0f;
}

bool QualityDragReports::due(int32_t x, int32_t anchorX, float amount) {
    if (x == anchorX || amount == reported_) return false;
    reported_ = amount;
    return true;
}
