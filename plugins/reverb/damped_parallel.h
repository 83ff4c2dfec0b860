// Six damped feedback elements in parallel over a stretch in which none of them wraps.
// Each element's damping filter depends on its own previous frame, so frames cannot go
// side by side there; the six elements can. The filters run with elements in lanes, and
// everything else (reads, the weighted sum, the writes) with frames in lanes.
#pragma once

#include <cstdint>

// cells[k] is element k's first cell of the stretch; out[j] := the weighted sum of the six
// delayed values of frame j; each cell gets in[j] minus the element's feedback times its
// damped value. lowpass holds the six filter states, carried from stretch to stretch.
// Frame by frame and element by element it does exactly the arithmetic of the plain
// loop, so results are identical to the last bit. [audio-thread]
void runDampedParallelSix(float* const* cells, const float* in, float* out, int32_t frames,
                          const float* feedback, const float* damping, const float* oneMinusDamping,
                          const float* gain, float* lowpass);

#if defined(__x86_64__) || defined(__i386__)
// The same, eight frames at a time with AVX, for processors that run it (detectAvx);
// identical results.
void runDampedParallelSixAvx(float* const* cells, const float* in, float* out, int32_t frames,
                             const float* feedback, const float* damping,
                             const float* oneMinusDamping, const float* gain, float* lowpass);
#endif
