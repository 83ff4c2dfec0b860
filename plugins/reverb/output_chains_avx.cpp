#include "output_chains_avx.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <algorithm>

#define CHAINS_AVX __attribute__((target("avx")))

namespace {

constexpr int32_t ringCount = 6;  // left 0..2, right 3..5

struct Straight {
    float* const* cells;
    int32_t j;
    CHAINS_AVX __m256 load(int32_t r) const { return _mm256_loadu_ps(cells[r] + j); }
    CHAINS_AVX void store(int32_t r, __m256 v) const { _mm256_storeu_ps(cells[r] + j, v); }
};

struct Wrapping {
    const Ring* rings;
    CHAINS_AVX __m256 load(int32_t r) const { return load8(rings[r]); }
    CHAINS_AVX void store(int32_t r, __m256 v) const { store8(rings[r], v); }
};

// One chain over eight frames: each element's cells take the signal less its feedback
// times the delayed value, and the delayed value joins the signal.
template <typename Cells>
CHAINS_AVX inline __m256 chain(const Cells& cells, int32_t first, const __m256* feedbacks,
                               __m256 signal, __m256* delayed) {
    for (int32_t k = 0; k < 3; ++k) {
        const __m256 a = cells.load(first + k);
        cells.store(first + k, _mm256_sub_ps(signal, _mm256_mul_ps(feedbacks[first + k], a)));
        signal = _mm256_add_ps(signal, a);
        delayed[first + k] = a;
    }
    return signal;
}

template <bool Accumulate>
CHAINS_AVX inline void mix(__m256 wet, __m256 dry, __m256 wetGain, __m256 dryGain, float* out) {
    const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(wet, wetGain), _mm256_mul_ps(dry, dryGain));
    _mm256_storeu_ps(out, Accumulate ? _mm256_add_ps(_mm256_loadu_ps(out), mixed) : mixed);
}

template <bool Accumulate, typename Cells>
CHAINS_AVX inline void group(const Cells& cells, const __m256* feedbacks, __m256 wetGain,
                             __m256 dryGain, const float* in, const float* dry, float* out0,
                             float* out1, __m256* delayed) {
    const __m256 signal = _mm256_loadu_ps(in);
    const __m256 left = chain(cells, 0, feedbacks, signal, delayed);
    const __m256 right = chain(cells, 3, feedbacks, signal, delayed);
    const __m256 d = _mm256_loadu_ps(dry);
    mix<Accumulate>(left, d, wetGain, dryGain, out0);
    mix<Accumulate>(right, d, wetGain, dryGain, out1);
}

}  // namespace

template <bool Accumulate>
CHAINS_AVX void runOutputChainsAvx(OutputChains& s, int32_t frames) {
    Ring rings[ringCount];
    __m256 feedbacks[ringCount];
    for (int32_t k = 0; k < 3; ++k) {
        rings[k] = s.left->rings[k];
        rings[3 + k] = s.right->rings[k];
        feedbacks[k] = _mm256_set1_ps(s.left->feedback[k]);
        feedbacks[3 + k] = _mm256_set1_ps(s.right->feedback[k]);
    }
    const __m256 wetGain = _mm256_set1_ps(s.wetGain);
    const __m256 dryGain = _mm256_set1_ps(s.dryGain);

    __m256 delayed[ringCount];
    for (int32_t done = 0; done < frames;) {
        int32_t groups = (frames - done) >> 3;
        for (int32_t r = 0; r < ringCount; ++r) groups = std::min(groups, wholeGroups(rings[r]));
        if (groups > 0) {
            float* cells[ringCount];
            for (int32_t r = 0; r < ringCount; ++r) cells[r] = rings[r].base + rings[r].position;
            for (int32_t j = 0; j < 8 * groups; j += 8)
                group<Accumulate>(Straight{cells, j}, feedbacks, wetGain, dryGain, s.in + done + j,
                                  s.dry + done + j, s.out0 + done + j, s.out1 + done + j, delayed);
        } else {
            groups = 1;
            group<Accumulate>(Wrapping{rings}, feedbacks, wetGain, dryGain, s.in + done,
                              s.dry + done, s.out0 + done, s.out1 + done, delayed);
        }
        for (int32_t r = 0; r < ringCount; ++r) advance(rings[r], 8 * groups);
        done += 8 * groups;
    }

    float lanes[8];
    for (int32_t k = 0; k < 3; ++k) {
        s.left->rings[k] = rings[k];
        s.right->rings[k] = rings[3 + k];
        // The last frame's delayed value, lane 7.
        _mm256_storeu_ps(lanes, delayed[k]);
        s.left->lastOut[k] = lanes[7];
        _mm256_storeu_ps(lanes, delayed[3 + k]);
        s.right->lastOut[k] = lanes[7];
    }
}

template void runOutputChainsAvx<false>(OutputChains&, int32_t);
template void runOutputChainsAvx<true>(OutputChains&, int32_t);
#endif
