// Where the reverb meets the host's buffers: the two inputs summed to the mono signal the
// network takes, and each wet output mixed with that dry sum. Four frames at a time, with
// the arithmetic of the plain per-frame expressions, so results are identical to the bit.
#pragma once

#include <cstdint>

// dry[i] := the sum of both inputs, each and the sum passing inputOrSilence;
// scaled[i] := gain * dry[i] worked out in double and rounded once to a float. [audio-thread]
void sumInputs(const float* in0, const float* in1, double gain, float* dry, float* scaled,
               int32_t frames);

// out[i] := wet[i] * wetGain + dry[i] * dryGain, or out[i] += that. [audio-thread]
template <bool Accumulate>
void mixOutput(const float* wet, const float* dry, float wetGain, float dryGain, float* out,
               int32_t frames);
