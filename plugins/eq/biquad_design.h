// The filter designs of the equaliser. All arithmetic is in double precision; results
// are rounded to floats only when they become a band's coefficients.
#pragma once

#include "band_coefficients.h"

// The band-edge designer the pass filters use: a kind and the unnormalised numerator and
// denominator of the last design, read right after each design.
class BiquadDesign {
   public:
    enum Kind { lowPassKind, highPassKind };
    explicit BiquadDesign(Kind kind);

    // Designs from the two band edges f1 < f2 (hertz; f1 may be negative, only the mean
    // and the difference count) at sample rate fs.
    void designFromEdges(double f1, double f2, double fs);
    // The last design divided by the denominator's first value.
    BandCoefficients coefficients() const;

    Kind kind;
    double numerator[3];
    double denominator[3];
};

// Largest alpha a pass design uses: a2 stays above -0.9995.
constexpr double maxPassAlpha = 4000.0;

enum ShelfKind { lowShelfKind, highShelfKind };

// Peak of gain g dB at F Hz with quality Q; within +-0.5 dB a pass-through section.
BandCoefficients designPeak(double fs, double g, double F, double Q);
// Shelf of gain g dB whose corner is F Hz; within +-0.5 dB a pass-through section.
BandCoefficients designShelf(double fs, double g, double F, ShelfKind kind);

// Whether a band can be designed at rate fs: the framework's usable rates. Outside them
// (or for a rate that is not a number, which the public field may still hold) every band
// is a pass-through section.
bool isDesignableRate(double fs);
// The highest frequency the pass designs use: 50 Hz below half the rate.
inline double highestPassFrequency(double fs) { return fs / 2.0 - 50.0; }
// The highest frequency the peak and shelf designs use. Closer to half the rate the
// pre-warped corner (and the high shelf's reference at 30 times it) runs off towards
// infinity and a pole lands on the unit circle in float. 0.454 fs is 20021 Hz at 44.1 kHz,
// so it only ever limits at rates where 20 kHz lies (nearly) at or above half the rate.
inline double highestPeakShelfFrequency(double fs) { return 0.454 * fs; }
