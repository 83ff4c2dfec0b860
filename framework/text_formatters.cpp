// The effect's display-text formatters. Every text is at most 8 characters plus a NUL,
// so hosts with the classic 8-character display fields show it whole.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effect.h"

namespace {

void writeText(char* text, const char* value) { std::strcpy(text, value); }

}  // namespace

void Effect::dbToText(float factor, char* text) {
    if (factor <= 0.0f) {
        writeText(text, form().minusInfinityText);
        return;
    }
    floatToText(static_cast<float>(20.0L * std::log10(static_cast<long double>(factor))), text);
}

void Effect::samplesToHzText(float samples, char* text) {
    float rate = getSampleRate();
    floatToText(samples != 0.0f ? rate / samples : 0.0f, text);
}

void Effect::samplesToMsText(float samples, char* text) {
    floatToText(samples * 1000.0f / getSampleRate(), text);
}

void Effect::intToText(int32_t value, char* text) {
    if (value >= 100000000) {
        writeText(text, form().overflowText);
        return;
    }
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "%7d", static_cast<int>(value));
    formatted[8] = 0;
    writeText(text, formatted);
}

// Eight places: sign, integer digits, the point, then truncated decimals for whatever
// room is left. Decimals are never rounded, so 0.1f shows as 0.100000 and 99.9f as
// 99.90000 rather than a carried-over digit.
void Effect::floatToText(float input, char* text) {
    double v = input;
    bool negative = v < 0.0;
    if (negative) v = -v;
    // NaN fails every comparison; show it like a value out of range instead of digits
    // made from an undefined conversion.
    if (!(negative ? v <= 9999999.0 : v <= 99999999.0)) {
        writeText(text, form().overflowText);
        return;
    }

    char digits[16];
    int first = sizeof digits - 1;  // digits are built right to left, ending before `first`
    double d = std::floor(v);
    int places = negative ? 3 : 2;
    digits[--first] = static_cast<char>('0' + static_cast<int>(std::fmod(d, 10.0)));
    int integerDigits = 1;
    for (;;) {
        d = d * 0.1;
        if (d < 1.0 || places == 8) break;
        digits[--first] = static_cast<char>('0' + static_cast<int>(std::fmod(d, 10.0)));
        ++places;
        ++integerDigits;
    }

    char* out = text;
    if (negative) *out++ = '-';
    // An integer part that fills all eight places with its sign has no room for the
    // point; the digit loop above would drop its leading digit, so show it whole instead.
    if (d >= 1.0) {
        std::snprintf(out, 10, "%.0f", std::floor(v));
        return;
    }
    std::memcpy(out, digits + first, integerDigits);
    out += integerDigits;
    *out++ = '.';
    int decimals = 8 - places;
    if (decimals > 0) {
        double f = std::fmod(v, 1.0) * std::pow(10.0, decimals);
        for (int i = decimals - 1; i >= 0; --i) {
            if (f > 0.0) {
                out[i] = static_cast<char>('0' + static_cast<int>(std::fmod(f, 10.0)));
                f = f * 0.1;
            } else {
                out[i] = '0';
            }
        }
        out += decimals;
    }
    *out = 0;
}
