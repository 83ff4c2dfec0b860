// The filter loops behind EqFilterBank: K active sections in cascade over one stereo
// block, specialised per K so the memory lives in registers. Every form does, per
// channel and section, exactly y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 in single
// precision, left to right, so all of them give the same bits as the plain loop.
#pragma once

#include <cstdint>

#include "input_sample.h"
#include "processor_features.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace cascade {

// Left and right run side by side in the first two lanes of one vector; every lane does
// the same single-precision operations in the same order as the scalar formula, so the
// result is bit for bit that of the plain per-channel loop.
typedef float Lanes __attribute__((vector_size(16)));

struct Section {
    Lanes b0, b1, b2, a1, a2;
};

struct Memory {
    Lanes x1, x2, y1, y2;
};

inline Lanes splat(float v) { return Lanes{v, v, v, v}; }

template <bool Accumulate>
inline void store(float* outL, float* outR, int32_t i, Lanes y) {
    if (Accumulate) {
        outL[i] += y[0];
        outR[i] += y[1];
    } else {
        outL[i] = y[0];
        outR[i] = y[1];
    }
}

// The cascade of K active sections over one block. After two frames each section's input
// memory equals the output memory of the section before it (its input is that section's
// output), so from then on only the first section keeps input memory of its own: the
// loop then fits in registers. The arithmetic is the same either way.
template <int K, bool Accumulate>
void runCascade(const Section* sections, Memory* memory, const float* inL, const float* inR,
                float* outL, float* outR, int32_t frames, float offset) {
    Section c[K];
    Memory m[K];
    for (int k = 0; k < K; ++k) {
        c[k] = sections[k];
        m[k] = memory[k];
    }
    const Lanes even = Lanes{offset, offset, 0.0f, 0.0f};
    const Lanes odd = -even;

    // The first frames, with every section's own memory.
    int32_t i = 0;
    for (; i < frames && i < 2; ++i) {
        Lanes x = Lanes{inputOrSilence(inL[i]), inputOrSilence(inR[i]), 0.0f, 0.0f} +
                  (i == 0 ? even : odd);
        for (int k = 0; k < K; ++k) {
            Lanes y = c[k].b0 * x + c[k].b1 * m[k].x1 + c[k].b2 * m[k].x2 - c[k].a1 * m[k].y1 -
                      c[k].a2 * m[k].y2;
            m[k].x2 = m[k].x1;
            m[k].x1 = x;
            m[k].y2 = m[k].y1;
            m[k].y1 = y;
            x = y;
        }
        store<Accumulate>(outL, outR, i, x);
    }

    if (i < frames) {
        Lanes x1 = m[0].x1, x2 = m[0].x2;
        Lanes y1[K], y2[K];
        for (int k = 0; k < K; ++k) {
            y1[k] = m[k].y1;
            y2[k] = m[k].y2;
        }
        auto frame = [&](int32_t j, Lanes off) __attribute__((always_inline)) {
            Lanes x = Lanes{inputOrSilence(inL[j]), inputOrSilence(inR[j]), 0.0f, 0.0f} + off;
            Lanes in1 = x1, in2 = x2;
            x2 = x1;
            x1 = x;
            for (int k = 0; k < K; ++k) {
                Lanes y =
                    c[k].b0 * x + c[k].b1 * in1 + c[k].b2 * in2 - c[k].a1 * y1[k] - c[k].a2 * y2[k];
                in1 = y1[k];
                in2 = y2[k];
                y2[k] = y1[k];
                y1[k] = y;
                x = y;
            }
            store<Accumulate>(outL, outR, j, x);
        };
        // Frame 2 onwards: even frames get +offset, odd ones -offset.
        for (; i + 1 < frames; i += 2) {
            frame(i, even);
            frame(i + 1, odd);
        }
        if (i < frames) frame(i, even);
        m[0].x1 = x1;
        m[0].x2 = x2;
        for (int k = 0; k < K; ++k) {
            m[k].y1 = y1[k];
            m[k].y2 = y2[k];
            if (k + 1 < K) {
                m[k + 1].x1 = y1[k];
                m[k + 1].x2 = y2[k];
            }
        }
    }
    for (int k = 0; k < K; ++k) memory[k] = m[k];
}

