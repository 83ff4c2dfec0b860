// A circular buffer as the AVX kernels walk it eight frames at a time: frame i of a group
// goes to cell (position + i) mod length. Most groups lie in one piece and take a plain
// load or store; a group that runs over the end takes its first frames from the end of
// the buffer and the rest from the start, each part a whole vector load blended with the
// other, so no frame of it goes one by one. The lanes keep their bits whichever way they
// come. Needs a length of 8 or more, and a buffer from newRingCells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

struct Ring {
    float* base;
    int32_t length;
    int32_t position;  // 0..length-1
};

// Room either side of a ring's cells: a group that runs over the end reads, and writes
// back unchanged, whole vectors that reach up to seven cells past the buffer or before it.
constexpr int32_t ringMargin = 8;

// `cells` zeroed floats with ringMargin cells of room either side; null without memory.
inline float* newRingCells(size_t cells) {
    float* memory = new (std::nothrow) float[cells + size_t{2} * ringMargin]();
    return memory ? memory + ringMargin : nullptr;
}
inline void freeRingCells(float* cells) {
    if (cells) delete[](cells - ringMargin);
}

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// What the kernels' second builds ask for: the same 256-bit code, with the 32 vector
// registers of AVX-512's vector-length extension, so that fewer values go through memory.
#define AVX512_KERNEL_TARGET "avx512vl,avx512f,avx2,avx"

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

// A group that holds the ring's last cell, in two parts: the lanes of the part before the
// end come from the vector that starts at the position, the others from the one that
// starts `split` cells before the buffer, which puts lane i at cell i - split. If the group
// ends right at the end, the second part is empty. No branch: which it is changes from lap
// to lap, and a branch on it would often be guessed wrong.
__attribute__((target("avx"))) inline __m256 load8AtEnd(const Ring& r) {
    const int32_t split = r.length - r.position;
    const __m256 below = _mm256_castsi256_ps(lanesBelow(split));
    return _mm256_blendv_ps(_mm256_loadu_ps(r.base - split), _mm256_loadu_ps(r.base + r.position),
                            below);
}

// Both vectors are read, take their part of v, and are written back whole: the cells
// outside the ring get their own values again.
__attribute__((target("avx"))) inline void store8AtEnd(const Ring& r, __m256 v) {
    const int32_t split = r.length - r.position;
    const __m256 below = _mm256_castsi256_ps(lanesBelow(split));
    float* head = r.base + r.position;
    float* tail = r.base - split;
    _mm256_storeu_ps(head, _mm256_blendv_ps(_mm256_loadu_ps(head), v, below));
    _mm256_storeu_ps(tail, _mm256_blendv_ps(v, _mm256_loadu_ps(tail), below));
}

// Any group: in one piece a plain load or store, else in two parts as above.
__attribute__((target("avx"))) inline __m256 load8(const Ring& r) {
    if (r.length - r.position >= 8) return _mm256_loadu_ps(r.base + r.position);
    return load8AtEnd(r);
}

__attribute__((target("avx"))) inline void store8(const Ring& r, __m256 v) {
    if (r.length - r.position >= 8)
        _mm256_storeu_ps(r.base + r.position, v);
    else
        store8AtEnd(r, v);
}
#endif
