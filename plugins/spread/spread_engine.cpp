#include "spread_engine.h"

#include "input_sample.h"
#include "processor_features.h"
#include "spread_steady.h"
#include "spread_vectors.h"

using namespace spread_vectors;

namespace {

#if SPREAD_HAVE_AVX
const bool processorHasAvx = detectAvx();
#endif

// The width of the frame loops of one block.
enum class Lanes { one, four, eight };

Lanes lanesFor(SpreadVectors vectors) {
#if SPREAD_HAVE_AVX
    if (vectors == SpreadVectors::widest && processorHasAvx) return Lanes::eight;
#endif
#if SPREAD_HAVE_SSE
    if (vectors != SpreadVectors::none) return Lanes::four;
#endif
    (void)vectors;
    return Lanes::one;
}

// Runs a block's frames through the widest loop `lanes` allows, then the next narrower
// one over what is left; answers how many frames they did. The caller does the rest plainly.
template <class Eight, class Four>
int32_t vectorFrames(Lanes lanes, int32_t frames, Eight eight, Four four) {
    int32_t done = 0;
    if (lanes == Lanes::eight) done = eight(frames);
    if (lanes != Lanes::one) done += four(done, frames - done);
    return done;
}

// The vector loops where the build has them; where it has not, no frames are done that way.
#if SPREAD_HAVE_AVX
#define SPREAD_EIGHT(call) (call)
#else
#define SPREAD_EIGHT(call) 0
#endif
#if SPREAD_HAVE_SSE
#define SPREAD_FOUR(call) (call)
#else
#define SPREAD_FOUR(call) 0
#endif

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
    static void ramp(Lanes lanes, Factors f, Companion& companion, float step, const float* inL,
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
            int32_t j = vectorFrames(
                lanes, count,
                [&](int32_t n) {
                    return SPREAD_EIGHT(
                        balancedRamp8<Accumulate>(mids, sides, levels, l, r, oL, oR, n));
                },
                [&](int32_t at, int32_t n) {
                    return SPREAD_FOUR(balancedRamp4<Accumulate>(
                        mids + at, sides + at, levels + at, l + at, r + at, oL + at, oR + at, n));
                });
            for (; j < count; ++j) {
                const float lj = inputOrSilence(l[j], spreadInputLimit),
                            rj = inputOrSilence(r[j], spreadInputLimit);
                const float a = mids[j] * (lj + rj), b = sides[j] * (lj - rj);
                const float g = 0.5f / levels[j];
                put<Accumulate>(oL, j, (a + b) * g);
                put<Accumulate>(oR, j, (a - b) * g);
            }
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
    static void ramp(Lanes lanes, Factors f, Companion& companion, float step, const float* inL,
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
            int32_t j = vectorFrames(
                lanes, count,
                [&](int32_t n) {
                    return SPREAD_EIGHT(centreKeepingRamp8<Accumulate>(factors, l, r, oL, oR, n));
                },
                [&](int32_t at, int32_t n) {
                    return SPREAD_FOUR(centreKeepingRamp4<Accumulate>(factors + at, l + at, r + at,
                                                                      oL + at, oR + at, n));
                });
            for (; j < count; ++j) {
                const float lj = inputOrSilence(l[j], spreadInputLimit),
                            rj = inputOrSilence(r[j], spreadInputLimit);
                const float t = factors[j] * (lj - rj) * 0.5f;
                put<Accumulate>(oL, j, lj + t);
                put<Accumulate>(oR, j, rj - t);
            }
        }
    }
};

// Frames [0, split) with formula First from w0, then the rest with Second, whose factors
// have advanced from w0 alongside First's. Only a block whose ramp crosses 0.5 gets here:
// kept out of line, so the usual blocks' code stays as it was.
template <class First, class Second, bool Accumulate>
[[gnu::noinline]] void rampAcross(Lanes lanes, float w0, float step, int32_t split,
                                  const float* inL, const float* inR, float* outL, float* outR,
                                  int32_t frames) {
    typename Second::Factors later = Second::at(w0);
    First::template ramp<Accumulate>(lanes, First::at(w0), later, step, inL, inR, outL, outR,
                                     split);
    NoCompanion none;
    Second::template ramp<Accumulate>(lanes, later, none, step, inL + split, inR + split,
                                      outL + split, outR + split, frames - split);
}

// A block whose width moves; First is the formula of its start width, Second the other.
template <class First, class Second, bool Accumulate>
[[gnu::noinline]] void rampBlock(Lanes lanes, float w0, float w1, bool centreOn, const float* inL,
                                 const float* inR, float* outL, float* outR, int32_t frames) {
    const float step = (w1 - w0) / static_cast<float>(frames);
    const bool crosses = centreOn && (w0 > 0.5f ? w1 < 0.5f : w1 > 0.5f);
    const int32_t split = crosses ? framesOnStartSide(w0, step, frames) : frames;
    if (split == frames) {
        NoCompanion none;
        First::template ramp<Accumulate>(lanes, First::at(w0), none, step, inL, inR, outL, outR,
                                         frames);
    } else {
        rampAcross<First, Second, Accumulate>(lanes, w0, step, split, inL, inR, outL, outR, frames);
    }
}

}  // namespace

void processSpreadBlock(const SpreadBlock& block, const float* inLeft, const float* inRight,
                        float* left, float* right, int32_t frames, SpreadVectors vectors) {
    if (frames <= 0) return;
    const float w0 = block.startWidth, w1 = block.targetWidth;
    if (w0 == w1) {
        SpreadSteady steady;
        steady.prepare(w0, block.centreOn, vectors);
        steady.process(block.accumulate, inLeft, inRight, left, right, frames);
        return;
    }
    // First is the formula of the start width, Second the other one.
    const Lanes lanes = lanesFor(vectors);
    const bool centreOn = block.centreOn;
    if (centreOn && w0 > 0.5f) {
        if (block.accumulate)
            rampBlock<CentreKeeping, Balanced, true>(lanes, w0, w1, centreOn, inLeft, inRight, left,
                                                     right, frames);
        else
            rampBlock<CentreKeeping, Balanced, false>(lanes, w0, w1, centreOn, inLeft, inRight,
                                                      left, right, frames);
    } else {
        if (block.accumulate)
            rampBlock<Balanced, CentreKeeping, true>(lanes, w0, w1, centreOn, inLeft, inRight, left,
                                                     right, frames);
        else
            rampBlock<Balanced, CentreKeeping, false>(lanes, w0, w1, centreOn, inLeft, inRight,
                                                      left, right, frames);
    }
}