#if defined(__SSE2__)
// The wavefront form for two or more sections: one vector per channel whose lane k is
// section k, section k running two frames behind section k-1. A section's input is then
// the output its predecessor made two steps earlier, so the chain that limits the speed
// is one section's own feedback, not the whole cascade. Each lane still does exactly the
// arithmetic of the plain loop; steps at the block's edges, where some sections have no
// frame to work on, leave those lanes' memory untouched.
struct WaveMemory {
    __m128 x1, x2, y1, y2;  // lane k: section k
    __m128 o1, o2;          // raw outputs of the last two steps, inputs of the next lanes
};

// One input sample in lane 0, silence when it is not finite.
inline __m128 loadSilenced(const float* p) { return _mm_set_ss(inputOrSilence(*p)); }

inline __m128 blend(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// [first, v0, v1, v2]: lane 0 from `first`, each other lane from the lane below in `v`.
inline __m128 shiftIn(__m128 v, __m128 first) {
    return _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)), first);
}

template <int K, bool Accumulate>
inline void storeLane(float* out, int32_t i, __m128 y) {
    const __m128 v = _mm_shuffle_ps(y, y, _MM_SHUFFLE(K - 1, K - 1, K - 1, K - 1));
    if (Accumulate)
        _mm_store_ss(out + i, _mm_add_ss(_mm_load_ss(out + i), v));
    else
        _mm_store_ss(out + i, v);
}

