/*
 * Turns the host's two inputs into the dry mono sum and its gain-scaled copy, and mixes wet with
 * dry into an output buffer, either replacing it or adding to it. Each entry point works through
 * three stages in order. When the processor reported AVX, an eight-frame kernel covers the largest
 * multiple of eight. The SSE loop then goes on from where that kernel stopped, in groups of four,
 * and a per-frame loop does the last one to three frames. For 13 frames with AVX that is frames
 * 0–7, then 8–11, then 12; without AVX it is 0–11, then 12.
 */
#include "stereo_io.h"

#include <emmintrin.h>

#include <cfloat>

#include "input_sample.h"
#include "processor_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "stereo_io_avx.h"
#endif

namespace {

// inputOrSilence for four samples: a compare of the magnitude and a mask. NaN fails the
// compare, so it becomes 0 as well.
inline __m128 orSilence(__m128 x) {
    // Clearing the sign bit with andnot against -0.0f gives the magnitude without a branch.
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    // The compare sets every bit of a lane whose magnitude is within the limit, so the and keeps
    // that sample unchanged and zeroes each other lane.
    return _mm_and_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(finiteSampleLimit)), x);
}

#if defined(__x86_64__) || defined(__i386__)
// Evaluated once during static initialization; every call then tests this flag instead of querying
// the processor.
const bool processorHasAvx = detectAvx();

#define STEREO_IO_AVX __attribute__((target("avx")))

// sumInputs eight frames at a time; answers the frames done, a multiple of eight.
STEREO_IO_AVX int32_t sumInputsAvx(const float* in0, const float* in1, double gain, float* dry,
                                   float* scaled, int32_t frames) {
    const __m256d gains = _mm256_set1_pd(gain);
    // Rounds down to a multiple of eight, e.g. 13 becomes 8; the caller's SSE and per-frame loops
    // do the rest.
    const int32_t vectorFrames = frames & ~7;
    for (int32_t i = 0; i < vectorFrames; i += 8) {
        const __m256 s = drySum8(in0 + i, in1 + i);
        _mm256_storeu_ps(dry + i, s);
        _mm256_storeu_ps(scaled + i, scaled8(s, gains));
    }
    return vectorFrames;
}
#endif

}  // namespace

void sumInputs(const float* in0, const float* in1, double gain, float* dry, float* scaled,
               int32_t frames) {
    const __m128d gains = _mm_set1_pd(gain);
    const int32_t vectorFrames = frames & ~3;
    int32_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    // The AVX count is frames & ~7, never more than vectorFrames, so the SSE loop below starts
    // exactly where it stopped.
    if (processorHasAvx) i = sumInputsAvx(in0, in1, gain, dry, scaled, frames);
#endif
    for (; i < vectorFrames; i += 4) {
        const __m128 s = orSilence(
            _mm_add_ps(orSilence(_mm_loadu_ps(in0 + i)), orSilence(_mm_loadu_ps(in1 + i))));
        _mm_storeu_ps(dry + i, s);
        // Each half of s is widened to two doubles and multiplied by the double gain, so each
        // frame is rounded to float only once, as in the per-frame expression.
        const __m128d low = _mm_mul_pd(gains, _mm_cvtps_pd(s));
        const __m128d high = _mm_mul_pd(gains, _mm_cvtps_pd(_mm_movehl_ps(s, s)));
        // movelh joins the two rounded pairs back into lanes 0–3 in frame order.
        _mm_storeu_ps(scaled + i, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    }
    // The SSE loop always ends with i equal to vectorFrames, so starting here skips no frame and
    // repeats none.
    for (int32_t i = vectorFrames; i < frames; ++i) {
        const float s = inputOrSilence(inputOrSilence(in0[i]) + inputOrSilence(in1[i]));
        dry[i] = s;
        scaled[i] = static_cast<float>(gain * static_cast<double>(s));
    }
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// mixOutput eight frames at a time; answers the frames done, a multiple of eight.
template <bool Accumulate>
__attribute__((target("avx"))) int32_t mixOutputAvx(const float* wet, const float* dry,
                                                    float wetGain, float dryGain, float* out,
                                                    int32_t frames) {
    const __m256 wets = _mm256_set1_ps(wetGain);
    const __m256 drys = _mm256_set1_ps(dryGain);
    const int32_t vectorFrames = frames & ~7;
    for (int32_t i = 0; i < vectorFrames; i += 8) {
        // A separate multiply and add round after each step, the same as the SSE loop below.
        const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(wet + i), wets),
                                           _mm256_mul_ps(_mm256_loadu_ps(dry + i), drys));
        _mm256_storeu_ps(out + i,
                         Accumulate ? _mm256_add_ps(_mm256_loadu_ps(out + i), mixed) : mixed);
    }
    return vectorFrames;
}
#endif

}  // namespace

template <bool Accumulate>
void mixOutput(const float* wet, const float* dry, float wetGain, float dryGain, float* out,
               int32_t frames) {
    const __m128 wets = _mm_set1_ps(wetGain);
    const __m128 drys = _mm_set1_ps(dryGain);
    int32_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (processorHasAvx) i = mixOutputAvx<Accumulate>(wet, dry, wetGain, dryGain, out, frames);
#endif
    // This is at least the AVX count, so the SSE loop starts at i and never redoes frames.
    const int32_t vectorFrames = frames & ~3;
    for (; i < vectorFrames; i += 4) {
        const __m128 mixed = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(wet + i), wets),
                                        _mm_mul_ps(_mm_loadu_ps(dry + i), drys));
        _mm_storeu_ps(out + i, Accumulate ? _mm_add_ps(_mm_loadu_ps(out + i), mixed) : mixed);
    }
    // Continues from i, which by now is vectorFrames.
    for (; i < frames; ++i) {
        const float mixed = wet[i] * wetGain + dry[i] * dryGain;
        out[i] = Accumulate ? out[i] + mixed : mixed;
    }
}

// The template is defined only in this file, so these two instantiations supply the replacing and
// accumulating versions that other files link against.
template void mixOutput<false>(const float*, const float*, float, float, float*, int32_t);
template void mixOutput<true>(const float*, const float*, float, float, float*, int32_t);
