// The band model's vocabulary: the filter kinds, how a parameter index names a band and
// one of its fields, the mappings from normalised parameter values to physical units
// (each beside its inverse), and the rule by which a quality value picks the kind of the
// outer bands. Shared by the engine, the parameter texts, the editor and the LV2 ports.
#pragma once

#include <cstdint>

constexpr int eqBandCount = 4;

// The four parameters of a band, in the order their indexes run within the band.
enum EqBandField : int32_t {
    bandFieldGain = 0,
    bandFieldFrequency = 1,
    bandFieldQuality = 2,
    bandFieldSwitch = 3,
};
constexpr int32_t eqBandFieldCount = 4;
// Band parameters come first, band by band; the global ones follow them.
constexpr int32_t eqBandParamCount = eqBandCount * eqBandFieldCount;

// The parameter index of a band's field (band 0..3 stands for bands 1..4).
constexpr int32_t eqParamIndex(int32_t band, EqBandField field) {
    return eqBandFieldCount * band + field;
}
// The band and the field a band parameter index (0..15) addresses.
constexpr int32_t paramBand(int32_t index) { return index / eqBandFieldCount; }
constexpr EqBandField paramField(int32_t index) {
    return static_cast<EqBandField>(index % eqBandFieldCount);
}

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
// The value of a gain in decibels (not limited; the snap has no inverse).
inline float valueOfGainDb(float db) { return (db + 24.0f) / 48.0f; }

// 20 Hz to 20 kHz, linear.
inline float bandHz(float v) { return 20.0f + 19980.0f * v; }
inline float valueOfBandHz(float hz) { return (hz - 20.0f) / 19980.0f; }
// The same pair in double, for the graph, whose columns are frequencies in double.
inline double bandHzDouble(double v) { return 20.0 + 19980.0 * v; }
inline double valueOfBandHzDouble(double hz) { return (hz - 20.0) / 19980.0; }

// 0 to 36.
inline float qualityFactor(float v) { return 36.0f * v; }
inline float valueOfQualityFactor(float factor) { return factor / 36.0f; }
// The factor unrounded, in double: what the type rule compares, so the thresholds fall
// exactly where the stored float values put them.
inline double exactQualityFactor(float v) { return 36.0 * static_cast<double>(v); }

// The kind a quality value gives band `band` (0..3). Only the outer bands change kind.
inline EqBandType bandTypeFor(int band, float quality) {
    const double q36 = exactQualityFactor(quality);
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
    if (inner && exactQualityFactor(quality) < shelfQualityLimit) return innerBandQualityFloor;
    return quality;
}

// The word an outer band shows for its quality factor x (rounded to a float): band 1
// "Low S." or "High P.", band 4 "High S." or "Low P."; null where the number is shown.
// The words take x > 35.67 while the type switches at x >= 35.67, so at exactly 35.67 a
// pass band still shows its number, as the display always has.
inline const char* outerBandKindText(int band, float x) {
    const bool low = band == 0;
    const bool high = band == eqBandCount - 1;
    if (!low && !high) return nullptr;
    if (x < shelfQualityLimit) return low ? "Low S." : "High S.";
    if (x > passQualityLimit) return low ? "High P." : "Low P.";
    return nullptr;
}
