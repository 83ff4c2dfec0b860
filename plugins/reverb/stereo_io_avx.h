// The input side of stereo_io eight frames at a time with AVX, for the kernels that take the
// host's inputs directly: the same compares, masks and double-precision scaling, so the
// bits are those of the plain expressions.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "input_sample.h"

// inputOrSilence for eight samples: a compare of the magnitude and a mask. NaN fails the
// compare, so it becomes 0 as well.
__attribute__((target("avx"))) inline __m256 orSilence8(__m256 x) {
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
    return _mm256_and_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(finiteSampleLimit), _CMP_LE_OS),
                         x);
}

// The dry sum of eight frames of both inputs, each and the sum passing inputOrSilence.
__attribute__((target("avx"))) inline __m256 drySum8(const float* in0, const float* in1) {
    return orSilence8(
        _mm256_add_ps(orSilence8(_mm256_loadu_ps(in0)), orSilence8(_mm256_loadu_ps(in1))));
}

// gain * dry worked out in double and rounded once to a float, eight frames.
__attribute__((target("avx"))) inline __m256 scaled8(__m256 dry, __m256d gains) {
    const __m128 low =
        _mm256_cvtpd_ps(_mm256_mul_pd(gains, _mm256_cvtps_pd(_mm256_castps256_ps128(dry))));
    const __m128 high =
        _mm256_cvtpd_ps(_mm256_mul_pd(gains, _mm256_cvtps_pd(_mm256_extractf128_ps(dry, 1))));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}
#endif
