// The six damped elements with AVX: eight frames at a time where the SSE kernel takes
// four, and the six filters in the lanes of one vector instead of two. The same operations
// in the same order per frame and element (no fused multiply-add), so the bits are those
// of the SSE kernel.
#include "damped_parallel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "element_transpose_avx.h"

#define DAMPED_AVX __attribute__((target("avx")))

namespace {

constexpr int32_t elementCount = 6;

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
