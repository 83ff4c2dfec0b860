// The audio side of the equaliser: four biquad sections per channel in cascade, the
// published design of each band, the filter memory and the anti-denormal offset.
// Only the audio thread touches the memory and the offset; designs arrive through
// PublishedBandDesign, so a block runs on whole designs only.
#pragma once

#include <cstdint>

#include "band_coefficients.h"
#include "eq_band_model.h"
#include "published_band_design.h"

// The memory of one section on one channel.
struct BandState {
    float x1, x2;  // the last two inputs
    float y1, y2;  // the last two outputs
};

class EqFilterBank {
   public:
    EqFilterBank();
    EqFilterBank(const EqFilterBank&) = delete;
    EqFilterBank& operator=(const EqFilterBank&) = delete;

    // Makes `design` band `band`'s design from the next block on. [any-thread]
    void publishDesign(int band, const BandDesign& design);
    // The band's current design (the coefficients the editor draws from). [any-thread]
    BandDesign design(int band) const;

    // Filters a stereo block. `accumulate` adds to the outputs instead of overwriting
    // them; `bypass` passes the input through and leaves memory and offset alone.
    // NaN and infinite input samples count as silence, in every path. Missing buffers
    // or a non-positive frame count process nothing. [audio-thread]
    void process(float** inputs, float** outputs, int32_t frames, bool accumulate, bool bypass);
    // Clears the memory of every band and channel. Not while a block runs. [ui-thread]
    void clearState();

    BandState state(int band, int channel) const { return state_[band][channel]; }
    float noiseOffset() const { return noiseOffset_; }

   private:
    PublishedBandDesign published_[eqBandCount];
    BandDesign current_[eqBandCount];  // the audio thread's copy of the last whole design
    BandState state_[eqBandCount][2];  // [band][channel]; channel 0 is left
    float noiseOffset_;                // +-1e-10, sign flips after every frame
};
