// The one rule every effect applies to its input: a sample that is not finite, or whose
// magnitude lies beyond the effect's limit, counts as silence. One bad sample from broken
// upstream code then cannot poison filter or delay memory for good, and the effect's own
// sums stay finite. A finite sample within the limit passes bit for bit.
#pragma once

#include <cfloat>
#include <cmath>

// The limit of an effect that only refuses NaN and infinities.
constexpr float finiteSampleLimit = FLT_MAX;

// x when |x| <= limit, else 0; NaN fails the compare. A compare and a mask: vectorises.
// [audio-thread]
inline float inputOrSilence(float x, float limit = finiteSampleLimit) {
    return std::fabs(x) <= limit ? x : 0.0f;
}
