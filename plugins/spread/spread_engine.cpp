#include "spread_engine.h"

#include "input_sample.h"

namespace {

// Frames per chunk of precomputed ramp factors: small enough for the stack and for the
// processor to overlap one chunk's additions with the previous chunk's matrix.
constexpr int32_t rampChunk = 32;

template <bool Accumulate>
inline void put(float* out, int32_t i, float value) {
    if (Accumulate)
        out[i] += value;
    else
        out[i] = value;
}

// Whether frame i of a ramp from w0 by step lies above 0.5.
inline bool frameAboveHalf(float w0, float step, int32_t i) {
    const float offset = static_cast<float>(i) * step;
    return w0 + offset > 0.5f;
}

// How many frames, from the first, lie on the same side of 0.5 as w0. The widths move one
// way, so the first frame across is found by halving.
int32_t framesOnStartSide(float w0, float step, int32_t frames) {
    const bool startAbove = w0 > 0.5f;
    int32_t low = 1, high = frames;  // the first frame across lies in low..high (frames: none)
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (frameAboveHalf(w0, step, middle) != startAbove)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// The factors of the formula a ramp does not use yet, carried along so that it can take
// over within the block: one more chain of additions beside the ramp's own, instead of a
// second pass over the frames already done. NoCompanion when the block keeps one formula.
struct NoCompanion {
    void advance(float, float) {}
};

// Balanced formula: a = 2(1-w)(L+R), b = 2w(L-R), g = 0.5/(1.5-w), left = (a+b)g,
// right = (a-b)g. The factors 2(1-w), 2w and 1.5-w start at the previous width and move
// by additions, one step per frame; 1.5-w never falls below 0.5 for widths in 0..1.
struct Balanced {
    struct Factors {
        float mid, side, level;
        void advance(float step, float twoStep) {
            mid -= twoStep;
            side += twoStep;
            level -= step;
        }
    };
    static Factors at(float w0) { return {2.0f * (1.0f - w0), 2.0f * w0, 1.5f - w0}; }

    template <bool Accumulate, class Companion>
    static void ramp(Factors f, Companion& companion, float step, const float* inL,
                     const float* inR, float* outL, float* outR, int32_t frames) {
        const float twoStep = 2.0f * step;
        float mid = f.mid, side = f.side, level = f.level;
        // The additions form three serial chains; laying a chunk of them out first lets the
        // matrix itself run vectorised while the next chunk's chains are computed.
        float mids[rampChunk], sides[rampChunk], levels[rampChunk];
        for (int32_t start = 0; start < frames; start += rampChunk) {
            const int32_t count = frames - start < rampChunk ? frames - start : rampChunk;
            for (int32_t j = 0; j < count; ++j) {
                mids[j] = mid;
                sides[j] = side;
                levels[j] = level;
                mid -= twoStep;
                side += twoStep;
                level -= step;
                companion.advance(step, twoStep);
            }
            const float* l = inL + start;
            const float* r = inR + start;
            float* oL = outL + start;
            float* oR = outR + start;
            for (int32_t j = 0; j < count; ++j) {
                const float lj = inputOrSilence(l[j], spreadInputLimit),
                            rj = inputOrSilence(r[j], spreadInputLimit);
                const float a = mids[j] * (lj + rj), b = sides[j] * (lj - rj);
                const float g = 0.5f / levels[j];
                put<Accumulate>(oL, j, (a + b) * g);
                put<Accumulate>(oR, j, (a - b) * g);
            }
        }
    }

    // No ramp: adding a zero step leaves every factor as it is, so computing them once
    // gives the same bits as the ramp while letting the compiler vectorise.
    template <bool Accumulate>
    static void steady(float w, const float* inL, const float* inR, float* outL, float* outR,
                       int32_t frames) {
        const float mid = 2.0f * (1.0f - w), side = 2.0f * w, g = 0.5f / (1.5f - w);
        for (int32_t i = 0; i < frames; ++i) {
            const float l = inputOrSilence(inL[i], spreadInputLimit),
                        r = inputOrSilence(inR[i], spreadInputLimit);
            const float a = mid * (l + r), b = side * (l - r);
            put<Accumulate>(outL, i, (a + b) * g);
            put<Accumulate>(outR, i, (a - b) * g);
        }
    }
};

// Centre-keeping formula: t = (2w-1)(L-R)0.5, left = L + t, right = R - t; the factor
// 2w-1 moves by additions of 2 step.
struct CentreKeeping {
    struct Factors {
        float factor;
        void advance(float, float twoStep) { factor += twoStep; }
    };
    static Factors at(float w0) { return {2.0f * w0 - 1.0f}; }

    template <bool Accumulate, class Companion>
    static void ramp(Factors f, Companion& companion, float step, const float* inL,
                     const float* inR, float* outL, float* outR, int32_t frames) {
        const float twoStep = 2.0f * step;
        float factor = f.factor;
        float factors[rampChunk];
        for (int32_t start = 0; start < frames; start += rampChunk) {
            const int32_t count = frames - start < rampChunk ? frames - start : rampChunk;
            for (int32_t j = 0; j < count; ++j) {
                factors[j] = factor;
                factor += twoStep;
                companion.advance(step, twoStep);
            }
            const float* l = inL + start;
            const float* r = inR + start;
            float* oL = outL + start;
            float* oR = outR + start;
            for (int32_t j = 0; j < count; ++j) {
                const float lj = inputOrSilence(l[j], spreadInputLimit),
                            rj = inputOrSilence(r[j], spreadInputLimit);
                const float t = factors[j] * (lj - rj) * 0.5f;
                put<Accumulate>(oL, j, lj + t);
                put<Accumulate>(oR, j, rj - t);
            }
        }
    }

    template <bool Accumulate>
    static void steady(float w, const float* inL, const float* inR, float* outL, float* outR,
                       int32_t frames) {
        const float factor = 2.0f * w - 1.0f;
        for (int32_t i = 0; i < frames; ++i) {
            const float l = inputOrSilence(inL[i], spreadInputLimit),
                        r = inputOrSilence(inR[i], spreadInputLimit);
            const float t = factor * (l - r) * 0.5f;
            put<Accumulate>(outL, i, l + t);
            put<Accumulate>(outR, i, r - t);
        }
    }
};

// Frames [0, split) with formula First from w0, then the rest with Second, whose factors
// have advanced from w0 alongside First's. Only a block whose ramp crosses 0.5 gets here:
// kept out of line, so the usual blocks' code stays as it was.
template <class First, class Second, bool Accumulate>
[[gnu::noinline]] void rampAcross(float w0, float step, int32_t split, const float* inL,
                                  const float* inR, float* outL, float* outR, int32_t frames) {
    typename Second::Factors later = Second::at(w0);
    First::template ramp<Accumulate>(First::at(w0), later, step, inL, inR, outL, outR, split);
    NoCompanion none;
    Second::template ramp<Accumulate>(later, none, step, inL + split, inR + split, outL + split,
                                      outR + split, frames - split);
}

// First is the formula of the start width, Second the other one.
template <class First, class Second, bool Accumulate>
void run(const SpreadBlock& block, const float* inL, const float* inR, float* outL, float* outR,
         int32_t frames) {
    const float w0 = block.startWidth;
    const float w1 = block.targetWidth;
    if (w0 == w1) {
        First::template steady<Accumulate>(w0, inL, inR, outL, outR, frames);
        return;
    }
    const float step = (w1 - w0) / static_cast<float>(frames);
    const bool crosses = block.centreOn && (w0 > 0.5f ? w1 < 0.5f : w1 > 0.5f);
    const int32_t split = crosses ? framesOnStartSide(w0, step, frames) : frames;
    if (split == frames) {
        NoCompanion none;
        First::template ramp<Accumulate>(First::at(w0), none, step, inL, inR, outL, outR, frames);
    } else {
        rampAcross<First, Second, Accumulate>(w0, step, split, inL, inR, outL, outR, frames);
    }
}

}  // namespace

void processSpreadBlock(const SpreadBlock& block, const float* inLeft, const float* inRight,
                        float* left, float* right, int32_t frames) {
    if (frames <= 0) return;
    if (block.centreOn && block.startWidth > 0.5f) {
        if (block.accumulate)
            run<CentreKeeping, Balanced, true>(block, inLeft, inRight, left, right, frames);
        else
            run<CentreKeeping, Balanced, false>(block, inLeft, inRight, left, right, frames);
    } else {
        if (block.accumulate)
            run<Balanced, CentreKeeping, true>(block, inLeft, inRight, left, right, frames);
        else
            run<Balanced, CentreKeeping, false>(block, inLeft, inRight, left, right, frames);
    }
}
