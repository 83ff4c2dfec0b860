// A circular buffer as the AVX kernels walk it eight frames at a time: frame i of a group
// goes to cell (position + i) mod length. Most groups lie in one piece and take a plain
// load or store; a group that runs over the end takes its first frames from the end of
// the buffer and the rest from the start, through masks, so no frame of it goes one by
// one. The lanes keep their bits whichever way they come. Needs a length of 8 or more.
#pragma once

#include <cstdint>

struct Ring {
    float* base;
    int32_t length;
    int32_t position;  // 0..length-1
};

// Groups from the position before one runs over the end.
inline int32_t wholeGroups(const Ring& r) { return (r.length - r.position) >> 3; }

inline void advance(Ring& r, int32_t frames) {
    r.position += frames;
    if (r.position >= r.length) r.position -= r.length;
}

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// Lanes below `split` set, the others clear.
__attribute__((target("avx"))) inline __m256i lanesBelow(int32_t split) {
    alignas(32) static const int32_t table[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                  0,  0,  0,  0,  0,  0,  0,  0};
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + 8 - split));
}

// A group of eight frames inside every ring's stretch, where no ring wraps: ring r's
// cells for it start at cells[r] + j.
struct StraightGroup {
    float* const* cells;
    int32_t j;
    __attribute__((target("avx"))) __m256 load(int32_t r) const {
        return _mm256_loadu_ps(cells[r] + j);
    }
    __attribute__((target("avx"))) void store(int32_t r, __m256 v) const {
        _mm256_storeu_ps(cells[r] + j, v);
    }
};

__attribute__((target("avx"))) inline __m256 load8(const Ring& r) {
    const int32_t split = r.length - r.position;
    if (split >= 8) return _mm256_loadu_ps(r.base + r.position);
    const __m256i below = lanesBelow(split);
    const __m256i above = _mm256_castps_si256(
        _mm256_xor_ps(_mm256_castsi256_ps(below), _mm256_castsi256_ps(_mm256_set1_epi32(-1))));
    // Lane i of the second part is cell i - split: the pointer starts `split` cells early,
    // and its lanes below the split are masked off, never touched.
    const float* wrapped = r.base - split;
    return _mm256_or_ps(_mm256_maskload_ps(r.base + r.position, below),
                        _mm256_maskload_ps(wrapped, above));
}

__attribute__((target("avx"))) inline void store8(const Ring& r, __m256 v) {
    const int32_t split = r.length - r.position;
    if (split >= 8) {
        _mm256_storeu_ps(r.base + r.position, v);
        return;
    }
    const __m256i below = lanesBelow(split);
    const __m256i above = _mm256_castps_si256(
        _mm256_xor_ps(_mm256_castsi256_ps(below), _mm256_castsi256_ps(_mm256_set1_epi32(-1))));
    _mm256_maskstore_ps(r.base + r.position, below, v);
    _mm256_maskstore_ps(r.base - split, above, v);
}
#endif
