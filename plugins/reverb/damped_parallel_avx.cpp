// The six damped elements with AVX: eight frames at a time where the SSE kernel takes
// four, and the six filters in the lanes of one vector instead of two. The same operations
// in the same order per frame and element (no fused multiply-add), so the bits are those
// of the SSE kernel.
#include "damped_parallel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define DAMPED_AVX __attribute__((target("avx")))

namespace {

constexpr int32_t elementCount = 6;

// Six rows of eight frames (elements 0..5) become eight rows of six elements (frames
// 0..7), lanes 6 and 7 zero.
DAMPED_AVX inline void toFrames(const __m256* e, __m256* f) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 t0 = _mm256_unpacklo_ps(e[0], e[1]), t1 = _mm256_unpackhi_ps(e[0], e[1]);
    const __m256 t2 = _mm256_unpacklo_ps(e[2], e[3]), t3 = _mm256_unpackhi_ps(e[2], e[3]);
    const __m256 t4 = _mm256_unpacklo_ps(e[4], e[5]), t5 = _mm256_unpackhi_ps(e[4], e[5]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, zero, 0x44), u5 = _mm256_shuffle_ps(t4, zero, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, zero, 0x44), u7 = _mm256_shuffle_ps(t5, zero, 0xEE);
    f[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    f[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    f[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    f[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    f[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    f[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    f[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    f[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// And back: eight rows of elements (frames 0..7) become six rows of frames.
DAMPED_AVX inline void toElements(const __m256* f, __m256* e) {
    const __m256 t0 = _mm256_unpacklo_ps(f[0], f[1]), t1 = _mm256_unpackhi_ps(f[0], f[1]);
    const __m256 t2 = _mm256_unpacklo_ps(f[2], f[3]), t3 = _mm256_unpackhi_ps(f[2], f[3]);
    const __m256 t4 = _mm256_unpacklo_ps(f[4], f[5]), t5 = _mm256_unpackhi_ps(f[4], f[5]);
    const __m256 t6 = _mm256_unpacklo_ps(f[6], f[7]), t7 = _mm256_unpackhi_ps(f[6], f[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    e[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    e[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    e[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    e[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    e[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    e[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
}

}  // namespace

DAMPED_AVX void runDampedParallelSixAvx(float* const* firstCells, const float* in, float* out,
                                        int32_t frames, const float* feedback, const float* damping,
                                        const float* oneMinusDamping, const float* gain,
                                        float* lowpass) {
    float* cells[elementCount];
    for (int32_t k = 0; k < elementCount; ++k) cells[k] = firstCells[k];
    __m256 feedbacks[elementCount], gains[elementCount], passes[elementCount];
    for (int32_t k = 0; k < elementCount; ++k) {
        feedbacks[k] = _mm256_set1_ps(feedback[k]);
        gains[k] = _mm256_set1_ps(gain[k]);
        passes[k] = _mm256_set1_ps(oneMinusDamping[k]);
    }
    // Lanes 6 and 7 hold zeros, which the filter keeps at zero.
    const __m256 dampings = _mm256_setr_ps(damping[0], damping[1], damping[2], damping[3],
                                           damping[4], damping[5], 0.0f, 0.0f);
    __m256 state = _mm256_setr_ps(lowpass[0], lowpass[1], lowpass[2], lowpass[3], lowpass[4],
                                  lowpass[5], 0.0f, 0.0f);

    const int32_t vectorFrames = frames & ~7;
    for (int32_t j = 0; j < vectorFrames; j += 8) {
        __m256 a[elementCount], p[elementCount];
        __m256 sum = _mm256_setzero_ps();
        for (int32_t k = 0; k < elementCount; ++k) {
            a[k] = _mm256_loadu_ps(cells[k] + j);
            sum = _mm256_add_ps(sum, _mm256_mul_ps(gains[k], a[k]));
            p[k] = _mm256_mul_ps(a[k], passes[k]);
        }
        _mm256_storeu_ps(out + j, sum);

        __m256 f[8];
        toFrames(p, f);
        for (int32_t i = 0; i < 8; ++i) {
            state = _mm256_add_ps(f[i], _mm256_mul_ps(dampings, state));
            f[i] = state;
        }
        __m256 l[elementCount];
        toElements(f, l);
        const __m256 input = _mm256_loadu_ps(in + j);
        for (int32_t k = 0; k < elementCount; ++k)
            _mm256_storeu_ps(cells[k] + j, _mm256_sub_ps(input, _mm256_mul_ps(feedbacks[k], l[k])));
    }
    float states[8];
    _mm256_storeu_ps(states, state);
    for (int32_t k = 0; k < elementCount; ++k) lowpass[k] = states[k];

    if (vectorFrames == frames) return;
    float* rest[elementCount];
    for (int32_t k = 0; k < elementCount; ++k) rest[k] = cells[k] + vectorFrames;
    runDampedParallelSix(rest, in + vectorFrames, out + vectorFrames, frames - vectorFrames,
                         feedback, damping, oneMinusDamping, gain, lowpass);
}

#endif