template <int K, bool Accumulate>
void runWavefront(const Section* sections, Memory* memory, const float* inL, const float* inR,
                  float* outL, float* outR, int32_t frames, float offset) {
    alignas(16) float coef[5][4] = {};
    alignas(16) float mem[2][4][4] = {};  // [channel][x1, x2, y1, y2][lane]
    for (int k = 0; k < K; ++k) {
        coef[0][k] = sections[k].b0[0];
        coef[1][k] = sections[k].b1[0];
        coef[2][k] = sections[k].b2[0];
        coef[3][k] = sections[k].a1[0];
        coef[4][k] = sections[k].a2[0];
        for (int ch = 0; ch < 2; ++ch) {
            mem[ch][0][k] = memory[k].x1[ch];
            mem[ch][1][k] = memory[k].x2[ch];
            mem[ch][2][k] = memory[k].y1[ch];
            mem[ch][3][k] = memory[k].y2[ch];
        }
    }
    const __m128 b0 = _mm_load_ps(coef[0]), b1 = _mm_load_ps(coef[1]), b2 = _mm_load_ps(coef[2]);
    const __m128 a1 = _mm_load_ps(coef[3]), a2 = _mm_load_ps(coef[4]);
    WaveMemory w[2];
    for (int ch = 0; ch < 2; ++ch) {
        w[ch].x1 = _mm_load_ps(mem[ch][0]);
        w[ch].x2 = _mm_load_ps(mem[ch][1]);
        w[ch].y1 = _mm_load_ps(mem[ch][2]);
        w[ch].y2 = _mm_load_ps(mem[ch][3]);
        w[ch].o1 = w[ch].y1;
        w[ch].o2 = w[ch].y2;
    }
    const float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    constexpr int32_t lag = 2 * (K - 1);  // the last section's delay behind the first
    const int32_t steps = frames + lag;
    const __m128i laneLag = _mm_setr_epi32(0, 2, 4, 6);
    const __m128i usedLanes =
        _mm_setr_epi32(0 < K ? -1 : 0, 1 < K ? -1 : 0, 2 < K ? -1 : 0, 3 < K ? -1 : 0);
    const __m128i frameCount = _mm_set1_epi32(frames);

    // A step at the block's edges: only lanes with a frame of their own move on.
    auto edgeStep = [&](int32_t t) {
        const __m128i f = _mm_sub_epi32(_mm_set1_epi32(t), laneLag);
        const __m128 valid = _mm_castsi128_ps(_mm_and_si128(
            _mm_and_si128(_mm_cmpgt_epi32(f, _mm_set1_epi32(-1)), _mm_cmplt_epi32(f, frameCount)),
            usedLanes));
        const float off = (t & 1) ? -offset : offset;
        for (int ch = 0; ch < 2; ++ch) {
            WaveMemory& m = w[ch];
            const __m128 first = t < frames ? _mm_add_ss(loadSilenced(in[ch] + t), _mm_set_ss(off))
                                            : _mm_setzero_ps();
            const __m128 x = shiftIn(m.o2, first);
            const __m128 y = _mm_sub_ps(
                _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, m.x1)),
                                      _mm_mul_ps(b2, m.x2)),
                           _mm_mul_ps(a1, m.y1)),
                _mm_mul_ps(a2, m.y2));
            m.x2 = blend(valid, m.x1, m.x2);
            m.x1 = blend(valid, x, m.x1);
            m.y2 = blend(valid, m.y1, m.y2);
            m.y1 = blend(valid, y, m.y1);
            m.o2 = m.o1;
            m.o1 = y;
            if (t >= lag && t - lag < frames) storeLane<K, Accumulate>(out[ch], t - lag, y);
        }
    };

    int32_t t = 0;
    for (; t < lag && t < steps; ++t) edgeStep(t);
    // Every used lane has a frame: the raw outputs of the last two steps are the output
    // memory itself.
    if (t < frames) {
        __m128 off = _mm_set_ss((t & 1) ? -offset : offset);
        const __m128 flip = _mm_set_ss(-0.0f);
        for (; t < frames; ++t) {
            for (int ch = 0; ch < 2; ++ch) {
                WaveMemory& m = w[ch];
                const __m128 x = shiftIn(m.y2, _mm_add_ss(loadSilenced(in[ch] + t), off));
                const __m128 y = _mm_sub_ps(
                    _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, m.x1)),
                                          _mm_mul_ps(b2, m.x2)),
                               _mm_mul_ps(a1, m.y1)),
                    _mm_mul_ps(a2, m.y2));
                m.x2 = m.x1;
                m.x1 = x;
                m.y2 = m.y1;
                m.y1 = y;
                storeLane<K, Accumulate>(out[ch], t - lag, y);
            }
            off = _mm_xor_ps(off, flip);
        }
        for (int ch = 0; ch < 2; ++ch) {
            w[ch].o1 = w[ch].y1;
            w[ch].o2 = w[ch].y2;
        }
    }
    for (; t < steps; ++t) edgeStep(t);

    for (int ch = 0; ch < 2; ++ch) {
        _mm_store_ps(mem[ch][0], w[ch].x1);
        _mm_store_ps(mem[ch][1], w[ch].x2);
        _mm_store_ps(mem[ch][2], w[ch].y1);
        _mm_store_ps(mem[ch][3], w[ch].y2);
    }
    for (int k = 0; k < K; ++k)
        for (int ch = 0; ch < 2; ++ch) {
            memory[k].x1[ch] = mem[ch][0][k];
            memory[k].x2[ch] = mem[ch][1][k];
            memory[k].y1[ch] = mem[ch][2][k];
            memory[k].y2[ch] = mem[ch][3][k];
        }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
#define EQ_HAVE_AVX_CASCADE 1
// The same wavefront with both channels in one 256-bit vector: lanes 0-3 are the left
// channel's sections, lanes 4-7 the right one's. Used when the processor has AVX (no
// fused multiply-add: the arithmetic stays exactly that of the plain loop).
#define EQ_AVX __attribute__((target("avx")))

EQ_AVX inline __m256 avxBoth(__m128 low) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), low, 1);
}

// Lane 0 of each half from `first`, every other lane from the lane below in `v`.
EQ_AVX inline __m256 avxShiftIn(__m256 v, __m256 first) {
    return _mm256_blend_ps(_mm256_permute_ps(v, _MM_SHUFFLE(2, 1, 0, 0)), first, 0x11);
}

EQ_AVX inline __m128 avxLoadSilenced(const float* p) { return _mm_set_ss(inputOrSilence(*p)); }

EQ_AVX inline __m256 avxFrame(const float* inL, const float* inR, int32_t t, __m128 off) {
    const __m128 l = _mm_add_ss(avxLoadSilenced(inL + t), off);
    const __m128 r = _mm_add_ss(avxLoadSilenced(inR + t), off);
    return _mm256_insertf128_ps(_mm256_castps128_ps256(l), r, 1);
}

