#include "biquad_design.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sample_rate.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double ln2 = 0.6931471805599453;

// Poles very close to z = 1 (a low shelf at 50 Hz at 192 kHz) can land on or past the
// unit circle when a1 and a2 are rounded to float. Step the rounded values back inside by
// a few units in the last place; a section that was stable after rounding is unchanged.
BandCoefficients keptInsideUnitCircle(BandCoefficients c) {
    float& a1 = c.feedBack[0];
    float& a2 = c.feedBack[1];
    const float inf = std::numeric_limits<float>::infinity();
    // Exact in double: sums of a few floats of similar size.
    for (int i = 0; i < 8 && !(std::fabs(static_cast<double>(a2)) < 1.0); ++i)
        a2 = std::nextafter(a2, 0.0f);
    for (int i = 0; i < 8 && !(1.0 + a1 + a2 > 0.0); ++i) a1 = std::nextafter(a1, inf);
    for (int i = 0; i < 8 && !(1.0 - a1 + a2 > 0.0); ++i) a1 = std::nextafter(a1, -inf);
    const bool stable =
        std::fabs(static_cast<double>(a2)) < 1.0 && 1.0 + a1 + a2 > 0.0 && 1.0 - a1 + a2 > 0.0;
    return stable ? c : passThroughSection;
}

// Divide by the denominator's first value and round to floats. A design that came out
// non-finite (only possible for inputs outside every documented range) passes through.
BandCoefficients normalised(const double n[3], const double d[3]) {
    BandCoefficients c{{static_cast<float>(n[0] / d[0]), static_cast<float>(n[1] / d[0]),
                        static_cast<float>(n[2] / d[0])},
                       {static_cast<float>(d[1] / d[0]), static_cast<float>(d[2] / d[0])}};
    for (float v : c.feedForward)
        if (!std::isfinite(v)) return passThroughSection;
    for (float v : c.feedBack)
        if (!std::isfinite(v)) return passThroughSection;
    return keptInsideUnitCircle(c);
}

// Boost sections are designed for |g|; a cut is the exact inverse.
BandCoefficients boostOrCut(double g, const double n[3], const double d[3]) {
    return g > 0 ? normalised(n, d) : normalised(d, n);
}

}  // namespace

bool isDesignableRate(double fs) { return isUsableSampleRate(fs); }

BiquadDesign::BiquadDesign(Kind k) : kind(k), numerator{1, 0, 0}, denominator{1, 0, 0} {}

void BiquadDesign::designFromEdges(double f1, double f2, double fs) {
    const double w0 = 2.0 * pi * ((f1 + f2) / 2.0) / fs;
    const double dw = 2.0 * pi * (f2 - f1) / fs;
    // Near half the rate at rates below 44.1 kHz the band is so wide against the rate that
    // alpha overflows towards infinity and the poles land on the unit circle. Held below
    // maxPassAlpha the section stays stable; no design at 44.1 kHz or above comes near it.
    const double alpha =
        std::min(std::sin(w0) * std::sinh(ln2 * w0 * dw / (2.0 * std::sin(w0))), maxPassAlpha);
    const double c = std::cos(w0);
    if (kind == lowPassKind) {
        numerator[0] = (1.0 - c) / 2.0;
        numerator[1] = 1.0 - c;
        numerator[2] = (1.0 - c) / 2.0;
    } else {
        numerator[0] = (1.0 + c) / 2.0;
        numerator[1] = -(1.0 + c);
        numerator[2] = (1.0 + c) / 2.0;
    }
    denominator[0] = 1.0 + alpha;
    denominator[1] = -2.0 * c;
    denominator[2] = 1.0 - alpha;
}

BandCoefficients BiquadDesign::coefficients() const { return normalised(numerator, denominator); }

// Bilinear transform of (s^2 + (A W1/R) s + W1^2) / (s^2 + (W1/R) s + W1^2), with R chosen
// so the boost at F / sqrt(1 + 1/Q) is exactly 0.95 A.
BandCoefficients designPeak(double fs, double g, double F, double Q) {
    if (g >= -0.5 && g <= 0.5) return passThroughSection;
    const double T = 1.0 / fs;
    const double W1 = 2.0 * fs * std::tan(pi * F * T);
    const double W2 = 2.0 * fs * std::tan(pi * F * T / std::sqrt(1.0 + 1.0 / Q));
    double A = std::pow(10.0, g / 20.0);
    if (g < 0) A = 1.0 / A;
    const double G = 0.95 * A;
    const double R =
        W1 * W2 * std::sqrt(A * A - G * G) / (std::sqrt(G * G - 1.0) * (W1 * W1 - W2 * W2));
    const double K = 2.0 * W1 * T;
    const double P = W1 * W1 * T * T + 4.0;
    const double M = W1 * W1 * T * T - 4.0;
    const double n[3] = {R * (K + P * R / A), 2.0 * M * R * R / A, R * (P * R / A - K)};
    const double d[3] = {(K + P * R) * R / A, n[1], (P * R - K) * R / A};
    return boostOrCut(g, n, d);
}

BandCoefficients designShelf(double fs, double g, double F, ShelfKind kind) {
    if (g >= -0.5 && g <= 0.5) return passThroughSection;
    const double T = 1.0 / fs;
    const double W = 2.0 * fs * std::tan(pi * F * T);
    const double Wb = kind == lowShelfKind ? 0.1 * W : 30.0 * W;
    double A = std::pow(10.0, g / 20.0);
    if (g < 0) A = 1.0 / A;
    const double L = (g < -3 || g > 3) ? 1.402 : 0.98 * A;
    const double A2 = A * A, L2 = L * L, W2 = W * W, Wb2 = Wb * Wb;
    const double D = kind == lowShelfKind
                         ? W2 * Wb2 * ((A2 - 2 * A - 1) * L2 - 2 * A2 * A) +
                               A2 * W2 * W2 * (1 - L2) + A2 * Wb2 * Wb2 * (A2 - L2)
                         : W2 * Wb2 * ((A2 + 2 * A - 1) * L2 - 2 * A2 * A) +
                               A2 * W2 * W2 * (A2 - L2) - A2 * Wb2 * Wb2 * (L2 - 1);
    const double V = W2 * Wb2 * (L2 - A2) / D;
    const double S = std::sqrt(A2 / ((A - 1) * (A - 1) + 1 / V));
    const double s = std::sqrt(V);
    const double m = Wb2 * T * T;
    const double k = 2 * Wb * T;
    double n[3];
    if (kind == lowShelfKind) {
        n[0] = S * (s * (4 + m * A) + k);
        n[1] = 2 * S * s * (m * A - 4);
        n[2] = S * (s * (4 + m * A) - k);
    } else {
        n[0] = S * (s * (4 * A + m) + k);
        n[1] = 2 * S * s * (m - 4 * A);
        n[2] = S * (s * (4 * A + m) - k);
    }
    const double d[3] = {s * (S * (m + 4) + k), 2 * S * s * (m - 4), s * (S * (m + 4) - k)};
    return boostOrCut(g, n, d);
}
