/*
 * Evaluates one biquad section's gain |H| at a single frequency from its stored float
 * coefficients, in double precision.
 */
#include "band_coefficients.h"

#include <cmath>
#include <limits>

double magnitudeResponse(const BandCoefficients& c, double frequency, double sampleRate) {
    // Angle per sample: 1000 Hz at 48000 Hz gives w ≈ 0.1309 rad.
    const double w = 2.0 * 3.141592653589793 * frequency / sampleRate;
    const double c1 = std::cos(w), s1 = std::sin(w);
    const double c2 = std::cos(2.0 * w), s2 = std::sin(2.0 * w);
    // Evaluate at z^-1 = e^{-jw}: real and imaginary parts of numerator and denominator.
    const double nr = c.feedForward[0] + c.feedForward[1] * c1 + c.feedForward[2] * c2;
    const double ni = -(c.feedForward[1] * s1 + c.feedForward[2] * s2);
    // The leading 1.0 is the implied a0 of a normalised section.
    const double dr = 1.0 + c.feedBack[0] * c1 + c.feedBack[1] * c2;
    const double di = -(c.feedBack[0] * s1 + c.feedBack[1] * s2);
    const double den = std::hypot(dr, di);
    // A zero denominator returns +infinity instead of dividing by zero.
    if (den == 0.0) return std::numeric_limits<double>::infinity();
    return std::hypot(nr, ni) / den;
}