template <int K, bool Accumulate>
EQ_AVX inline void avxStore(float* outL, float* outR, int32_t i, __m256 y) {
    const __m128 l = _mm256_castps256_ps128(y);
    const __m128 r = _mm256_extractf128_ps(y, 1);
    const __m128 yl = _mm_shuffle_ps(l, l, _MM_SHUFFLE(K - 1, K - 1, K - 1, K - 1));
    const __m128 yr = _mm_shuffle_ps(r, r, _MM_SHUFFLE(K - 1, K - 1, K - 1, K - 1));
    if (Accumulate) {
        _mm_store_ss(outL + i, _mm_add_ss(_mm_load_ss(outL + i), yl));
        _mm_store_ss(outR + i, _mm_add_ss(_mm_load_ss(outR + i), yr));
    } else {
        _mm_store_ss(outL + i, yl);
        _mm_store_ss(outR + i, yr);
    }
}

struct AvxSections {
    __m256 b0, b1, b2, a1, a2;
};

struct AvxMemory {
    __m256 x1, x2, y1, y2;
    __m256 o1, o2;  // raw outputs of the last two steps, inputs of the next lanes
};

EQ_AVX inline __m256 avxSection(const AvxSections& c, __m256 x, __m256 x1, __m256 x2, __m256 y1,
                                __m256 y2) {
    return _mm256_sub_ps(
        _mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(c.b0, x), _mm256_mul_ps(c.b1, x1)),
                                    _mm256_mul_ps(c.b2, x2)),
                      _mm256_mul_ps(c.a1, y1)),
        _mm256_mul_ps(c.a2, y2));
}

// A step at the block's edges: only lanes with a frame of their own move on.
template <int K, bool Accumulate>
EQ_AVX inline void avxEdgeStep(const AvxSections& c, AvxMemory& m, const float* inL,
                               const float* inR, float* outL, float* outR, int32_t frames,
                               float offset, int32_t t) {
    constexpr int32_t lag = 2 * (K - 1);
    const __m128i f = _mm_sub_epi32(_mm_set1_epi32(t), _mm_setr_epi32(0, 2, 4, 6));
    const __m128i used =
        _mm_setr_epi32(0 < K ? -1 : 0, 1 < K ? -1 : 0, 2 < K ? -1 : 0, 3 < K ? -1 : 0);
    const __m128 valid4 =
        _mm_castsi128_ps(_mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(f, _mm_set1_epi32(-1)),
                                                     _mm_cmplt_epi32(f, _mm_set1_epi32(frames))),
                                       used));
    const __m256 valid = avxBoth(valid4);
    const __m128 off = _mm_set_ss((t & 1) ? -offset : offset);
    const __m256 first = t < frames ? avxFrame(inL, inR, t, off) : _mm256_setzero_ps();
    const __m256 x = avxShiftIn(m.o2, first);
    const __m256 y = avxSection(c, x, m.x1, m.x2, m.y1, m.y2);
    m.x2 = _mm256_blendv_ps(m.x2, m.x1, valid);
    m.x1 = _mm256_blendv_ps(m.x1, x, valid);
    m.y2 = _mm256_blendv_ps(m.y2, m.y1, valid);
    m.y1 = _mm256_blendv_ps(m.y1, y, valid);
    m.o2 = m.o1;
    m.o1 = y;
    if (t >= lag && t - lag < frames) avxStore<K, Accumulate>(outL, outR, t - lag, y);
}

