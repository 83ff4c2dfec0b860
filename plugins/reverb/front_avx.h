// The network's front in one pass with AVX: the inputs' sum, the pre-delay, the early
// reflections and the six damped parallel elements, eight frames at a time. Stage by stage,
// each stage stores what the next one loads, and splits the frames where its buffers wrap,
// doing the last few frames before each wrap one by one; in one pass the values stay in
// registers, a group of eight that runs over a buffer's end is still done as a group, and
// each group's damping filters, which wait frame by frame for their own last values, run
// woven through the next group's work, which waits for nothing. Per frame and element the
// operations and their order are those of the stages, so the bits are the same.
#pragma once

#include <cstdint>

#include "comb_bank.h"
#include "ring_avx.h"

#if defined(__x86_64__) || defined(__i386__)
struct Front {
    static constexpr int32_t tapCount = 10;

    const float* in0;  // the host's inputs (or silence)
    const float* in1;
    double inputGain;
    float noiseOffset;
    float* dry;  // out: the dry sum
    float* out;  // out: the parallel elements' weighted sum
    // The buffers the frames cross: the pre-delay; the early reflections' input history
    // where the frames go in, and where each tap reads it; the six elements.
    static constexpr int32_t preDelayRing = 0;
    static constexpr int32_t historyRing = 1;
    static constexpr int32_t firstTapRing = 2;
    static constexpr int32_t firstElementRing = firstTapRing + tapCount;
    static constexpr int32_t ringCount = firstElementRing + 6;
    // The rings side by side, four to a vector, so that finding the groups before the
    // first wrap and moving every position along take a few vector steps. They stay here
    // between blocks; the kernel fills the places past the rings with lengths no block
    // reaches.
    static constexpr int32_t paddedRingCount = (ringCount + 3) & ~3;
    int32_t position[paddedRingCount];
    int32_t length[paddedRingCount];
    float* base[ringCount];
    Ring ring(int32_t r) const { return {base[r], length[r], position[r]}; }
    void setRing(int32_t r, const Ring& ring) {
        base[r] = ring.base;
        length[r] = ring.length;
        position[r] = ring.position;
    }
    float tapValues[tapCount];
    DampedSix* elements;
};

// Does `frames` frames, a multiple of eight; every ring's position and the elements'
// filter states and last delayed values move along. [audio-thread]
__attribute__((target("avx"))) void runFrontAvx(Front& s, int32_t frames);
#if defined(__x86_64__)
// The same, built for processors with AVX-512VL. [audio-thread]
__attribute__((target(AVX512_KERNEL_TARGET))) void runFrontAvx512(Front& s, int32_t frames);
#endif
#endif
