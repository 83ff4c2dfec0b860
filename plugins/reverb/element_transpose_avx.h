// Six delay elements' values, eight frames of each, turned so that the elements of one
// frame sit side by side in a vector, and back: the damping filters run across elements,
// everything else across frames.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// Six rows of eight frames (elements 0..5) become eight rows of six elements (frames
// 0..7), lanes 6 and 7 zero.
__attribute__((target("avx"))) inline void toFrames(const __m256* e, __m256* f) {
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
__attribute__((target("avx"))) inline void toElements(const __m256* f, __m256* e) {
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

#endif
