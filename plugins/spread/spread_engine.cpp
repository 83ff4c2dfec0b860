#include "spread_engine.h"

#include <cmath>

namespace {

inline float audible(float x) { return std::fabs(x) <= spreadInputLimit ? x : 0.0f; }

template <bool Accumulate>
inline void put(float* out, int32_t i, float value) {
    if (Accumulate) out[i] += value; else out[i] = value;
}

// Balanced formula: a = 2(1-w)(L+R), b = 2w(L-R), g = 0.5/(1.5-w), left = (a+b)g,
// right = (a-b)g. The three factors move by addition, one step per frame.
struct BalancedMatrix {
    float mid, side, level, twoStep, step;

    BalancedMatrix(float w0, float s)
        : mid(2.0f * (1.0f - w0)), side(2.0f * w0), level(1.5f - w0), twoStep(2.0f * s), step(s) {}

    // `level` never falls below 0.5 for widths in 0..1, so the division is safe.
    inline void frame(float l, float r, float compensation, float& outL, float& outR) const {
        float a = mid * (l + r);
        float b = side * (l - r);
        outL = (a + b) * compensation;
        outR = (a - b) * compensation;
    }
    inline float compensation() const { return 0.5f / level; }
    inline void advance() {
        mid -= twoStep;
        side += twoStep;
        level -= step;
    }
};

// Centre-keeping formula: t = (2w-1)(L-R)0.5, left = L + t, right = R - t.
struct CentreKeepingMatrix {
    float factor, twoStep;

    CentreKeepingMatrix(float w0, float s) : factor(2.0f * w0 - 1.0f), twoStep(2.0f * s) {}

    inline void frame(float l, float r, float, float& outL, float& outR) const {
        float t = factor * (l - r) * 0.5f;
        outL = l + t;
        outR = r - t;
    }
    inline float compensation() const { return 1.0f; }
    inline void advance() { factor += twoStep; }
};

// A ramp: factors advanced per frame, the level compensation divided per frame.
template <class Matrix, bool Accumulate>
void rampBlock(Matrix m, const float* inL, const float* inR, float* outL, float* outR,
               int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        float l = audible(inL[i]);
        float r = audible(inR[i]);
        float a, b;
        m.frame(l, r, m.compensation(), a, b);
        put<Accumulate>(outL, i, a);
        put<Accumulate>(outR, i, b);
        m.advance();
    }
}

// No ramp: adding a zero step leaves every factor as it is, so computing them once gives
// the same bits as the ramp loop while letting the compiler vectorise.
template <class Matrix, bool Accumulate>
void steadyBlock(const Matrix m, const float* inL, const float* inR, float* outL, float* outR,
                 int32_t frames) {
    const float compensation = m.compensation();
    for (int32_t i = 0; i < frames; ++i) {
        float l = audible(inL[i]);
        float r = audible(inR[i]);
        float a, b;
        m.frame(l, r, compensation, a, b);
        put<Accumulate>(outL, i, a);
        put<Accumulate>(outR, i, b);
    }
}

template <class Matrix, bool Accumulate>
void run(const SpreadBlock& block, const float* inL, const float* inR, float* outL, float* outR,
         int32_t frames) {
    const float w0 = block.startWidth;
    const float w1 = block.targetWidth;
    if (w0 == w1) {
        steadyBlock<Matrix, Accumulate>(Matrix(w0, 0.0f), inL, inR, outL, outR, frames);
    } else {
        const float step = (w1 - w0) / static_cast<float>(frames);
        rampBlock<Matrix, Accumulate>(Matrix(w0, step), inL, inR, outL, outR, frames);
    }
}

}  // namespace

void processSpreadBlock(const SpreadBlock& block, const float* inLeft, const float* inRight,
                        float* left, float* right, int32_t frames) {
    if (frames <= 0) return;
    if (block.centreKeeping) {
        if (block.accumulate)
            run<CentreKeepingMatrix, true>(block, inLeft, inRight, left, right, frames);
        else
            run<CentreKeepingMatrix, false>(block, inLeft, inRight, left, right, frames);
    } else {
        if (block.accumulate)
            run<BalancedMatrix, true>(block, inLeft, inRight, left, right, frames);
        else
            run<BalancedMatrix, false>(block, inLeft, inRight, left, right, frames);
    }
}
