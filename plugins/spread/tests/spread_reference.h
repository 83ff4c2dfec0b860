// A plain reading of the width algorithm, frame by frame, used as the oracle for the
// optimised engine: factors start at the previous width and move by single-precision
// additions, the level compensation is divided per frame.
#pragma once

#include <cstdint>
#include <vector>

struct ReferenceOutput {
    std::vector<float> left, right;
};

inline ReferenceOutput referenceBlock(const std::vector<float>& l, const std::vector<float>& r,
                                      float w0, float w1, bool centreKeeping) {
    const int32_t n = static_cast<int32_t>(l.size());
    ReferenceOutput out{std::vector<float>(l.size()), std::vector<float>(l.size())};
    const float step = (w1 - w0) / static_cast<float>(n);
    float mid = 2.0f * (1.0f - w0), side = 2.0f * w0, level = 1.5f - w0;
    float centre = 2.0f * w0 - 1.0f;
    for (int32_t i = 0; i < n; ++i) {
        if (centreKeeping) {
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
