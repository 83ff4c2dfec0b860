/*
 * Holds four filter bands and a global bypass for two inputs and two outputs. setParam is the path
 * for every change: it clamps the value, stores it in the band fields and the current program,
 * redesigns the band and tells the editor. designBand turns the normalised values into a section
 * and publishes it to filters, which processes the audio and from which bandCoefficients reads
 * back. selectProgram replays programs through setParam, and the text functions convert stored
 * values to and from display units.
 */
#include "eq_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor.h"

namespace {

bool isPassType(EqBandType t) { return t == bandLowPass || t == bandHighPass; }

// By EqBandField.
const char* const bandFieldNames[eqBandFieldCount] = {"%d Gain", "%d Freq", "%d Quality",
                                                      "%d Enable"};
const char* const bandFieldUnits[eqBandFieldCount] = {"dB", "Hz", "factor", ""};

}  // namespace

// Starts every band as a switched-off peak, then replaces those values with program 0 through
// selectProgram.
EqEffect::EqEffect(HostService host, EditorFactory<EqEffect> makeEditor)
    : ExtendedEffect(corvaleForm, host, eqProgramCount, eqParamCount),
      bypassAll(0),
      lowPassDesign(BiquadDesign::lowPassKind),
      highPassDesign(BiquadDesign::highPassKind) {
    setPluginId(fourCharCode("TeE2"));
    setInputCount(2);
    setOutputCount(2);
    setFlagBit3(true);
    setCanReplace(true);

    for (int b = 0; b < eqBandCount; ++b) {
        bandGain[b] = 0.5f;
        bandFreq[b] = 0.5f;
        bandQuality[b] = 0.1f;
        bandEnable[b] = 0.0f;
        bandType[b] = bandPeak;
        designBand(b);
    }
    for (EqProgram& p : programs) p = factoryProgram();
    selectProgram(0);
    // Nothing reads these first designs; they only give the designers defined contents.
    lowPassDesign.designFromEdges(1000.0, 2000.0, 44100.0);
    highPassDesign.designFromEdges(1000.0, 2000.0, 44100.0);
    // The editor attaches itself and raises flagHasEditor; the base deletes it with us.
    if (makeEditor) makeEditor(this);
}

// Builds band b's section from its stored values at the current rate. A rate rejected by
// isDesignableRate leaves the section passing through. Peaks and shelves are capped at
// highestPeakShelfFrequency, and low shelves and pass bands are floored at 50 Hz.
void EqEffect::designBand(int32_t b) {
    if (b < 0 || b >= eqBandCount) return;
    const double fs = sampleRate;
    const EqBandType type = bandType[b];
    const float g = gainDb(bandGain[b]);
    BandCoefficients c = passThroughSection;
    // At rates where 20 kHz reaches half the rate, tangent pre-warping would put the
    // section past Nyquist: peaks and shelves stay below it.
    const double top = highestPeakShelfFrequency(fs);
    if (isDesignableRate(fs)) {
        switch (type) {
            case bandPeak: {
                float q = qualityFactor(bandQuality[b]);
                // A peak is never designed with a factor below 0.33, the same floor the inner
                // bands store.
                if (q < 0.33f) q = 0.33f;
                c = designPeak(fs, g, std::min<double>(bandHz(bandFreq[b]), top), q);
                break;
            }
            case bandLowShelf: {
                const double f = std::max<double>(bandHz(bandFreq[b]), 50.0);
                c = designShelf(fs, g, std::min(f, top), lowShelfKind);
                break;
            }
            case bandHighShelf:
                c = designShelf(fs, g, std::min<double>(bandHz(bandFreq[b]), top), highShelfKind);
                break;
            case bandLowPass:
            case bandHighPass: {
                // A copy of the owned designer: the editor and the host may design bands on
                // two threads at once, and a shared designer would mix their results.
                BiquadDesign design = type == bandLowPass ? lowPassDesign : highPassDesign;
                double f = std::max<double>(bandHz(bandFreq[b]), 50.0);
                // A low-pass corner stops at 12 kHz, and any pass corner stops at
                // highestPassFrequency for the rate.
                if (type == bandLowPass) f = std::min(f, 12000.0);
                f = std::min(f, highestPassFrequency(fs));
                // The design edges sit halfWidth either side of f. The rate term is 0 at 44100 Hz,
                // so there a gain value of 0.5 gives 7600 + 750 = 8350 Hz and a gain value of 1
                // gives 7600 Hz.
                const double halfWidth = (fs - 44100.0) * 0.1378684807 + 7600.0 -
                                         (static_cast<double>(bandGain[b]) - 1.0) * 1500.0;
                design.designFromEdges(f - halfWidth, f + halfWidth, fs);
                c = design.coefficients();
                break;
            }
        }
    }
    // Peaks and shelves within 0.5 dB of flat count as inactive, and gainDb already snaps values
    // near the centre to 0. A pass band counts whenever it is switched on.
    const bool active = bandEnable[b] != 0.0f && (isPassType(type) || g < -0.5f || g > 0.5f);
    // Published together with its active flag; bandCoefficients reads the same published design
    // back.
    filters.publishDesign(b, BandDesign{c, active});
}

