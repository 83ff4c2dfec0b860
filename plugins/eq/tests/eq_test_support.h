// Small helpers shared by the equaliser tests: parameter values from physical units,
// the reference view of an effect's bands, and level measurements.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eq_effect.h"
#include "eq_reference.h"

inline float gainValue(double db) { return static_cast<float>((db + 24.0) / 48.0); }
inline float freqValue(double hz) { return static_cast<float>((hz - 20.0) / 19980.0); }

inline double toDb(double magnitude) { return 20.0 * std::log10(magnitude); }

// Distance of two floats in units in the last place (same sign assumed).
inline int64_t ulpsApart(float a, float b) {
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    return ia > ib ? int64_t(ia) - ib : int64_t(ib) - ia;
}

// Bit for bit, so -0 differs from +0 and a NaN equals the same NaN.
inline uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
inline bool sameBits(float a, float b) { return bitsOf(a) == bitsOf(b); }
inline bool sameBits(const float* a, const float* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!sameBits(a[i], b[i])) return false;
    return true;
}
inline bool sameBits(const BandCoefficients& a, const BandCoefficients& b) {
    return sameBits(a.feedForward, b.feedForward, 3) && sameBits(a.feedBack, b.feedBack, 2);
}

// The bands as the plain reference sees them: the effect's stored fields and coefficients.
inline void referenceBands(const EqEffect& eq, reference::Band out[eqBandCount]) {
    for (int b = 0; b < eqBandCount; ++b)
        out[b] = reference::Band{eq.bandCoefficients(b), eq.bandEnable[b], eq.bandType[b],
                                 eq.bandGain[b]};
}

// Switches one band on with the given normalised values (quality first: it sets the type).
inline void setBand(EqEffect& eq, int band, float quality, float freq, float gain, float on = 1) {
    eq.setParam(4 * band + 2, quality);
    eq.setParam(4 * band + 1, freq);
    eq.setParam(4 * band, gain);
    eq.setParam(4 * band + 3, on);
}

// Level in dB at `hz`, measured from the effect's left-channel impulse response.
inline double processedDb(EqEffect& eq, double hz, int frames = 1 << 16) {
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    left[0] = right[0] = 1.0f;
    float* in[2] = {left.data(), right.data()};
    eq.onSuspend();
    eq.processReplace(in, in, frames);
    std::complex<double> sum = 0;
    const double w = 2.0 * 3.141592653589793 * hz / eq.sampleRate;
    for (int i = 0; i < frames; ++i) sum += double(left[i]) * std::polar(1.0, -w * i);
    return toDb(std::abs(sum));
}
