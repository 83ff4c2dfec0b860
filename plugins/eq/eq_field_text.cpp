#include "eq_field_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "eq_band_model.h"

namespace {

// "%f" reading with 0 for anything that is not a number; a non-finite number limits
// to the end it points at, NaN counts as unreadable.
float readNumber(const char* text) {
    float x = 0.0f;
    if (!text || std::sscanf(text, "%f", &x) != 1 || std::isnan(x)) return 0.0f;
    return x;
}

float limit(float x, float low, float high) { return x < low ? low : (x > high ? high : x); }

// The fields show a third of the quality factor (0.1 to 12); reading multiplies by three,
// showing by the float nearest a third, as they always have.
constexpr float factorPerShownQuality = 3.0f;
constexpr float shownQualityPerFactor = 0.33333334f;

}  // namespace

void gainFieldText(float v, char* out) { std::sprintf(out, "%.1f", gainDb(v)); }

void frequencyFieldText(float v, char* out) {
    // Half up to whole hertz; the range keeps the conversion in bounds.
    const double hz = limit(v, 0.0f, 1.0f) * 19980.0f + 20.5f;
    std::sprintf(out, "%d Hz", static_cast<int>(hz));
}

void qualityFieldText(int32_t band, float v, char* out) {
    float x = qualityFactor(v);
    if (const char* kind = outerBandKindText(band, x)) {
        std::strcpy(out, kind);
        return;
    }
    const bool inner = band > 0 && band < eqBandCount - 1;
    if (inner && x < shelfQualityLimit) x = shelfQualityLimit;
    std::sprintf(out, "%.1f", x * shownQualityPerFactor);
}

float readGainText(const char* text) {
    return valueOfGainDb(limit(readNumber(text), -24.0f, 24.0f));
}

float readFrequencyText(const char* text) {
    return valueOfBandHz(limit(readNumber(text), 20.0f, 20000.0f));
}

float readQualityText(const char* text) {
    float x;
    if (text && (!std::strcmp(text, "Low S.") || !std::strcmp(text, "High S."))) {
        x = 0.0f;
    } else if (text && (!std::strcmp(text, "Low P.") || !std::strcmp(text, "High P."))) {
        x = 36.0f;
    } else {
        x = readNumber(text);
    }
    float q = factorPerShownQuality * x;
    if (q < 0.0f) return 0.0f;
    if (q > passQualityLimit) q = qualityFactor(1.0f);
    return valueOfQualityFactor(q);
}

void formatGainField(const char* in, char* out) {
    std::sprintf(out, "%.1f", limit(readNumber(in), -24.0f, 24.0f));
}

void formatFrequencyField(const char* in, char* out) {
    std::sprintf(out, "%d Hz", static_cast<int>(limit(readNumber(in), 20.0f, 20000.0f) + 0.5f));
}

void formatMiddleQualityField(const char* in, char* out) {
    qualityFieldText(1, readQualityText(in), out);
}
void formatLowQualityField(const char* in, char* out) {
    qualityFieldText(0, readQualityText(in), out);
}
void formatHighQualityField(const char* in, char* out) {
    qualityFieldText(eqBandCount - 1, readQualityText(in), out);
}
