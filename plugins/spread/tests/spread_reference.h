// A plain reading of the width algorithm, frame by frame, used as the oracle for the
// optimised engine: factors start at the previous width and move by single-precision
// additions, the level compensation is divided per frame.
#pragma once

#include <cstdint>
#include <vector>

struct ReferenceOutput {
    std::vector<float> left, right;
};

// Whether frame i of a ramp from w0 lies above 0.5, its width w0 + i*step taken in
// single precision.
inline bool frameAboveHalf(float w0, float step, int32_t i) {
    const float offset = static_cast<float>(i) * step;
    return w0 + offset > 0.5f;
}

// The block frame by frame; centreKeepingAt(i) says which formula frame i uses. All
// factors advance every frame, whichever formula the frame uses.
template <class Choice>
inline ReferenceOutput referenceFrames(const std::vector<float>& l, const std::vector<float>& r,
                                       float w0, float w1, Choice centreKeepingAt) {
    const int32_t n = static_cast<int32_t>(l.size());
    ReferenceOutput out{std::vector<float>(l.size()), std::vector<float>(l.size())};
    const float step = (w1 - w0) / static_cast<float>(n);
    float mid = 2.0f * (1.0f - w0), side = 2.0f * w0, level = 1.5f - w0;
    float centre = 2.0f * w0 - 1.0f;
    for (int32_t i = 0; i < n; ++i) {
        if (centreKeepingAt(i)) {
            float t = centre * (l[i] - r[i]) * 0.5f;
            out.left[i] = l[i] + t;
            out.right[i] = r[i] - t;
        } else {
            float a = mid * (l[i] + r[i]);
            float b = side * (l[i] - r[i]);
            float g = 0.5f / level;
            out.left[i] = (a + b) * g;
            out.right[i] = (a - b) * g;
        }
        mid -= 2.0f * step;
        side += 2.0f * step;
        level -= step;
        centre += 2.0f * step;
    }
    return out;
}

// One formula for the whole block.
inline ReferenceOutput referenceBlock(const std::vector<float>& l, const std::vector<float>& r,
                                      float w0, float w1, bool centreKeeping) {
    return referenceFrames(l, r, w0, w1, [&](int32_t) { return centreKeeping; });
}

// A block with Center on. A ramp that crosses 0.5 (from at or below it to above, or from
// above to below; one that only reaches 0.5 does not cross) gives every frame the formula
// of its own side: centre-keeping above 0.5, balanced at or below. Any other block keeps
// the formula of its start width.
inline ReferenceOutput referenceCentreOnBlock(const std::vector<float>& l,
                                              const std::vector<float>& r, float w0, float w1) {
    const bool crosses = w0 > 0.5f ? w1 < 0.5f : w1 > 0.5f;
    const float step = (w1 - w0) / static_cast<float>(l.size());
    return referenceFrames(
        l, r, w0, w1, [&](int32_t i) { return crosses ? frameAboveHalf(w0, step, i) : w0 > 0.5f; });
}

// The same frame computed directly from its width, for the exactly representable ramps.
inline void directFrame(float l, float r, float w, bool centreKeeping, float& left, float& right) {
    if (centreKeeping) {
        float t = (2.0f * w - 1.0f) * (l - r) * 0.5f;
        left = l + t;
        right = r - t;
    } else {
        float a = 2.0f * (1.0f - w) * (l + r);
        float b = 2.0f * w * (l - r);
        float g = 0.5f / (1.5f - w);
        left = (a + b) * g;
        right = (a - b) * g;
    }
}
