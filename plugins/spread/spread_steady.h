// A block whose width stays where it was, the usual case: its factors are derived once
// for a width and Center setting, and its frame loop is picked once, so that such a block
// goes from the effect straight into one loop. The same bits as processSpreadBlock.
#pragma once

#include <cstdint>
#include <cstring>

#include "spread_engine.h"

// What the steady formulas multiply by, derived from the width w as the ramps derive
// their first frame's factors.
struct SteadyFactors {
    float mid, side, gain;  // balanced: 2(1-w), 2w, 0.5/(1.5-w)
    float centre;           // centre-keeping: 2w-1
};

// One steady block of `frames` (> 0) frames; buffers as processSpreadBlock takes them.
using SteadyLoop = void (*)(const SteadyFactors& factors, const float* inLeft, const float* inRight,
                            float* left, float* right, int32_t frames);

class SpreadSteady {
   public:
    // Derives the factors of width w and picks the loops: centre-keeping when Center is on
    // and w lies above 0.5, else balanced; `vectors` as processSpreadBlock takes it.
    void prepare(float w, bool centreOn, SpreadVectors vectors = SpreadVectors::widest);
    // Whether prepare was last called with these bits of w and this switch.
    bool preparedFor(float w, bool centreOn) const {
        uint32_t bits;
        std::memcpy(&bits, &w, sizeof bits);
        return bits == widthBits_ && centreOn == centreOn_;
    }
    // Processes a block (frames > 0) at the prepared width. [audio-thread]
    void process(bool accumulate, const float* inLeft, const float* inRight, float* left,
                 float* right, int32_t frames) const {
        (accumulate ? accumulate_ : replace_)(factors_, inLeft, inRight, left, right, frames);
    }

   private:
    uint32_t widthBits_ = 0x7fc00000;  // NaN: not prepared
    bool centreOn_ = false;
    SteadyFactors factors_ = {};
    SteadyLoop replace_ = nullptr;
    SteadyLoop accumulate_ = nullptr;
};
