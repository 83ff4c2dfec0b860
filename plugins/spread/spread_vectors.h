// Lumbrel's two matrices over several frames at once: four with SSE, eight with AVX.
// Each lane does the single-precision operations of one frame of the plain loops in the
// same order (no fused multiply-add), so every output keeps its bits. Frame i only reads
// input i and writes output i, so an output may be the same buffer as any input.
// The callers run what is left of a block, fewer frames than a vector, the plain way.
#pragma once

#include <cstdint>

#include "spread_engine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define SPREAD_HAVE_SSE 1
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SPREAD_HAVE_AVX 1
#define SPREAD_AVX __attribute__((target("avx")))
#endif

namespace spread_vectors {

#if SPREAD_HAVE_SSE
// inputOrSilence with the spread limit: |x| <= limit keeps x, anything else (NaN too)
// becomes 0.
inline __m128 silenced4(const float* in) {
    const __m128 x = _mm_loadu_ps(in);
    const __m128 magnitude = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_and_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(spreadInputLimit)), x);
}

template <bool Accumulate>
inline void put4(float* out, __m128 value) {
    if (Accumulate) value = _mm_add_ps(_mm_loadu_ps(out), value);
    _mm_storeu_ps(out, value);
}

// Balanced: a = mid (L + R), b = side (L - R), left = (a + b) g, right = (a - b) g.
// The matrices take their inputs loaded (and silenced where that is needed).
template <bool Accumulate>
inline void balanced4(__m128 mid, __m128 side, __m128 g, __m128 l, __m128 r, float* outL,
                      float* outR) {
    const __m128 a = _mm_mul_ps(mid, _mm_add_ps(l, r)), b = _mm_mul_ps(side, _mm_sub_ps(l, r));
    put4<Accumulate>(outL, _mm_mul_ps(_mm_add_ps(a, b), g));
    put4<Accumulate>(outR, _mm_mul_ps(_mm_sub_ps(a, b), g));
}

// Centre-keeping: t = factor (L - R) 0.5, left = L + t, right = R - t.
template <bool Accumulate>
inline void centreKeeping4(__m128 factor, __m128 l, __m128 r, float* outL, float* outR) {
    const __m128 t = _mm_mul_ps(_mm_mul_ps(factor, _mm_sub_ps(l, r)), _mm_set1_ps(0.5f));
    put4<Accumulate>(outL, _mm_add_ps(l, t));
    put4<Accumulate>(outR, _mm_sub_ps(r, t));
}

// Ramps: per-frame factors laid out beforehand; g = 0.5 / level divided per frame.
template <bool Accumulate>
int32_t balancedRamp4(const float* mids, const float* sides, const float* levels, const float* inL,
                      const float* inR, float* outL, float* outR, int32_t frames) {
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m128 g = _mm_div_ps(_mm_set1_ps(0.5f), _mm_loadu_ps(levels + i));
        balanced4<Accumulate>(_mm_loadu_ps(mids + i), _mm_loadu_ps(sides + i), g,
                              silenced4(inL + i), silenced4(inR + i), outL + i, outR + i);
    }
    return i;
}

template <bool Accumulate>
int32_t centreKeepingRamp4(const float* factors, const float* inL, const float* inR, float* outL,
                           float* outR, int32_t frames) {
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4)
        centreKeeping4<Accumulate>(_mm_loadu_ps(factors + i), silenced4(inL + i),
                                   silenced4(inR + i), outL + i, outR + i);
    return i;
}
#endif

#if SPREAD_HAVE_AVX
// All ones in the lanes whose sample silencing keeps (|x| <= limit), zero elsewhere.
SPREAD_AVX inline __m256 kept8(__m256 x) {
    const __m256 magnitude = _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
    return _mm256_cmp_ps(magnitude, _mm256_set1_ps(spreadInputLimit), _CMP_LE_OQ);
}

SPREAD_AVX inline __m256 silenced8(const float* in) {
    const __m256 x = _mm256_loadu_ps(in);
    return _mm256_and_ps(kept8(x), x);
}

template <bool Accumulate>
SPREAD_AVX inline void put8(float* out, __m256 value) {
    if (Accumulate) value = _mm256_add_ps(_mm256_loadu_ps(out), value);
    _mm256_storeu_ps(out, value);
}

template <bool Accumulate>
SPREAD_AVX inline void balanced8(__m256 mid, __m256 side, __m256 g, __m256 l, __m256 r, float* outL,
                                 float* outR) {
    const __m256 a = _mm256_mul_ps(mid, _mm256_add_ps(l, r));
    const __m256 b = _mm256_mul_ps(side, _mm256_sub_ps(l, r));
    put8<Accumulate>(outL, _mm256_mul_ps(_mm256_add_ps(a, b), g));
    put8<Accumulate>(outR, _mm256_mul_ps(_mm256_sub_ps(a, b), g));
}

template <bool Accumulate>
SPREAD_AVX inline void centreKeeping8(__m256 factor, __m256 l, __m256 r, float* outL, float* outR) {
    const __m256 t =
        _mm256_mul_ps(_mm256_mul_ps(factor, _mm256_sub_ps(l, r)), _mm256_set1_ps(0.5f));
    put8<Accumulate>(outL, _mm256_add_ps(l, t));
    put8<Accumulate>(outR, _mm256_sub_ps(r, t));
}

// Ramps: per-frame factors laid out beforehand; g = 0.5 / level divided per frame.
template <bool Accumulate>
SPREAD_AVX int32_t balancedRamp8(const float* mids, const float* sides, const float* levels,
                                 const float* inL, const float* inR, float* outL, float* outR,
                                 int32_t frames) {
    int32_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        const __m256 g = _mm256_div_ps(_mm256_set1_ps(0.5f), _mm256_loadu_ps(levels + i));
        balanced8<Accumulate>(_mm256_loadu_ps(mids + i), _mm256_loadu_ps(sides + i), g,
                              silenced8(inL + i), silenced8(inR + i), outL + i, outR + i);
    }
    return i;
}

template <bool Accumulate>
SPREAD_AVX int32_t centreKeepingRamp8(const float* factors, const float* inL, const float* inR,
                                      float* outL, float* outR, int32_t frames) {
    int32_t i = 0;
    for (; i + 8 <= frames; i += 8)
        centreKeeping8<Accumulate>(_mm256_loadu_ps(factors + i), silenced8(inL + i),
                                   silenced8(inR + i), outL + i, outR + i);
    return i;
}
#endif

}  // namespace spread_vectors
