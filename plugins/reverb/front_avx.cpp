#include "front_avx.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

#include "element_transpose_avx.h"
#include "stereo_io_avx.h"

#define FRONT_AVX __attribute__((target("avx")))

namespace {

constexpr int32_t elementCount = 6;
constexpr int32_t tapCount = Front::tapCount;
constexpr int32_t preDelayRing = Front::preDelayRing;
constexpr int32_t historyRing = Front::historyRing;
constexpr int32_t firstTapRing = Front::firstTapRing;
constexpr int32_t firstElementRing = Front::firstElementRing;
constexpr int32_t ringCount = Front::ringCount;

// Six values in lanes 0..5, zeros in lanes 6 and 7.
FRONT_AVX inline __m256 lanes(const float* v) {
    return _mm256_setr_ps(v[0], v[1], v[2], v[3], v[4], v[5], 0.0f, 0.0f);
}

struct Constants {
    __m256d inputGains;
    __m256 offset;
    __m256 levels[tapCount];
    __m256 weights[elementCount];
    // The filters' constants with elements in lanes; lanes 6 and 7 hold zeros, which stay.
    __m256 passes, dampings, feedbacks;
};

constexpr int32_t paddedCount = Front::paddedRingCount;

FRONT_AVX inline __m128i positions(const Front& s, int32_t r) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.position + r));
}
FRONT_AVX inline __m128i lengths(const Front& s, int32_t r) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.length + r));
}

// wholeGroups of every ring, and `limit`, at the least.
FRONT_AVX inline int32_t groupsBeforeWrap(const Front& s, int32_t limit) {
    __m128i least = _mm_set1_epi32(limit);
    for (int32_t r = 0; r < paddedCount; r += 4)
        least =
            _mm_min_epi32(least, _mm_srai_epi32(_mm_sub_epi32(lengths(s, r), positions(s, r)), 3));
    least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0x4E));
    least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0xB1));
    return _mm_cvtsi128_si32(least);
}

// advance for every ring: a position that reaches its length comes back by it.
FRONT_AVX inline void advanceAll(Front& s, int32_t frames) {
    const __m128i step = _mm_set1_epi32(frames);
    for (int32_t r = 0; r < paddedCount; r += 4) {
        const __m128i moved = _mm_add_epi32(positions(s, r), step);
        const __m128i length = lengths(s, r);
        const __m128i back = _mm_andnot_si128(_mm_cmpgt_epi32(length, moved), length);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.position + r), _mm_sub_epi32(moved, back));
    }
}

// A group that runs over the end of one ring or more.
struct Wrapping {
    const Front& s;
    FRONT_AVX __m256 load(int32_t r) const { return load8(s.ring(r)); }
    FRONT_AVX void store(int32_t r, __m256 v) const { store8(s.ring(r), v); }
};

// The filters' chain, one frame a step: each frame's elements, side by side and times
// their passes, in `rows`; each filtered value times its feedback goes to `fed`.
struct ChainSteps {
    const Constants& c;
    const __m256* rows;
    __m256& state;
    __m256* fed;
    FRONT_AVX void operator()(int32_t i) const {
        state = _mm256_add_ps(rows[i], _mm256_mul_ps(c.dampings, state));
        fed[i] = _mm256_mul_ps(c.feedbacks, state);
    }
};

struct NoSteps {
    FRONT_AVX void operator()(int32_t) const {}
};

// Eight frames from the inputs at in0, in1 to the outputs at dry, out: everything up to
// the filters' chain, which leaves the early reflections in `early` and each frame's
// elements, side by side and times their passes, in `rows`. The eight steps of another
// group's chain are woven through it, so that each has independent work beside it while
// it waits for the one before.
template <typename Cells, typename Steps>
FRONT_AVX inline void ahead(const Cells& cells, const Constants& c, const float* in0,
                            const float* in1, float* dry, float* out, __m256* delayed,
                            __m256& early, __m256* rows, const Steps& step) {
    step(0);
    const __m256 sum = drySum8(in0, in1);
    _mm256_storeu_ps(dry, sum);
    const __m256 preDelayed = cells.load(preDelayRing);
    cells.store(preDelayRing, scaled8(sum, c.inputGains));
    cells.store(historyRing, _mm256_add_ps(preDelayed, c.offset));
    step(1);
    __m256 taps = _mm256_setzero_ps();
    for (int32_t k = 0; k < tapCount / 2; ++k)
        taps = _mm256_add_ps(taps, _mm256_mul_ps(c.levels[k], cells.load(firstTapRing + k)));
    step(2);
    for (int32_t k = tapCount / 2; k < tapCount; ++k)
        taps = _mm256_add_ps(taps, _mm256_mul_ps(c.levels[k], cells.load(firstTapRing + k)));
    early = taps;
    step(3);
    __m256 weighted = _mm256_setzero_ps();
    for (int32_t k = 0; k < elementCount / 2; ++k) {
        delayed[k] = cells.load(firstElementRing + k);
        weighted = _mm256_add_ps(weighted, _mm256_mul_ps(c.weights[k], delayed[k]));
    }
    step(4);
    for (int32_t k = elementCount / 2; k < elementCount; ++k) {
        delayed[k] = cells.load(firstElementRing + k);
        weighted = _mm256_add_ps(weighted, _mm256_mul_ps(c.weights[k], delayed[k]));
    }
    _mm256_storeu_ps(out, weighted);
    step(5);
    toFrames(delayed, rows);
    step(6);
    // Each element's value times its pass is the same product whether the lanes hold
    // frames or elements.
    for (int32_t i = 0; i < 8; ++i) rows[i] = _mm256_mul_ps(rows[i], c.passes);
    step(7);
}