template <int K, bool Accumulate>
EQ_AVX void runWavefrontAvx(const Section* sections, Memory* memory, const float* inL,
                            const float* inR, float* outL, float* outR, int32_t frames,
                            float offset) {
    alignas(32) float coef[5][8] = {};
    alignas(32) float mem[4][8] = {};  // [x1, x2, y1, y2][channel * 4 + lane]
    for (int k = 0; k < K; ++k) {
        for (int ch = 0; ch < 2; ++ch) {
            coef[0][4 * ch + k] = sections[k].b0[0];
            coef[1][4 * ch + k] = sections[k].b1[0];
            coef[2][4 * ch + k] = sections[k].b2[0];
            coef[3][4 * ch + k] = sections[k].a1[0];
            coef[4][4 * ch + k] = sections[k].a2[0];
            mem[0][4 * ch + k] = memory[k].x1[ch];
            mem[1][4 * ch + k] = memory[k].x2[ch];
            mem[2][4 * ch + k] = memory[k].y1[ch];
            mem[3][4 * ch + k] = memory[k].y2[ch];
        }
    }
    const AvxSections c{_mm256_load_ps(coef[0]), _mm256_load_ps(coef[1]), _mm256_load_ps(coef[2]),
                        _mm256_load_ps(coef[3]), _mm256_load_ps(coef[4])};
    AvxMemory m{_mm256_load_ps(mem[0]), _mm256_load_ps(mem[1]), _mm256_load_ps(mem[2]),
                _mm256_load_ps(mem[3]), _mm256_load_ps(mem[2]), _mm256_load_ps(mem[3])};
    constexpr int32_t lag = 2 * (K - 1);
    const int32_t steps = frames + lag;

    int32_t t = 0;
    for (; t < lag && t < steps; ++t)
        avxEdgeStep<K, Accumulate>(c, m, inL, inR, outL, outR, frames, offset, t);
    if (t < frames) {
        // Every used lane has a frame: the output memory is the raw output history.
        __m256 x1 = m.x1, x2 = m.x2, y1 = m.y1, y2 = m.y2;
        __m128 off = _mm_set_ss((t & 1) ? -offset : offset);
        const __m128 flip = _mm_set_ss(-0.0f);
        for (; t < frames; ++t) {
            const __m256 x = avxShiftIn(y2, avxFrame(inL, inR, t, off));
            const __m256 y = avxSection(c, x, x1, x2, y1, y2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            avxStore<K, Accumulate>(outL, outR, t - lag, y);
            off = _mm_xor_ps(off, flip);
        }
        m = AvxMemory{x1, x2, y1, y2, y1, y2};
    }
    for (; t < steps; ++t)
        avxEdgeStep<K, Accumulate>(c, m, inL, inR, outL, outR, frames, offset, t);

    const __m256 x1 = m.x1, x2 = m.x2, y1 = m.y1, y2 = m.y2;
    _mm256_store_ps(mem[0], x1);
    _mm256_store_ps(mem[1], x2);
    _mm256_store_ps(mem[2], y1);
    _mm256_store_ps(mem[3], y2);
    for (int k = 0; k < K; ++k)
        for (int ch = 0; ch < 2; ++ch) {
            memory[k].x1[ch] = mem[0][4 * ch + k];
            memory[k].x2[ch] = mem[1][4 * ch + k];
            memory[k].y1[ch] = mem[2][4 * ch + k];
            memory[k].y2[ch] = mem[3][4 * ch + k];
        }
}
#endif

#if defined(__SSE2__)
#define EQ_CASCADE runWavefront
#else
#define EQ_CASCADE runCascade
#endif

template <bool Accumulate>
void runActive(bool avx, int count, const Section* s, Memory* m, const float* inL, const float* inR,
               float* outL, float* outR, int32_t frames, float offset) {
#if defined(EQ_HAVE_AVX_CASCADE)
    if (count >= 2 && avx) {
        switch (count) {
            case 2:
                runWavefrontAvx<2, Accumulate>(s, m, inL, inR, outL, outR, frames, offset);
                break;
            case 3:
                runWavefrontAvx<3, Accumulate>(s, m, inL, inR, outL, outR, frames, offset);
                break;
            default:
                runWavefrontAvx<4, Accumulate>(s, m, inL, inR, outL, outR, frames, offset);
                break;
        }
        return;
    }
#endif
    switch (count) {
        case 1: runCascade<1, Accumulate>(s, m, inL, inR, outL, outR, frames, offset); break;
        case 2: EQ_CASCADE<2, Accumulate>(s, m, inL, inR, outL, outR, frames, offset); break;
        case 3: EQ_CASCADE<3, Accumulate>(s, m, inL, inR, outL, outR, frames, offset); break;
        case 4: EQ_CASCADE<4, Accumulate>(s, m, inL, inR, outL, outR, frames, offset); break;
        default: break;
    }
}

}  // namespace cascade
