// Corvale: a stereo four-band parametric equaliser. Bands 2 and 3 are peaks; band 1 can
// also be a low shelf or a high-pass and band 4 a high shelf or a low-pass, chosen by the
// ends of their quality range. 17 parameters (four per band and a global bypass) and 16
// programs that are live records of the settings.
#pragma once

#include <atomic>
#include <cstdint>

#include "band_coefficients.h"
#include "biquad_design.h"
#include "editor_factory.h"
#include "eq_band_model.h"
#include "eq_filter_bank.h"
#include "eq_program.h"
#include "extended_effect.h"

// The band parameters (eqParamIndex), then "Bypass All".
constexpr int32_t eqBypassParam = eqBandParamCount;
constexpr int32_t eqParamCount = eqBypassParam + 1;

class EqEffect : public ExtendedEffect {
   public:
    // Every band off, program 0 selected; then the editor is built with makeEditor when
    // one is given (the Windows module gives it). [ui-thread]
    explicit EqEffect(HostService host, EditorFactory<EqEffect> makeEditor = nullptr);

    // Stores a value into the band and the current program and redesigns the band; the
    // audio picks the new design up whole at its next block. A non-finite value counts as
    // the parameter's current value; others are limited to 0..1. [any-thread]
    void setParam(int32_t index, float value) override;
    float getParam(int32_t index) override;  // [any-thread]
    void processAccumulate(float** inputs, float** outputs,
                           int32_t sampleFrames) override;  // [audio-thread]
    void processReplace(float** inputs, float** outputs,
                        int32_t sampleFrames) override;  // [audio-thread]
    // Clears the filter memory. [ui-thread]
    void onSuspend() override;
    // Takes a usable rate and designs every band again at it, so settings restored before
    // the host set its rate sound where they say; a refused rate changes nothing. The
    // designs reach the audio the way a parameter change does. [ui-thread]
    void onSampleRate(float rate) override;

    // Makes `program` current and sets every band from it; the bypass stays. [ui-thread]
    void selectProgram(int32_t program) override;
    void renameProgram(char* text) override;  // [ui-thread]
    // "Init" names show their number: "Init 1" to "Init 16". [ui-thread]
    void programName(char* text) override;
    bool programNameAt(int32_t category, int32_t program, char* text) override;  // [ui-thread]
    void paramName(int32_t index, char* text) override;                          // [ui-thread]
    void paramUnit(int32_t index, char* text) override;                          // [ui-thread]
    void paramText(int32_t index, char* text) override;                          // [ui-thread]
    // Typed entry in the parameter's unit (dB, Hz, factor, on above 0.5). [ui-thread]
    bool paramFromText(int32_t index, char* text) override;
    int32_t ext35() override;  // [any-thread]
    // Whether the editor wants the host's keys: only with an open editor whose frame has
    // a focused view (a text field being edited, a knob after a drag). [ui-thread]
    bool keysWanted() override;

    // Designs band `band` from its fields at the current sample rate and hands the
    // result to the audio. An index outside 0..3 does nothing. [any-thread]
    void designBand(int32_t band);
    // The coefficients the audio of band `band` runs on. [any-thread]
    BandCoefficients bandCoefficients(int32_t band) const;
    // |H| of band `band` alone at `frequency` hertz and the current sample rate. [any-thread]
    double bandMagnitude(int32_t band, double frequency) const;
    // The filter bank, for tests and the editor's read-outs.
    const EqFilterBank& filterBank() const { return filters; }

    // The band model; only setParam writes it after construction.
    float bandGain[eqBandCount];
    float bandFreq[eqBandCount];
    float bandQuality[eqBandCount];
    float bandEnable[eqBandCount];
    EqBandType bandType[eqBandCount];
    std::atomic<uint8_t> bypassAll;

    EqProgram programs[eqProgramCount];

   private:
    // The stored value a parameter has now (for replacing non-finite input).
    float currentValue(int32_t index) const;
    void notifyEditor(int32_t index, float value);

    BiquadDesign lowPassDesign;
    BiquadDesign highPassDesign;
    EqFilterBank filters;
};
