// The echo's texts: parameter names and units, display texts, text entry and its own
// number formatter.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "echo_effect.h"
#include "echo_param_table.h"

namespace {

constexpr int32_t displayPlaces = 8;

// Parameters that belong to line 2 alone and show "LINKED" while the lines are one.
bool isLine2Param(int32_t index) {
    return index == paramDelay2 || index == paramFeedback2 || index == paramBalance2 ||
           index == paramVolumeRight;
}

// A delay typed in milliseconds as a fraction of its line, at the nearest whole sample:
// the plain quotient of a displayed delay can fall a hair short of its sample and would
// then be truncated to the one before, so a delay's own text typed back would move it.
double nearestSample(double samples, int32_t length) { return std::round(samples) / length; }

// The delay a line of `length` is heard at with a delay of `samples`: the read comes
// before the write, so a read position on the write position finds the sample written one
// whole line earlier.
float heardDelay(int32_t samples, int32_t length) {
    return static_cast<float>(samples == 0 ? length : samples);
}

}  // namespace

void EchoEffect::paramName(int32_t index, char* text) {
    if (const char* name = echoParamName(index); name && text) std::strcpy(text, name);
}

void EchoEffect::paramUnit(int32_t index, char* text) {
    if (const char* unit = echoParamUnit(index); unit && text) std::strcpy(text, unit);
}

void EchoEffect::paramText(int32_t index, char* text) {
    if (!text || index < 0 || index >= echoParamCount) return;
    const bool linked = params.linked();
    if (linked && isLine2Param(index)) {
        std::strcpy(text, "LINKED");
        return;
    }
    switch (index) {
        // The delays show what is heard, so their texts typed back sound the same: a delay
        // of 0 shows the whole line, and the linked line its own count of samples.
        case paramDelay1:
            if (linked)
                samplesToMsText(heardDelay(params.linkedDelaySamples(), engine.linkedLength()),
                                text);
            else
                samplesToMsText(heardDelay(params.delay1Samples(), engine.lineLength()), text);
            break;
        case paramLink: std::strcpy(text, linked ? "LINKED" : "OFF"); break;
        case paramDelay2:
            samplesToMsText(heardDelay(params.delay2Samples(), engine.lineLength()), text);
            break;
        case paramFeedback1:
        case paramFeedback2:
        case paramBalance2: floatToText(params.load(index), text); break;
        case paramVolumeLeft:
        case paramVolumeRight: dbToText(params.load(index), text); break;
    }
}

// The number is read as "%f" would read it. A text without a number, and a NaN, change
// nothing.
bool EchoEffect::paramFromText(int32_t index, char* text) {
    if (index < 0 || index >= echoParamCount || index == paramLink) return false;
    if (!text) return true;
    const bool linked = params.linked();
    if (linked && isLine2Param(index)) return true;

    char* end = text;
    double t = std::strtof(text, &end);
    if (end == text || std::isnan(t)) return true;

    const double value = echoValueFromEntry(index, t, linked, getSampleRate(), engine.lineLength());
    if (!std::isnan(value)) setParam(index, static_cast<float>(value));
    return true;
}

double echoValueFromEntry(int32_t index, double number, bool linked, double rate,
                          int32_t lineLength) {
    double value;
    switch (index) {
        case paramDelay1:
            value = nearestSample(rate * number / 1000.0, linked ? 2 * lineLength : lineLength);
            break;
        case paramDelay2: value = nearestSample(rate * number / 1000.0, lineLength); break;
        case paramVolumeLeft:
        case paramVolumeRight: value = std::exp(std::log(10.0) * number * 0.05); break;
        default: value = number; break;
    }
    // A sample rate the host set to nonsense gives no number either.
    if (std::isnan(value)) return value;
    if (value < 0.0) value = 0.0;
    if (value > 1.0) value = 1.0;
    return value;
}

// Display fields hold 8 places; the "%.4f" of a value like -120 dB is one longer, so the
// text is cut after 8 places, and a number whose integer part alone does not fit shows
// the overflow text rather than wrong digits.
void EchoEffect::floatToText(float value, char* text) {
    if (!std::isfinite(value)) {
        std::strcpy(text, form().overflowText);
        return;
    }
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, value >= 1000.0f ? "%.3f" : "%.4f",
                  static_cast<double>(value));
    const char* point = std::strchr(formatted, '.');
    if (!point || point - formatted > displayPlaces) {
        std::strcpy(text, form().overflowText);
        return;
    }
    formatted[displayPlaces] = 0;
    std::strcpy(text, formatted);
}
