/*
 * Designs each band type in double precision and rounds every coefficient to float once, then runs
 * block processing in the plainest order as the baseline the effect is compared with. Peak and
 * shelf designs snap to flat within ±0.5 dB and build a cut by swapping the numerator and
 * denominator of the matching boost; the pass designs have no snap. Equaliser::process takes the
 * designed bands each block and keeps per-band, per-channel memory and the alternating noise
 * offset across blocks. It works on copies and writes the memory back only at the end.
 */
#include "eq_reference.h"

#include <cmath>

namespace reference {

namespace {

const double pi = 3.141592653589793;

// Dividing by den[0] leaves the leading feedback coefficient as an implied 1. The rounding to
// float happens here, after all the double arithmetic.
BandCoefficients divided(const double num[3], const double den[3]) {
    BandCoefficients c;
    c.feedForward[0] = (float)(num[0] / den[0]);
    c.feedForward[1] = (float)(num[1] / den[0]);
    c.feedForward[2] = (float)(num[2] / den[0]);
    c.feedBack[0] = (float)(den[1] / den[0]);
    c.feedBack[1] = (float)(den[2] / den[0]);
    return c;
}

BandCoefficients flat() {
    BandCoefficients c = {{1, 0, 0}, {0, 0}};
    return c;
}

BandCoefficients shelf(double fs, double g, double F, bool low) {
    // Shelves within ±0.5 dB are flat, which matches the active-band rule in process.
    if (g >= -0.5 && g <= 0.5) return flat();
    double T = 1 / fs;
    // Prewarped corner: at 44.1 kHz and F = 1000, tan(0.07124) ≈ 0.07136 gives W ≈ 6294 rad/s,
    // against 2π·1000 ≈ 6283.
    double W = 2 * fs * tan(pi * F * T);
    double Wb = low ? 0.1 * W : 30 * W;
    double A = pow(10, g / 20);
    // A cut is designed as the equal boost: g = -12 gives A ≈ 0.251, inverted to ≈ 3.98. The final
    // line then swaps numerator and denominator to invert the response.
    if (g < 0) A = 1 / A;
    double L = (g < -3 || g > 3) ? 1.402 : 0.98 * A;
    double D;
    if (low)
        D = W * W * Wb * Wb * ((A * A - 2 * A - 1) * L * L - 2 * A * A * A) +
            A * A * pow(W, 4) * (1 - L * L) + A * A * pow(Wb, 4) * (A * A - L * L);
    else
        D = W * W * Wb * Wb * ((A * A + 2 * A - 1) * L * L - 2 * A * A * A) +
            A * A * pow(W, 4) * (A * A - L * L) - A * A * pow(Wb, 4) * (L * L - 1);
    double V = W * W * Wb * Wb * (L * L - A * A) / D;
    double S = sqrt(A * A / ((A - 1) * (A - 1) + 1 / V));
    double s = sqrt(V);
    double m = Wb * Wb * T * T;
    double k = 2 * Wb * T;
    double n[3], d[3];
    if (low) {
        n[0] = S * (s * (4 + m * A) + k);
        n[1] = 2 * S * s * (m * A - 4);
        n[2] = S * (s * (4 + m * A) - k);
    } else {
        n[0] = S * (s * (4 * A + m) + k);
        n[1] = 2 * S * s * (m - 4 * A);
        n[2] = S * (s * (4 * A + m) - k);
    }
    d[0] = s * (S * (m + 4) + k);
    d[1] = 2 * S * s * (m - 4);
    d[2] = s * (S * (m + 4) - k);
    return g > 0 ? divided(n, d) : divided(d, n);
}

BandCoefficients pass(double fs, double F, double gainValue, bool low) {
    // The bandwidth narrows as the gain value rises. At 44.1 kHz it is 7600 Hz for gain value 1
    // and 9100 Hz for gain value 0, so 0 gives the wider, more damped response.
    double B = (fs - 44100) * 0.1378684807 + 7600 - (gainValue - 1) * 1500;
    double f1 = F - B, f2 = F + B;
    // f1 and f2 sit symmetrically around F, so w0 is 2πF/fs and dw spans 2B.
    double w0 = 2 * pi * ((f1 + f2) / 2) / fs;
    double dw = 2 * pi * (f2 - f1) / fs;
    double alpha = sin(w0) * sinh(0.6931471805599453 * w0 * dw / (2 * sin(w0)));
    // Held at 4000 so the poles stay off the unit circle (reached only below 44.1 kHz).
    if (alpha > 4000) alpha = 4000;
    double c = cos(w0);
    double n[3], d[3] = {1 + alpha, -2 * c, 1 - alpha};
    if (low) {
        // The low-pass numerator sums to 2(1-c), the same as the denominator's sum, so the gain at
        // DC is exactly 1. Since n0 - n1 + n2 = 0, there is a zero at half the rate.
        n[0] = (1 - c) / 2;
        n[1] = 1 - c;
        n[2] = (1 - c) / 2;
    } else {
        // The high-pass numerator sums to zero, which blocks DC. At half the rate its value,
        // 2(1+c), equals the denominator's, so the gain there is 1.
        n[0] = (1 + c) / 2;
        n[1] = -(1 + c);
        n[2] = (1 + c) / 2;
    }
    return divided(n, d);
}

}  // namespace

// Uses the same snap and cut-by-inversion as the shelves. W2 is the lower edge, with F divided by
// sqrt(1 + 1/Q), where the design places the gain G = 0.95A.
BandCoefficients peak(double fs, double g, double F, double Q) {
    if (g >= -0.5 && g <= 0.5) return flat();
    double T = 1 / fs;
    double W1 = 2 * fs * tan(pi * F * T);
    double W2 = 2 * fs * tan(pi * F * T / sqrt(1 + 1 / Q));
    double A = pow(10, g / 20);
    if (g < 0) A = 1 / A;
    double G = 0.95 * A;
    double R = W1 * W2 * sqrt(A * A - G * G) / (sqrt(G * G - 1) * (W1 * W1 - W2 * W2));
    double K = 2 * W1 * T;
    double P = W1 * W1 * T * T + 4;
    double M = W1 * W1 * T * T - 4;
    double n[3] = {R * (K + P * R / A), 2 * M * R * R / A, R * (P * R / A - K)};
    double d[3] = {(K + P * R) * R / A, n[1], (P * R - K) * R / A};
    return g > 0 ? divided(n, d) : divided(d, n);
}

BandCoefficients lowShelf(double fs, double g, double F) { return shelf(fs, g, F, true); }
BandCoefficients highShelf(double fs, double g, double F) { return shelf(fs, g, F, false); }
BandCoefficients lowPass(double fs, double F, double gainValue) {
    return pass(fs, F, gainValue, true);
}
BandCoefficients highPass(double fs, double F, double gainValue) {
    return pass(fs, F, gainValue, false);
}

namespace {

// Non-finite input samples count as silence.
float silenced(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void Equaliser::process(const Band bands[eqBandCount], const float* const* inputs,
                        float* const* outputs, int32_t frames, bool accumulate) {
    const int32_t n = frames;
    // Step 1: bypass.
    if (bypassAll) {
        // Bypass copies or adds the input with non-finite samples taken as zero, and leaves the
        // memory and the offset as they were.
        for (int ch = 0; ch < 2; ++ch)
            for (int32_t i = 0; i < n; ++i)
                outputs[ch][i] =
                    accumulate ? outputs[ch][i] + silenced(inputs[ch][i]) : silenced(inputs[ch][i]);
        return;
    }
    // Step 2: the active bands, in order.
    int active[eqBandCount];
    int count = 0;
    // Pass types are active whenever they are enabled; peaks and shelves also need more than 0.5
    // dB either way. Inactive bands are never run, so their memory freezes.
    for (int b = 0; b < eqBandCount; ++b) {
        float g = gainDb(bands[b].gain);
        bool pass = bands[b].type == bandLowPass || bands[b].type == bandHighPass;
        if (bands[b].enable != 0.0f && (pass || g < -0.5f || g > 0.5f)) active[count++] = b;
    }
    // Step 3: working copies; near-zero coefficients take the offset's current value.
    float coef[eqBandCount][5];
    State work[eqBandCount][2];
    for (int b = 0; b < eqBandCount; ++b) {
        const BandCoefficients& c = bands[b].coefficients;
        float values[5] = {c.feedForward[0], c.feedForward[1], c.feedForward[2], c.feedBack[0],
                           c.feedBack[1]};
        for (int j = 0; j < 5; ++j) coef[b][j] = values[j];
        work[b][0] = state[b][0];
        work[b][1] = state[b][1];
    }
    // Only active bands are changed: any coefficient smaller in magnitude than the offset becomes
    // the offset with its current sign, so an exact 0 becomes 1e-10 or -1e-10.
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < 5; ++j)
            if (fabsf(coef[active[k]][j]) < fabsf(noiseOffset)) coef[active[k]][j] = noiseOffset;
    // Step 4: nothing active.
    if (count == 0) {
        // Same as bypass. The offset is not negated, because no frame passes through a filter.
        for (int ch = 0; ch < 2; ++ch)
            for (int32_t i = 0; i < n; ++i)
                outputs[ch][i] =
                    accumulate ? outputs[ch][i] + silenced(inputs[ch][i]) : silenced(inputs[ch][i]);
        return;
    }
    // Step 5: frame by frame.
    for (int32_t i = 0; i < n; ++i) {
        float x[2];
        // Both channels get the same offset, and then it is negated. Successive frames therefore
        // alternate, and the sign carries into the next block; an even frame count, such as 4096,
        // leaves it back at its starting sign.
        x[0] = silenced(inputs[0][i]) + noiseOffset;
        x[1] = silenced(inputs[1][i]) + noiseOffset;
        noiseOffset = -noiseOffset;
        for (int k = 0; k < count; ++k) {
            const float* c = coef[active[k]];
            // Each active band's output becomes the next active band's input, in band order.
            for (int ch = 0; ch < 2; ++ch) {
                State& s = work[active[k]][ch];
                // Direct form I. The feedback terms are subtracted, so feedBack holds the
                // denominator's own signs.
                float y = c[0] * x[ch] + c[1] * s.x1 + c[2] * s.x2 - c[3] * s.y1 - c[4] * s.y2;
                s.x2 = s.x1;
                s.x1 = x[ch];
                s.y2 = s.y1;
                s.y1 = y;
                x[ch] = y;
            }
        }
        for (int ch = 0; ch < 2; ++ch) outputs[ch][i] = accumulate ? outputs[ch][i] + x[ch] : x[ch];
    }
    // Step 6: band 4's decayed output memory.
    for (int ch = 0; ch < 2; ++ch) {
        State& s = work[eqBandCount - 1][ch];
        // Applies only to the last band, per channel: y1 within ±1e-15 clears both output
        // memories, while the input memory keeps the offset.
        if (s.y1 > -1e-15 && s.y1 < 1e-15) {
            s.y1 = 0;
            s.y2 = 0;
        }
    }
    // Recovery from non-finite samples: such memory is cleared at the block's end.
    for (int b = 0; b < eqBandCount; ++b)
        for (int ch = 0; ch < 2; ++ch) {
            State& s = work[b][ch];
            // Checks every band, active or not. A single non-finite value clears all four memory
            // values of that band and channel, so the next block starts finite.
            if (!std::isfinite(s.x1) || !std::isfinite(s.x2) || !std::isfinite(s.y1) ||
                !std::isfinite(s.y2))
                s = State{0, 0, 0, 0};
        }
    // Step 7: keep the working memory.
    for (int b = 0; b < eqBandCount; ++b) {
        // Memory is written back only after the whole block.
        state[b][0] = work[b][0];
        state[b][1] = work[b][1];
    }
}

}  // namespace reference
