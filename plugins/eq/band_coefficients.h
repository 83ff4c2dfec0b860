// One band's normalised biquad: the coefficients the audio runs on and the editor draws
// its response curve from, so the picture always shows what is heard.
#pragma once

struct BandCoefficients {
    float feedForward[3];  // b0, b1, b2
    float feedBack[2];     // a1, a2 (a0 is 1)
};

// A section that passes its input unchanged.
constexpr BandCoefficients passThroughSection{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f}};

// |H| of the section at `frequency` hertz, in double precision from the stored floats.
// Answers +infinity where the denominator vanishes. [any-thread]
double magnitudeResponse(const BandCoefficients& c, double frequency, double sampleRate);