// These are the coefficients last published for the band, which the editor multiplies into its
// curve.
BandCoefficients EqEffect::bandCoefficients(int32_t band) const {
    return filters.design(band).coefficients;
}

double EqEffect::bandMagnitude(int32_t band, double frequency) const {
    return magnitudeResponse(bandCoefficients(band), frequency, sampleRate);
}

// Answers the stored values, which are clamped and floored, rather than the last value passed in.
// The switch field is the default case.
float EqEffect::currentValue(int32_t index) const {
    if (index == eqBypassParam) return bypassAll.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
    const int b = paramBand(index);
    switch (paramField(index)) {
        case bandFieldGain: return bandGain[b];
        case bandFieldFrequency: return bandFreq[b];
        case bandFieldQuality: return bandQuality[b];
        default: return bandEnable[b];
    }
}

void EqEffect::notifyEditor(int32_t index, float value) {
    if (editor) editor->paramChanged(index, value);
}

void EqEffect::setParam(int32_t index, float value) {
    // Indexes outside the parameters change nothing, but they are still passed to the editor.
    if (index < 0 || index > eqBypassParam) {
        notifyEditor(index, value);
        return;
    }
    // A non-finite value would make a section unstable for good: keep what is there.
    if (!std::isfinite(value)) value = currentValue(index);
    // v is the clamped value that gets stored, while the editor is told value as passed in.
    const float v = std::min(std::max(value, 0.0f), 1.0f);

    if (index == eqBypassParam) {
        // The bypass is on above 0.5 and is not stored in the programs.
        bypassAll.store(v > 0.5f ? 1 : 0, std::memory_order_relaxed);
        notifyEditor(index, value);
        return;
    }
    const int b = paramBand(index);
    EqProgram& p = programs[currentProgramIndex];
    switch (paramField(index)) {
        case bandFieldGain:
            bandGain[b] = v;
            p.gain[b] = v;
            break;
        case bandFieldFrequency:
            bandFreq[b] = v;
            p.freq[b] = v;
            break;
        case bandFieldQuality: {
            // The kind comes from the value before the inner floor is applied. Only the outer
            // bands change kind, so the floor cannot affect it.
            bandType[b] = bandTypeFor(b, v);
            const float q = storedQuality(b, v);
            bandQuality[b] = q;
            p.quality[b] = q;
            break;
        }
        default: {
            // The switch is on above 0.5; 0.5 itself is off.
            const float on = v > 0.5f ? 1.0f : 0.0f;
            bandEnable[b] = on;
            p.enable[b] = on;
            break;
        }
    }
    // Every band field triggers a redesign, because gain also sets a pass band's width and quality
    // sets the kind.
    designBand(b);
    notifyEditor(index, value);
}

float EqEffect::getParam(int32_t index) {
    if (index < 0 || index > eqBypassParam) return 0.0f;
    return currentValue(index);
}

// The two process paths differ only in the flag passed to filters.process. The bypass is read once
// per block.
void EqEffect::processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) {
    filters.process(inputs, outputs, sampleFrames, true,
                    bypassAll.load(std::memory_order_relaxed) != 0);
}

void EqEffect::processReplace(float** inputs, float** outputs, int32_t sampleFrames) {
    filters.process(inputs, outputs, sampleFrames, false,
                    bypassAll.load(std::memory_order_relaxed) != 0);
}

// Clears the filters' running state.
void EqEffect::onSuspend() { filters.clearState(); }

void EqEffect::onSampleRate(float rate) {
    const float before = sampleRate;
    ExtendedEffect::onSampleRate(rate);
    // The base stores the new rate, and the bands are redesigned only when the rate actually
    // changed.
    if (sampleRate == before) return;
    for (int b = 0; b < eqBandCount; ++b) designBand(b);
}

void EqEffect::selectProgram(int32_t program) {
    if (program < 0 || program >= eqProgramCount) return;
    currentProgramIndex = program;
    // Copy first: each setParam writes through into this same program.
    const EqProgram p = programs[program];
    // Each setParam redesigns its band and notifies the editor, so a program change shows in an
    // open editor like any other change.
    for (int b = 0; b < eqBandCount; ++b) {
        setParam(eqParamIndex(b, bandFieldQuality), p.quality[b]);
        setParam(eqParamIndex(b, bandFieldGain), p.gain[b]);
        setParam(eqParamIndex(b, bandFieldFrequency), p.freq[b]);
        setParam(eqParamIndex(b, bandFieldSwitch), p.enable[b]);
    }
    // The bypass is not part of a program. It is sent again at its own value so the editor hears
    // of it too.
    setParam(eqBypassParam, bypassAll.load(std::memory_order_relaxed) ? 1.0f : 0.0f);
}

