#include "output_chains_avx.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <algorithm>

#define CHAINS_AVX __attribute__((target("avx")))

namespace {

constexpr int32_t ringCount = 3;

struct Wrapping {
    const Ring* rings;
    CHAINS_AVX __m256 load(int32_t r) const { return load8(rings[r]); }
    CHAINS_AVX void store(int32_t r, __m256 v) const { store8(rings[r], v); }
};

// One chain and its output over eight frames: each element's cells take the signal less
// its feedback times the delayed value, and the delayed value joins the signal; the
// chain's end is mixed with the dry sum.
template <bool Accumulate, typename Cells>
CHAINS_AVX inline void group(const Cells& cells, const __m256* feedbacks, __m256 wetGain,
                             __m256 dryGain, const float* in, const float* dry, float* out,
                             __m256* delayed) {
    __m256 signal = _mm256_loadu_ps(in);
    for (int32_t k = 0; k < ringCount; ++k) {
        const __m256 a = cells.load(k);
        cells.store(k, _mm256_sub_ps(signal, _mm256_mul_ps(feedbacks[k], a)));
        signal = _mm256_add_ps(signal, a);
        delayed[k] = a;
    }
    const __m256 mixed =
        _mm256_add_ps(_mm256_mul_ps(signal, wetGain), _mm256_mul_ps(_mm256_loadu_ps(dry), dryGain));
    _mm256_storeu_ps(out, Accumulate ? _mm256_add_ps(_mm256_loadu_ps(out), mixed) : mixed);
}

// One chain over the block. The chains run one after the other: each breaks its pass
// only where one of its own three buffers wraps, and their state stays in registers.
template <bool Accumulate>
CHAINS_AVX void runChain(UndampedThree& chain, const float* in, const float* dry, float wet,
                         float dryLevel, float* out, int32_t frames) {
    Ring rings[ringCount];
    __m256 feedbacks[ringCount];
    for (int32_t k = 0; k < ringCount; ++k) {
        rings[k] = chain.rings[k];
        feedbacks[k] = _mm256_set1_ps(chain.feedback[k]);
    }
    const __m256 wetGain = _mm256_set1_ps(wet);
    const __m256 dryGain = _mm256_set1_ps(dryLevel);

    __m256 delayed[ringCount];
    for (int32_t done = 0; done < frames;) {
        int32_t groups = (frames - done) >> 3;
        for (int32_t r = 0; r < ringCount; ++r) groups = std::min(groups, wholeGroups(rings[r]));
        if (groups > 0) {
            float* cells[ringCount];
            for (int32_t r = 0; r < ringCount; ++r) cells[r] = rings[r].base + rings[r].position;
            for (int32_t j = 0; j < 8 * groups; j += 8)
                group<Accumulate>(StraightGroup{cells, j}, feedbacks, wetGain, dryGain,
                                  in + done + j, dry + done + j, out + done + j, delayed);
        } else {
            groups = 1;
            group<Accumulate>(Wrapping{rings}, feedbacks, wetGain, dryGain, in + done, dry + done,
                              out + done, delayed);
        }
        for (int32_t r = 0; r < ringCount; ++r) advance(rings[r], 8 * groups);
        done += 8 * groups;
    }

    float lanes[8];
    for (int32_t k = 0; k < ringCount; ++k) {
        chain.rings[k] = rings[k];
        // The last frame's delayed value, lane 7.
        _mm256_storeu_ps(lanes, delayed[k]);
        chain.lastOut[k] = lanes[7];
    }
}

}  // namespace

template <bool Accumulate>
CHAINS_AVX void runOutputChainsAvx(OutputChains& s, int32_t frames) {
    runChain<Accumulate>(*s.left, s.in, s.dry, s.wetGain, s.dryGain, s.out0, frames);
    runChain<Accumulate>(*s.right, s.in, s.dry, s.wetGain, s.dryGain, s.out1, frames);
}

template void runOutputChainsAvx<false>(OutputChains&, int32_t);
template void runOutputChainsAvx<true>(OutputChains&, int32_t);
#endif
