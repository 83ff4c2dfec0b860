// The output chains and the output mix with AVX, eight frames at a time: the parallel
// elements' sum passes each chain's three undamped elements in order, and each chain's end
// is mixed with the dry sum into its output. The chains' lengths are short, so stage by
// stage their stretches between wraps are short too; here a group that runs over a
// buffer's end is still done as a group, and each chain has one unbroken pass of its own.
// Per frame the operations and their order are those of the stages, so the bits are the
// same.
#pragma once

#include <cstdint>

#include "comb_bank.h"

#if defined(__x86_64__) || defined(__i386__)
struct OutputChains {
    const float* in;   // the parallel elements' sum
    const float* dry;  // the dry sum
    float wetGain;
    float dryGain;
    UndampedThree* left;
    UndampedThree* right;
    float* out0;
    float* out1;
};

// Does `frames` frames, a multiple of eight; the rings' positions and the last delayed
// values move along. Writes the outputs, or adds to them. [audio-thread]
template <bool Accumulate>
__attribute__((target("avx"))) void runOutputChainsAvx(OutputChains& s, int32_t frames);
#if defined(__x86_64__)
// The same, built for processors with AVX-512VL. [audio-thread]
template <bool Accumulate>
__attribute__((target(AVX512_KERNEL_TARGET))) void runOutputChainsAvx512(OutputChains& s,
                                                                         int32_t frames);
#endif
#endif
