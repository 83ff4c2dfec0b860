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

}  // namespace

void gainFieldText(float v, char* out) { std::sprintf(out, "%.1f", gainDb(v)); }

void frequencyFieldText(float v, char* out) {
    // Half up to whole hertz; the range keeps the conversion in bounds.
    const double hz = limit(v, 0.0f, 1.0f) * 19980.0f + 20.5f;
    std::sprintf(out, "%d Hz", static_cast<int>(hz));
}

void qualityFieldText(int32_t band, float v, char* out) {
    float x = 36.0f * v;
    const bool low = band == 0;
    const bool high = band == eqBandCount - 1;
    if (low || high) {
        if (x < shelfQualityLimit) {
            std::strcpy(out, low ? "Low S." : "High S.");
            return;
        }
        if (x > passQualityLimit) {
            std::strcpy(out, low ? "High P." : "Low P.");
            return;
        }
    } else if (x < shelfQualityLimit) {
        x = shelfQualityLimit;
    }
    std::sprintf(out, "%.1f", x * 0.33333334f);
}

float readGainText(const char* text) {
    return (limit(readNumber(text), -24.0f, 24.0f) + 24.0f) / 48.0f;
}

float readFrequencyText(const char* text) {
    return (limit(readNumber(text), 20.0f, 20000.0f) - 20.0f) / 19980.0f;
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
    float q = 3.0f * x;
    if (q < 0.0f) return 0.0f;
    if (q > passQualityLimit) q = 36.0f;
    return q / 36.0f;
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
