#include "damped_parallel.h"

#include <emmintrin.h>

namespace {

constexpr int32_t elementCount = 6;

// Rows become columns: four vectors of four frames of elements 0..3 turn into four
// vectors of elements 0..3, one per frame (and back again).
inline void transpose(__m128& r0, __m128& r1, __m128& r2, __m128& r3) {
    const __m128 t0 = _mm_unpacklo_ps(r0, r1);  // r0[0] r1[0] r0[1] r1[1]
    const __m128 t1 = _mm_unpacklo_ps(r2, r3);
    const __m128 t2 = _mm_unpackhi_ps(r0, r1);  // r0[2] r1[2] r0[3] r1[3]
    const __m128 t3 = _mm_unpackhi_ps(r2, r3);
    r0 = _mm_movelh_ps(t0, t1);
    r1 = _mm_movehl_ps(t1, t0);
    r2 = _mm_movelh_ps(t2, t3);
    r3 = _mm_movehl_ps(t3, t2);
}

// One frame of one element in plain arithmetic, for the frames after the last group of
// four; the same operations in the same order as the lanes.
inline float stepScalar(float* cell, float input, float& lowpass, float feedback, float damping,
                        float oneMinusDamping) {
    const float a = *cell;
    lowpass = a * oneMinusDamping + damping * lowpass;
    *cell = input - feedback * lowpass;
    return a;
}

}  // namespace

void runDampedParallelSix(float* const* firstCells, const float* in, float* out, int32_t frames,
                          const float* feedback, const float* damping, const float* oneMinusDamping,
                          const float* gain, float* lowpass) {
    // A copy of its own, so the stores into the cells cannot seem to change the pointers.
    float* cells[elementCount];
    for (int32_t k = 0; k < elementCount; ++k) cells[k] = firstCells[k];
    __m128 feedbacks[elementCount], gains[elementCount], passes[elementCount];
    for (int32_t k = 0; k < elementCount; ++k) {
        feedbacks[k] = _mm_set1_ps(feedback[k]);
        gains[k] = _mm_set1_ps(gain[k]);
        passes[k] = _mm_set1_ps(oneMinusDamping[k]);
    }
    // Filter states and damping with elements in lanes: 0..3 in one vector, 4 and 5 in
    // the low lanes of another (its two high lanes carry harmless copies).
    const __m128 dampingLow = _mm_loadu_ps(damping);
    const __m128 dampingHigh = _mm_setr_ps(damping[4], damping[5], 0.0f, 0.0f);
    __m128 low = _mm_loadu_ps(lowpass);
    __m128 high = _mm_setr_ps(lowpass[4], lowpass[5], 0.0f, 0.0f);

    const int32_t vectorFrames = frames & ~3;
    for (int32_t j = 0; j < vectorFrames; j += 4) {
        __m128 a[elementCount], p[elementCount];
        __m128 sum = _mm_setzero_ps();
        for (int32_t k = 0; k < elementCount; ++k) {
            a[k] = _mm_loadu_ps(cells[k] + j);
            sum = _mm_add_ps(sum, _mm_mul_ps(gains[k], a[k]));
            p[k] = _mm_mul_ps(a[k], passes[k]);
        }
        _mm_storeu_ps(out + j, sum);

        // The filters, frame after frame, elements side by side.
        transpose(p[0], p[1], p[2], p[3]);
        const __m128 early = _mm_unpacklo_ps(p[4], p[5]);  // elements 4, 5 of frames 0, 1
        const __m128 late = _mm_unpackhi_ps(p[4], p[5]);   // and of frames 2, 3
        const __m128 q[4] = {early, _mm_movehl_ps(early, early), late, _mm_movehl_ps(late, late)};
        __m128 l[elementCount];
        __m128 h[4];
        for (int32_t f = 0; f < 4; ++f) {
            low = _mm_add_ps(p[f], _mm_mul_ps(dampingLow, low));
            high = _mm_add_ps(q[f], _mm_mul_ps(dampingHigh, high));
            l[f] = low;
            h[f] = high;
        }

        // Back to frames side by side for the writes.
        transpose(l[0], l[1], l[2], l[3]);
        const __m128 h01 = _mm_unpacklo_ps(h[0], h[1]);
        const __m128 h23 = _mm_unpacklo_ps(h[2], h[3]);
        l[4] = _mm_movelh_ps(h01, h23);
        l[5] = _mm_movehl_ps(h23, h01);
        const __m128 input = _mm_loadu_ps(in + j);
        for (int32_t k = 0; k < elementCount; ++k)
            _mm_storeu_ps(cells[k] + j, _mm_sub_ps(input, _mm_mul_ps(feedbacks[k], l[k])));
    }
    float state[8];
    _mm_storeu_ps(state, low);
    _mm_storeu_ps(state + 4, high);
    for (int32_t k = 0; k < elementCount; ++k) lowpass[k] = state[k];

    for (int32_t j = vectorFrames; j < frames; ++j) {
        float sum = 0.0f;
        for (int32_t k = 0; k < elementCount; ++k)
            sum += gain[k] * stepScalar(cells[k] + j, in[j], lowpass[k], feedback[k], damping[k],
                                        oneMinusDamping[k]);
        out[j] = sum;
    }
}
