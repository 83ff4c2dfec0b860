#include "eq_filter_bank.h"

#include <cmath>
#include <cstring>

#include "cascade_kernels.h"

using namespace cascade;

namespace {

#if defined(EQ_HAVE_AVX_CASCADE)
const bool processorHasAvx = detectAvx();
#else
const bool processorHasAvx = false;
#endif

}  // namespace

namespace {

// Output = input (or output + input), with non-finite samples silenced like everywhere
// else in the equaliser; finite samples pass bit for bit. The SSE loops are
// inputOrSilence eight lanes at a time (x - x is 0 for finite x, NaN otherwise).
void passThrough(float** inputs, float** outputs, int32_t frames, bool accumulate) {
    if (frames <= 0) return;
    for (int ch = 0; ch < 2; ++ch) {
        const float* in = inputs[ch];
        float* out = outputs[ch];
        int32_t i = 0;
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps();
        if (accumulate) {
            for (; i + 8 <= frames; i += 8) {
                const __m128 a = _mm_loadu_ps(in + i), b = _mm_loadu_ps(in + i + 4);
                const __m128 sa = _mm_and_ps(_mm_cmpord_ps(_mm_sub_ps(a, a), zero), a);
                const __m128 sb = _mm_and_ps(_mm_cmpord_ps(_mm_sub_ps(b, b), zero), b);
                _mm_storeu_ps(out + i, _mm_add_ps(_mm_loadu_ps(out + i), sa));
                _mm_storeu_ps(out + i + 4, _mm_add_ps(_mm_loadu_ps(out + i + 4), sb));
            }
        } else {
            for (; i + 8 <= frames; i += 8) {
                const __m128 a = _mm_loadu_ps(in + i), b = _mm_loadu_ps(in + i + 4);
                _mm_storeu_ps(out + i, _mm_and_ps(_mm_cmpord_ps(_mm_sub_ps(a, a), zero), a));
                _mm_storeu_ps(out + i + 4, _mm_and_ps(_mm_cmpord_ps(_mm_sub_ps(b, b), zero), b));
            }
        }
#endif
        for (; i < frames; ++i)
            out[i] = accumulate ? out[i] + inputOrSilence(in[i]) : inputOrSilence(in[i]);
    }
}

// Below the offset's magnitude a coefficient is replaced by the offset itself, so no
// product in the loop can sink into the denormal range.
inline float awayFromZero(float c, float offset) {
    return std::fabs(c) < std::fabs(offset) ? offset : c;
}

bool isFinite(const BandState& s) {
    return std::isfinite(s.x1) && std::isfinite(s.x2) && std::isfinite(s.y1) && std::isfinite(s.y2);
}

}  // namespace

EqFilterBank::EqFilterBank() : noiseOffset_(1e-10f) {
    for (int b = 0; b < eqBandCount; ++b) current_[b] = published_[b].read();
    clearState();
}

void EqFilterBank::publishDesign(int band, const BandDesign& design) {
    if (band < 0 || band >= eqBandCount) return;
    published_[band].publish(design);
}

BandDesign EqFilterBank::design(int band) const {
    if (band < 0 || band >= eqBandCount) return BandDesign{passThroughSection, false};
    return published_[band].read();
}

void EqFilterBank::clearState() { std::memset(state_, 0, sizeof state_); }

void EqFilterBank::process(float** inputs, float** outputs, int32_t frames, bool accumulate,
                           bool bypass) {
    if (!inputs || !outputs || !inputs[0] || !inputs[1] || !outputs[0] || !outputs[1]) return;
    if (bypass) {
        passThrough(inputs, outputs, frames, accumulate);
        return;
    }

    // A design being published right now is picked up by the next block; this one keeps
    // the last whole design of that band.
    for (int b = 0; b < eqBandCount; ++b) published_[b].tryRead(current_[b]);

    int active[eqBandCount];
    int count = 0;
    for (int b = 0; b < eqBandCount; ++b)
        if (current_[b].active) active[count++] = b;

    // The block's working copy: coefficients with the near-zero ones replaced, memory of
    // the active bands in cascade order.
    const float offset = noiseOffset_;
    Section sections[eqBandCount];
    Memory memory[eqBandCount];
    for (int k = 0; k < count; ++k) {
        const BandCoefficients& c = current_[active[k]].coefficients;
        sections[k] = Section{splat(awayFromZero(c.feedForward[0], offset)),
                              splat(awayFromZero(c.feedForward[1], offset)),
                              splat(awayFromZero(c.feedForward[2], offset)),
                              splat(awayFromZero(c.feedBack[0], offset)),
                              splat(awayFromZero(c.feedBack[1], offset))};
        const BandState& l = state_[active[k]][0];
        const BandState& r = state_[active[k]][1];
        memory[k] = Memory{Lanes{l.x1, r.x1, 0, 0}, Lanes{l.x2, r.x2, 0, 0},
                           Lanes{l.y1, r.y1, 0, 0}, Lanes{l.y2, r.y2, 0, 0}};
    }

    if (count == 0) {
        passThrough(inputs, outputs, frames, accumulate);
        return;
    }

    if (frames > 0) {
        if (accumulate)
            runActive<true>(processorHasAvx, count, sections, memory, inputs[0], inputs[1],
                            outputs[0], outputs[1], frames, offset);
        else
            runActive<false>(processorHasAvx, count, sections, memory, inputs[0], inputs[1],
                             outputs[0], outputs[1], frames, offset);
        if (frames & 1) noiseOffset_ = -offset;
        for (int k = 0; k < count; ++k) {
            for (int ch = 0; ch < 2; ++ch)
                state_[active[k]][ch] = BandState{memory[k].x1[ch], memory[k].x2[ch],
                                                  memory[k].y1[ch], memory[k].y2[ch]};
        }
    }

    // Band 4's output memory is let go once it has decayed far below audibility,
    // whether or not the band ran.
    for (int ch = 0; ch < 2; ++ch) {
        BandState& s = state_[eqBandCount - 1][ch];
        if (s.y1 > -1e-15 && s.y1 < 1e-15) {
            s.y1 = 0.0f;
            s.y2 = 0.0f;
        }
    }
    // Memory that overflowed (input near the float limit) would poison a section for
    // good: clear it, so the equaliser recovers by the next block.
    for (int b = 0; b < eqBandCount; ++b)
        for (int ch = 0; ch < 2; ++ch)
            if (!isFinite(state_[b][ch])) state_[b][ch] = BandState{0, 0, 0, 0};
}
