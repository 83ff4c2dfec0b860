// The band model's vocabulary: the filter kinds, the mappings from normalised parameter
// values to physical units, and the rule by which a quality value picks the kind of the
// outer bands. Shared by the engine, the parameter texts and (later) the editor.
#pragma once

#include <cstdint>

constexpr int eqBandCount = 4;

enum EqBandType : int32_t {
    bandPeak = 0,
    bandLowPass = 1,
    bandHighPass = 2,
    bandLowShelf = 3,
    bandHighShelf = 4,
};

// Quality thresholds of the type rule, held as 32-bit floats like the stored values.
constexpr float shelfQualityLimit = 0.33f;
constexpr float passQualityLimit = 35.67f;
// The smallest value whose 36-fold is not below 0.33: the floor of the inner bands.
constexpr float innerBandQualityFloor = 0.009166667f;

// Gain in decibels, -24..+24, with everything within about 0.5 dB of the centre snapped
// to exactly 0 so a knob near the middle is truly flat.
inline float gainDb(float v) {
    if (v >= 0.489583f && v < 0.510416f) return 0.0f;
    return (v - 0.5f) * 48.0f;
}

// 20 Hz to 20 kHz, linear.
inline float bandHz(float v) { return 20.0f + 19980.0f * v; }

// 0 to 36.
inline float qualityFactor(float v) { return 36.0f * v; }

// The kind a quality value gives band `band` (0..3). Only the outer bands change kind.
// The product is compared unrounded, so the thresholds fall exactly where the stored
// float values put them.
inline EqBandType bandTypeFor(int band, float quality) {
    double q36 = 36.0 * static_cast<double>(quality);
    if (band == 0) {
        if (q36 < shelfQualityLimit) return bandLowShelf;
        if (q36 >= passQualityLimit) return bandHighPass;
    } else if (band == eqBandCount - 1) {
        if (q36 < shelfQualityLimit) return bandHighShelf;
        if (q36 >= passQualityLimit) return bandLowPass;
    }
    return bandPeak;
}

// The value an inner band stores for a quality value: never below the 0.33 floor.
inline float storedQuality(int band, float quality) {
    bool inner = band > 0 && band < eqBandCount - 1;
    if (inner && 36.0 * static_cast<double>(quality) < shelfQualityLimit)
        return innerBandQualityFloor;
    return quality;
}
