/*
 * Converts between graph columns and frequencies, and between rows and normalised gains on a
 * square-root dB scale. It also turns a band section's complex response into curve values and
 * physical rows.
 */
#include "response_curve.h"

#include <cmath>

#include "display_scale.h"
#include "eq_band_model.h"

double columnFrequency(int32_t x) {
    // Column 21 is 20 Hz, and column 222 is 20 Hz * 10^(201 * decadesPerPoint), about 20 kHz.
    return 20.0 * std::pow(10.0, static_cast<double>(x - plotLeft) * decadesPerPoint);
}

int32_t frequencyColumn(double hz) {
    // Zero, negative and NaN frequencies go to the 20 Hz column.
    if (!(hz > 0.0)) return plotLeft;
    // hz * 0.05 is hz / 20 and the 0.5 rounds: 2000 Hz gives log10(100) = 2, / 0.014925373 = 134,
    // plus 21 = column 155.
    return static_cast<int32_t>(std::log10(hz * 0.05) / decadesPerPoint + plotLeft + 0.5);
}

int32_t gainRow(float gainValue) {
    // Gain value 0.5 gives u = 0 and row 38 (0 dB). Value 1 gives e = -1 and row 8 (+24 dB); value
    // 0 gives e = 1 and row 68.
    const float u = 1.0f - 2.0f * gainValue;
    const float e = u > 0.0f ? std::sqrt(u) : -std::sqrt(-u);
    // A hair over the truncation: a value made from a row by gainFromRow lands back on
    // that row instead of one above it, so a dropped handle stays where it was let go.
    return plotTop + static_cast<int32_t>(30.0 * (static_cast<double>(e) + 1.0) + 1e-4);
}

float gainFromRow(int32_t row) {
    const float d = 1.0f - 2.0f * static_cast<float>(row - plotTop) / plotHeight;
    return d > 0.0f ? 0.5f * (1.0f + d * d) : 0.5f * (1.0f - d * d);
}

float frequencyFromColumn(int32_t x) {
    const float v = static_cast<float>(valueOfBandHzDouble(columnFrequency(x)));
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void frequencyResponse(std::complex<double>* out, int32_t n, double low, double high,
                       const ResponseFilter& filter) {
    if (!out || n < 1) return;
    const double pi = 3.14159265358979323846;
    // With a single point only low is evaluated.
    const double step = n > 1 ? std::log(high / low) / (n - 1) : 0.0;
    const double* b = filter.numerator;
    const double* a = filter.denominator;
    for (int32_t i = 0; i < n; ++i) {
        const double f = std::exp(std::log(low) + i * step);
        const double w = 2.0 * pi * f / filter.sampleRate;
        const std::complex<double> z(std::cos(w), std::sin(w));
        const std::complex<double> num = (b[2] * z + b[1]) * z + b[0];
        const std::complex<double> den = -((a[2] * z + a[1]) * z + a[0]);
        if (std::norm(den) == 0.0) {
            out[i] = std::complex<double>(3.4028235e38, 3.4028235e38);
        } else {
            out[i] = num / den;
        }
    }
}

double curveValue(double magnitude) {
    // 0.8333333 is 20 / 24, so s is the level in dB / 24. A magnitude of about 3.98 (+12 dB) gives
    // s = 0.5 and a curve value of about 0.707.
    const double s = std::log10(magnitude) * 0.8333333;
    return s > 0.0 ? std::sqrt(s) : -std::sqrt(-s);
}

int32_t curveRow(double value, double scale) {
    const int32_t top = physicalLength(plotTop, scale);
    const int32_t bottom = physicalLength(plotTop + plotHeight, scale);
    const int32_t base = physicalLength(static_cast<int32_t>(plotHeight * 0.5 + plotTop), scale);
    // A zero magnitude gives -infinity: below the plot. NaN also leaves a gap.
    if (!(value > -1e6)) return curveGap;
    if (value > 1e6) return top;
    // There are 30 rows per unit at scale 1, counted up from the 0 dB row: 0.707 gives 38 - 21 =
    // row 17.
    const int32_t y = base - static_cast<int32_t>(30.0 * scale * value);
    if (y < top) return top;
    if (y > bottom) return curveGap;
    return y;
}

int32_t curveColumnCount(double scale) {
    if (!(scale > 0.0)) scale = 1.0;
    return physicalLength(plotLeft + curvePointCount - 1, scale) - physicalLength(plotLeft, scale) +
           1;
}
