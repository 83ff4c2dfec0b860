// The width matrix over one block: a mid/side matrix with level compensation that goes
// from mono through unchanged to side-only, ramped linearly from the previous block's
// width to the new one. Portable, allocation-free, no calls inside the frame loops.
#pragma once

#include <cstdint>

// Input samples that are not finite, or so large that the matrix gain (up to 4) could
// overflow, count as silence: every output sample stays finite.
constexpr float spreadInputLimit = 1e30f;

// What one block needs, read once at its start.
struct SpreadBlock {
    float startWidth;   // w0: the width reached at the end of the previous block
    float targetWidth;  // w1: reached at the start of the next block
    bool centreOn;      // the Center switch: the centre-keeping formula above 0.5
    bool accumulate;    // add into the outputs instead of overwriting them
};

// Processes `frames` frames (> 0). Frame i uses w0 + i*step with step = (w1 - w0) / frames;
// the per-frame factors are advanced by single-precision additions. The left result goes
// to `left`, the right result to `right`; either may be the same buffer as an input of
// the same index (in-place).
//
// The formula is the one of the start width: centre-keeping when Center is on and w0 lies
// above 0.5, else balanced. A ramp with Center on that crosses 0.5 (from at or below it to
// above, or from above to below) changes formula at the first frame whose width, w0 + i*step
// in single precision, lies on the other side; both formulas are the identity at 0.5, so the
// output stays continuous. Every factor advances from w0 whichever formula a frame uses.
// A ramp that does not cross runs exactly as with one formula for the whole block.
// [audio-thread]
//
// `vectors` picks the frame loops: the widest the processor runs (AVX, else SSE where the
// build has it), or narrower ones, which give the same bits; tests compare them all.
enum class SpreadVectors { widest, sse, none };
void processSpreadBlock(const SpreadBlock& block, const float* inLeft, const float* inRight,
                        float* left, float* right, int32_t frames,
                        SpreadVectors vectors = SpreadVectors::widest);
