// The oracle: the equaliser's designs and block processing written plainly, step by step,
// with no attention to speed. The optimised code must match it bit for bit.
#pragma once

#include <cstdint>

#include "band_coefficients.h"
#include "eq_band_model.h"

namespace reference {

// The designs, straight from their formulas, in double and rounded to float at the end.
BandCoefficients peak(double fs, double g, double F, double Q);
BandCoefficients lowShelf(double fs, double g, double F);
BandCoefficients highShelf(double fs, double g, double F);
BandCoefficients lowPass(double fs, double F, double gainValue);
BandCoefficients highPass(double fs, double F, double gainValue);

// What the block needs to know of one band.
struct Band {
    BandCoefficients coefficients;
    float enable;
    EqBandType type;
    float gain;  // the normalised gain value
};

struct State {
    float x1, x2, y1, y2;
};

// The block-processing steps, one frame and one channel at a time.
struct Equaliser {
    State state[eqBandCount][2] = {};
    float noiseOffset = 1e-10f;
    bool bypassAll = false;

    void process(const Band bands[eqBandCount], const float* const* inputs, float* const* outputs,
                 int32_t frames, bool accumulate);
};

}  // namespace reference
