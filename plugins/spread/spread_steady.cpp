#include "spread_steady.h"

#include <cstring>

#include "input_sample.h"
#include "processor_features.h"
#include "spread_vectors.h"

using namespace spread_vectors;

namespace {

#if SPREAD_HAVE_AVX
const bool processorHasAvx = detectAvx();
#endif

template <bool Accumulate>
inline void put(float* out, float value) {
    if (Accumulate)
        *out += value;
    else
        *out = value;
}

// Each formula over one frame, four and eight frames of loaded inputs, with the same
// single-precision operations in the same order in every lane.
struct Balanced {
    template <bool Accumulate>
    static void one(const SteadyFactors& f, float l, float r, float* outL, float* outR) {
        const float a = f.mid * (l + r), b = f.side * (l - r);
        put<Accumulate>(outL, (a + b) * f.gain);
        put<Accumulate>(outR, (a - b) * f.gain);
    }
#if SPREAD_HAVE_SSE
    struct Four {
        __m128 mid, side, gain;
        explicit Four(const SteadyFactors& f)
            : mid(_mm_set1_ps(f.mid)), side(_mm_set1_ps(f.side)), gain(_mm_set1_ps(f.gain)) {}
        template <bool Accumulate>
        void apply(__m128 l, __m128 r, float* outL, float* outR) const {
            balanced4<Accumulate>(mid, side, gain, l, r, outL, outR);
        }
    };
#endif
#if SPREAD_HAVE_AVX
    struct Eight {
        __m256 mid, side, gain;
        SPREAD_AVX explicit Eight(const SteadyFactors& f)
            : mid(_mm256_set1_ps(f.mid)),
              side(_mm256_set1_ps(f.side)),
              gain(_mm256_set1_ps(f.gain)) {}
        template <bool Accumulate>
        SPREAD_AVX void apply(__m256 l, __m256 r, float* outL, float* outR) const {
            balanced8<Accumulate>(mid, side, gain, l, r, outL, outR);
        }
    };
#endif
};

struct CentreKeeping {
    template <bool Accumulate>
    static void one(const SteadyFactors& f, float l, float r, float* outL, float* outR) {
        const float t = f.centre * (l - r) * 0.5f;
        put<Accumulate>(outL, l + t);
        put<Accumulate>(outR, r - t);
    }
#if SPREAD_HAVE_SSE
    struct Four {
        __m128 centre;
        explicit Four(const SteadyFactors& f) : centre(_mm_set1_ps(f.centre)) {}
        template <bool Accumulate>
        void apply(__m128 l, __m128 r, float* outL, float* outR) const {
            centreKeeping4<Accumulate>(centre, l, r, outL, outR);
        }
    };
#endif
#if SPREAD_HAVE_AVX
    struct Eight {
        __m256 centre;
        SPREAD_AVX explicit Eight(const SteadyFactors& f) : centre(_mm256_set1_ps(f.centre)) {}
        template <bool Accumulate>
        SPREAD_AVX void apply(__m256 l, __m256 r, float* outL, float* outR) const {
            centreKeeping8<Accumulate>(centre, l, r, outL, outR);
        }
    };
#endif
};

// Frames i..frames one at a time: a whole block where the build has no vectors, else what
// a vector loop leaves.
template <class Formula, bool Accumulate>
inline void plainFrames(const SteadyFactors& f, const float* inL, const float* inR, float* outL,
                        float* outR, int32_t i, int32_t frames) {
    for (; i < frames; ++i)
        Formula::template one<Accumulate>(f, inputOrSilence(inL[i], spreadInputLimit),
                                          inputOrSilence(inR[i], spreadInputLimit), outL + i,
                                          outR + i);
}

template <class Formula, bool Accumulate>
void plainBlock(const SteadyFactors& f, const float* inL, const float* inR, float* outL,
                float* outR, int32_t frames) {
    plainFrames<Formula, Accumulate>(f, inL, inR, outL, outR, 0, frames);
}

#if SPREAD_HAVE_SSE
// Four frames at a time from frame i, each input silenced as it is loaded; answers the
// first frame not done.
template <class Formula, bool Accumulate>
inline int32_t fourFrames(const SteadyFactors& f, const float* inL, const float* inR, float* outL,
                          float* outR, int32_t i, int32_t frames) {
    const typename Formula::Four four(f);
    for (; i + 4 <= frames; i += 4)
        four.template apply<Accumulate>(silenced4(inL + i), silenced4(inR + i), outL + i, outR + i);
    return i;
}

template <class Formula, bool Accumulate>
void fourBlock(const SteadyFactors& f, const float* inL, const float* inR, float* outL, float* outR,
               int32_t frames) {
    const int32_t i = fourFrames<Formula, Accumulate>(f, inL, inR, outL, outR, 0, frames);
    plainFrames<Formula, Accumulate>(f, inL, inR, outL, outR, i, frames);
}
#endif

#if SPREAD_HAVE_AVX
// Eight frames at a time, each input silenced as it is loaded; the rest four and one at a
// time. A whole block in one function, so that a short block pays for one call; never
// inlined, so that the watched loop below stays free of its registers.
template <class Formula, bool Accumulate>
[[gnu::noinline]] SPREAD_AVX void eightBlock(const SteadyFactors& f, const float* inL,
                                             const float* inR, float* outL, float* outR,
                                             int32_t frames) {
    const typename Formula::Eight eight(f);
    int32_t i = 0;
    for (; i + 8 <= frames; i += 8)
        eight.template apply<Accumulate>(silenced8(inL + i), silenced8(inR + i), outL + i,
                                         outR + i);
    i = fourFrames<Formula, Accumulate>(f, inL, inR, outL, outR, i, frames);
    plainFrames<Formula, Accumulate>(f, inL, inR, outL, outR, i, frames);
}

// Whether `bytes` bytes at a and at b share no memory: the distance from b to a, in
// unsigned wrap-around arithmetic, lies in bytes..-bytes, which one compare tells.
inline bool apart(const void* a, const void* b, uintptr_t bytes) {
    const uintptr_t distance = reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(b);
    return distance - bytes <= 0 - 2 * bytes;
}

// Whether silencing keeps every one of n samples (a multiple of eight).
SPREAD_AVX inline bool allKept(const float* in, int32_t n) {
    __m256 kept = kept8(_mm256_setzero_ps());  // all lanes: zero is kept
    for (int32_t i = 0; i < n; i += 8) kept = _mm256_and_ps(kept, kept8(_mm256_loadu_ps(in + i)));
    return _mm256_movemask_ps(kept) == 0xff;
}

// A replacing block whose outputs share no memory with its inputs takes the inputs as they
// are, sixteen frames per turn, instead of silencing each: for samples silencing keeps,
// that gives the same bits. Meanwhile their bit patterns are ORed together: with the sign
// cleared, a bound above every magnitude, which for signals within +-2 lies far below the
// limit. Only where it does not are the samples themselves checked, and only if one of
// them is not kept is the block done again with silencing, from the inputs, which no
// output has touched. The frames after the last sixteen are silenced anyway.
template <class Formula>
SPREAD_AVX void watchedBlock(const SteadyFactors& f, const float* inL, const float* inR,
                             float* outL, float* outR, int32_t frames) {
    const int32_t watched = frames & ~15;
    const uintptr_t bytes = static_cast<uintptr_t>(frames) * sizeof(float);
    const bool outputsApart = apart(outL, inL, bytes) && apart(outL, inR, bytes) &&
                              apart(outR, inL, bytes) && apart(outR, inR, bytes);
    if (watched == 0 || !outputsApart)
        return eightBlock<Formula, false>(f, inL, inR, outL, outR, frames);
    const typename Formula::Eight eight(f);
    __m256 bits = _mm256_setzero_ps();
    for (int32_t i = 0; i < watched; i += 16) {
        const __m256 l0 = _mm256_loadu_ps(inL + i), r0 = _mm256_loadu_ps(inR + i);
        const __m256 l1 = _mm256_loadu_ps(inL + i + 8), r1 = _mm256_loadu_ps(inR + i + 8);
        bits = _mm256_or_ps(bits, _mm256_or_ps(_mm256_or_ps(l0, r0), _mm256_or_ps(l1, r1)));
        eight.template apply<false>(l0, r0, outL + i, outR + i);
        eight.template apply<false>(l1, r1, outL + i + 8, outR + i + 8);
    }
    const bool boundKept = _mm256_movemask_ps(kept8(bits)) == 0xff;
    if (!boundKept && !(allKept(inL, watched) && allKept(inR, watched)))
        return eightBlock<Formula, false>(f, inL, inR, outL, outR, frames);
    if (watched < frames)
        eightBlock<Formula, false>(f, inL + watched, inR + watched, outL + watched, outR + watched,
                                   frames - watched);
}
#endif

struct SteadyLoops {
    SteadyLoop replace, accumulate;
};

template <class Formula>
SteadyLoops loopsFor(SpreadVectors vectors) {
#if SPREAD_HAVE_AVX
    if (vectors == SpreadVectors::widest && processorHasAvx)
        return {watchedBlock<Formula>, eightBlock<Formula, true>};
#endif
#if SPREAD_HAVE_SSE
    if (vectors != SpreadVectors::none)
        return {fourBlock<Formula, false>, fourBlock<Formula, true>};
#endif
    (void)vectors;
    return {plainBlock<Formula, false>, plainBlock<Formula, true>};
}

}  // namespace

void SpreadSteady::prepare(float w, bool centreOn, SpreadVectors vectors) {
    std::memcpy(&widthBits_, &w, sizeof widthBits_);
    centreOn_ = centreOn;
    SteadyLoops loops;
    if (centreOn && w > 0.5f) {
        factors_.centre = 2.0f * w - 1.0f;
        loops = loopsFor<CentreKeeping>(vectors);
    } else {
        factors_.mid = 2.0f * (1.0f - w);
        factors_.side = 2.0f * w;
        factors_.gain = 0.5f / (1.5f - w);
        loops = loopsFor<Balanced>(vectors);
    }
    replace_ = loops.replace;
    accumulate_ = loops.accumulate;
}