// The elements' cells of eight frames: the early reflections less the fed-back values.
template <typename Cells>
FRONT_AVX inline void write(const Cells& cells, __m256 early, const __m256* fed) {
    __m256 values[elementCount];
    toElements(fed, values);
    for (int32_t k = 0; k < elementCount; ++k)
        cells.store(firstElementRing + k, _mm256_sub_ps(early, values[k]));
}

}  // namespace

FRONT_AVX void runFrontAvx(Front& s, int32_t frames) {
    DampedSix& e = *s.elements;
    Constants c;
    c.inputGains = _mm256_set1_pd(s.inputGain);
    c.offset = _mm256_set1_ps(s.noiseOffset);
    for (int32_t k = 0; k < tapCount; ++k) c.levels[k] = _mm256_set1_ps(s.tapValues[k]);
    for (int32_t k = 0; k < elementCount; ++k) c.weights[k] = _mm256_set1_ps(e.gain[k]);
    c.passes = lanes(e.oneMinusDamping);
    c.dampings = lanes(e.damping);
    c.feedbacks = lanes(e.feedback);
    __m256 state = lanes(e.lowpass);

    for (int32_t r = ringCount; r < paddedCount; ++r) {
        s.position[r] = 0;
        s.length[r] = INT32_MAX;
    }
    // The pointers, copied so that the stores cannot seem to change them.
    const float* in0 = s.in0;
    const float* in1 = s.in1;
    float* dry = s.dry;
    float* out = s.out;

    __m256 delayed[elementCount];
    for (int32_t done = 0; done < frames;) {
        int32_t groups = groupsBeforeWrap(s, (frames - done) >> 3);
        if (groups > 0) {
            float* cells[ringCount];
            for (int32_t r = 0; r < ringCount; ++r) cells[r] = s.base[r] + s.position[r];
            // Inside a stretch no cell is read after it is written, so the writes may wait:
            // group g's chain runs while group g + 1 is prepared, and its writes follow.
            __m256 rows[2][8], early[2], fed[8];
            ahead(StraightGroup{cells, 0}, c, in0 + done, in1 + done, dry + done, out + done,
                  delayed, early[0], rows[0], NoSteps{});
            for (int32_t g = 0; g < groups; ++g) {
                const int32_t now = g & 1, next = now ^ 1;
                const ChainSteps steps{c, rows[now], state, fed};
                if (g + 1 < groups) {
                    const int32_t j = 8 * (g + 1);
                    ahead(StraightGroup{cells, j}, c, in0 + done + j, in1 + done + j,
                          dry + done + j, out + done + j, delayed, early[next], rows[next], steps);
                } else {
                    for (int32_t i = 0; i < 8; ++i) steps(i);
                }
                write(StraightGroup{cells, 8 * g}, early[now], fed);
            }
        } else {
            groups = 1;
            __m256 rows[8], early, fed[8];
            ahead(Wrapping{s}, c, in0 + done, in1 + done, dry + done, out + done, delayed, early,
                  rows, NoSteps{});
            const ChainSteps steps{c, rows, state, fed};
            for (int32_t i = 0; i < 8; ++i) steps(i);
            write(Wrapping{s}, early, fed);
        }
        advanceAll(s, 8 * groups);
        done += 8 * groups;
    }

    float states[8], values[8];
    _mm256_storeu_ps(states, state);
    for (int32_t k = 0; k < elementCount; ++k) {
        e.lowpass[k] = states[k];
        // The last frame's delayed value, lane 7.
        _mm256_storeu_ps(values, delayed[k]);
        e.lastOut[k] = values[7];
    }
}
#endif