void EqEffect::renameProgram(char* text) {
    // A null name is ignored.
    if (text) programs[currentProgramIndex].name.set(text);
}

namespace {

// The words paramText shows read back as the values that show them, so a host that
// types a displayed text back gets the same setting ("High P." stays a high-pass, "On"
// stays on) instead of the 0 an unreadable number gives.
bool readDisplayWord(EqBandField field, const char* text, float& x) {
    while (*text == ' ') ++text;
    if (field == bandFieldQuality) {
        // Shelf words read as factor 0 and pass words as 36, on either outer band, and the band
        // decides which kind results. For example, "Low S." typed on band 4 gives a high shelf.
        if (!std::strcmp(text, "Low S.") || !std::strcmp(text, "High S.")) return x = 0.0f, true;
        if (!std::strcmp(text, "High P.") || !std::strcmp(text, "Low P.")) return x = 36.0f, true;
    } else if (field == bandFieldSwitch) {
        if (!std::strcmp(text, "On")) return x = 1.0f, true;
        if (!std::strcmp(text, "Off")) return x = 0.0f, true;
    }
    return false;
}

}  // namespace

void EqEffect::programName(char* text) {
    if (!text) return;
    // The name is written with its program number, counting from 1.
    programs[currentProgramIndex].name.writeNumbered(currentProgramIndex + 1, text);
}

// The first argument is not used.
bool EqEffect::programNameAt(int32_t, int32_t program, char* text) {
    if (program < 0 || program >= eqProgramCount || !text) return false;
    programs[program].name.writeNumbered(program + 1, text);
    return true;
}

void EqEffect::paramName(int32_t index, char* text) {
    if (!text || index < 0 || index > eqBypassParam) return;
    // For example, index 5 is band 2's frequency and is named "2 Freq".
    if (index == eqBypassParam)
        std::strcpy(text, "Bypass All");
    else
        std::sprintf(text, bandFieldNames[paramField(index)],
                     static_cast<int>(paramBand(index) + 1));
}

void EqEffect::paramUnit(int32_t index, char* text) {
    if (!text || index < 0 || index > eqBypassParam) return;
    std::strcpy(text, index == eqBypassParam ? "" : bandFieldUnits[paramField(index)]);
}

void EqEffect::paramText(int32_t index, char* text) {
    if (!text || index < 0 || index > eqBypassParam) return;
    if (index == eqBypassParam) {
        std::strcpy(text, bypassAll.load(std::memory_order_relaxed) ? "On" : "Off");
        return;
    }
    const int b = paramBand(index);
    switch (paramField(index)) {
        // For example, a gain value of 0.75 shows as "12.0" and a frequency value of 0.5 as
        // "10010".
        case bandFieldGain: std::sprintf(text, "%.1f", gainDb(bandGain[b])); break;
        case bandFieldFrequency: std::sprintf(text, "%.0f", bandHz(bandFreq[b])); break;
        case bandFieldQuality: {
            const float x = qualityFactor(bandQuality[b]);
            if (const char* kind = outerBandKindText(b, x))
                std::strcpy(text, kind);
            else
                std::sprintf(text, "%.1f", x);
            break;
        }
        default: std::strcpy(text, bandEnable[b] == 0.0f ? "Off" : "On"); break;
    }
}

bool EqEffect::paramFromText(int32_t index, char* text) {
    // The bypass and any index past it cannot be set from text. A null text is accepted and
    // changes nothing.
    if (index < 0 || index >= eqBypassParam) return false;
    if (!text) return true;
    float x = 0.0f;
    const EqBandField field = paramField(index);
    // Unreadable text counts as 0 in display units: 0 dB for gain, 20 Hz for frequency once
    // clamped, and factor 0 for quality.
    if (!readDisplayWord(field, text, x) && std::sscanf(text, "%f", &x) != 1) x = 0.0f;
    float v;
    switch (field) {
        case bandFieldGain: v = valueOfGainDb(x); break;
        case bandFieldFrequency: v = valueOfBandHz(x); break;
        case bandFieldQuality: v = valueOfQualityFactor(x); break;
        default: v = x > 0.5f ? 1.0f : 0.0f; break;
    }
    // Infinities go to the nearer end of the range. A NaN, such as one read from the text "nan",
    // is passed on, and setParam then keeps the current value.
    if (std::isfinite(v))
        v = std::min(std::max(v, 0.0f), 1.0f);
    else if (!std::isnan(v))
        v = v > 0.0f ? 1.0f : 0.0f;
    setParam(index, v);
    return true;
}

int32_t EqEffect::ext35() { return 1; }

// Keys are wanted only while an editor exists and reports the focus.
bool EqEffect::keysWanted() { return editor && editor->hasKeyFocus(); }
