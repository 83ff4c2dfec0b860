/*
 * Runs a bank of undamped feedback elements eight frames per step with AVX, over frames in which
 * no element's cells wrap. Each element's feedback and gain are broadcast into a vector once.
 * Then, for each group of eight frames, every element loads its delayed values, stores its new
 * cell values and adds its weighted values to a sum, which is written to out. Frames past the last
 * whole group of eight are left to the caller.
 */
#include "undamped_avx.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

template <int32_t Count, bool Serial, bool UnitGains>
__attribute__((target("avx"))) int32_t runUndampedAvx(float* const* firstCells, const float* in,
                                                      float* out, int32_t frames,
                                                      const float* feedback, const float* gain) {
    // A copy of its own, so the stores into the cells cannot seem to change the pointers.
    float* cells[Count];
    __m256 feedbacks[Count], gains[Count];
    for (int32_t k = 0; k < Count; ++k) {
        cells[k] = firstCells[k];
        feedbacks[k] = _mm256_set1_ps(feedback[k]);
        gains[k] = _mm256_set1_ps(gain[k]);
    }
    // Rounds down to a multiple of eight: 29 frames give 24 here and leave 5 for the caller.
    const int32_t vectorFrames = frames & ~7;
    for (int32_t j = 0; j < vectorFrames; j += 8) {
        const __m256 input = _mm256_loadu_ps(in + j);
        // In series the sum starts as the input, so each element is fed the signal as it reaches
        // that element.
        __m256 sum = Serial ? input : _mm256_setzero_ps();
        for (int32_t k = 0; k < Count; ++k) {
            const __m256 a = _mm256_loadu_ps(cells[k] + j);
            const __m256 fed = _mm256_mul_ps(feedbacks[k], a);
            _mm256_storeu_ps(cells[k] + j, _mm256_sub_ps(Serial ? sum : input, fed));
            sum = _mm256_add_ps(sum, UnitGains ? a : _mm256_mul_ps(gains[k], a));
        }
        _mm256_storeu_ps(out + j, sum);
    }
    return vectorFrames;
}

// The shapes the bank uses: six in parallel, three in series.
template int32_t runUndampedAvx<6, false, false>(float* const*, const float*, float*, int32_t,
                                                 const float*, const float*);
template int32_t runUndampedAvx<6, false, true>(float* const*, const float*, float*, int32_t,
                                                const float*, const float*);
template int32_t runUndampedAvx<3, true, false>(float* const*, const float*, float*, int32_t,
                                                const float*, const float*);
template int32_t runUndampedAvx<3, true, true>(float* const*, const float*, float*, int32_t,
                                               const float*, const float*);
#endif
