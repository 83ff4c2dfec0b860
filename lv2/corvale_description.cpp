// Corvale as an LV2 plug-in: seventeen control ports in the order of the Windows
// module's parameters. Gains, frequencies and qualities are in the units its typed entry
// reads (dB, Hz, factor); the bypass becomes the LV2 enable port.
#include <algorithm>
#include <cmath>

#include "effect_factory.h"
#include "eq_effect.h"
#include "plugin_description.h"

namespace {

// Typed entry's last step: a finite value is limited to 0..1, an infinite one goes to
// the end it points at, and NaN stays NaN (the effect then keeps the value it has).
float limitedLikeTypedEntry(float v) {
    if (std::isfinite(v)) return std::min(std::max(v, 0.0f), 1.0f);
    if (std::isnan(v)) return v;
    return v > 0.0f ? 1.0f : 0.0f;
}

// The same single-precision arithmetic as EqEffect::paramFromText.
float gainFromDb(float db, const PortContext&) { return limitedLikeTypedEntry(valueOfGainDb(db)); }
float freqFromHz(float hz, const PortContext&) { return limitedLikeTypedEntry(valueOfBandHz(hz)); }
float qualityFromFactor(float q, const PortContext&) {
    return limitedLikeTypedEntry(valueOfQualityFactor(q));
}
// Typed entry switches on above 0.5; anything else, NaN included, is off.
float switchFromToggle(float on, const PortContext&) { return on > 0.5f ? 1.0f : 0.0f; }
// "Enabled" is the inverse of the module's "Bypass All".
float bypassFromEnabled(float enabled, const PortContext&) {
    if (std::isnan(enabled)) return enabled;
    return enabled < 0.5f ? 1.0f : 0.0f;
}

constexpr ControlPort gainPort(const char* symbol, const char* name, int32_t parameter) {
    return {symbol,
            name,
            "Within 0.5 dB of 0 the band is exactly flat; on a pass filter it sets the damping.",
            parameter,
            gainFromDb,
            -24.0f,
            0.0f,
            24.0f,
            PortUnit::decibel,
            hintNone,
            {},
            0};
}

// Frequencies are heard by ratio, so a host's slider spaces them logarithmically.
constexpr ControlPort freqPort(const char* symbol, const char* name, int32_t parameter, float hz) {
    return {symbol, name,     nullptr,         parameter,       freqFromHz, 20.0f,
            hz,     20000.0f, PortUnit::hertz, hintLogarithmic, {},         0};
}

constexpr ControlPort peakQualityPort(const char* symbol, const char* name, int32_t parameter) {
    return {symbol,
            name,
            "Quality factor of the peak.",
            parameter,
            qualityFromFactor,
            0.33f,
            0.571428f,
            36.0f,
            PortUnit::none,
            hintNone,
            {},
            0};
}

constexpr ControlPort switchPort(const char* symbol, const char* name, int32_t parameter) {
    return {symbol,         name,        nullptr, parameter, switchFromToggle, 0.0f, 0.0f, 1.0f,
            PortUnit::none, hintToggled, {},      0};
}

// The factory program's frequencies as the module stores them (shown as 100, 800 and
// 12000 Hz): a host that starts from the defaults starts where a fresh module does.
constexpr float factory100Hz = 99.9999924f;
constexpr float factory800Hz = 799.999817f;
constexpr float factory12kHz = 11999.9951f;

const ControlPort controls[] = {
    gainPort("gain1", "Band 1 Gain", 0),
    freqPort("freq1", "Band 1 Frequency", 1, factory100Hz),
    {"quality1",
     "Band 1 Quality",
     "Below 0.33 the band is a low shelf, from 35.67 on a high-pass; a peak in between.",
     2,
     qualityFromFactor,
     0.0f,
     0.0f,
     36.0f,
     PortUnit::none,
     hintNone,
     {{0.0f, "Low shelf"}, {36.0f, "High-pass"}},
     2},
    switchPort("on1", "Band 1 On", 3),
    gainPort("gain2", "Band 2 Gain", 4),
    freqPort("freq2", "Band 2 Frequency", 5, factory800Hz),
    peakQualityPort("quality2", "Band 2 Quality", 6),
    switchPort("on2", "Band 2 On", 7),
    gainPort("gain3", "Band 3 Gain", 8),
    freqPort("freq3", "Band 3 Frequency", 9, 2000.0f),
    peakQualityPort("quality3", "Band 3 Quality", 10),
    switchPort("on3", "Band 3 On", 11),
    gainPort("gain4", "Band 4 Gain", 12),
    freqPort("freq4", "Band 4 Frequency", 13, factory12kHz),
    {"quality4",
     "Band 4 Quality",
     "Below 0.33 the band is a high shelf, from 35.67 on a low-pass; a peak in between.",
     14,
     qualityFromFactor,
     0.0f,
     0.0f,
     36.0f,
     PortUnit::none,
     hintNone,
     {{0.0f, "High shelf"}, {36.0f, "Low-pass"}},
     2},
    switchPort("on4", "Band 4 On", 15),
    {"enabled",
     "Enabled",
     "Off passes the input through unchanged (the module's Bypass All).",
     eqBypassParam,
     bypassFromEnabled,
     0.0f,
     1.0f,
     1.0f,
     PortUnit::none,
     hintToggled | hintEnables,
     {},
     0},
};

const AudioPort inputs[] = {{"in_l", "Left In"}, {"in_r", "Right In"}};
const AudioPort outputs[] = {{"out_l", "Left Out"}, {"out_r", "Right Out"}};

}  // namespace

const PluginDescription corvaleDescription = {
    ZAV_LV2_URI_BASE "corvale",
    "Corvale",
    "ParaEQPlugin",
    "Halvorn",
    "Stereo four-band parametric equaliser",
    "A stereo four-band parametric equaliser, the same engine as Corvale.dll. Bands 2 and 3 "
    "are peaks; band 1 turns into a low shelf at the bottom of its quality range and into a "
    "high-pass at the top, band 4 into a high shelf and a low-pass. Adds no latency. Safe to "
    "run in place and hard real-time capable: processing allocates nothing and takes no lock. "
    "The filters ring out within milliseconds after the input stops.",
    2,
    0,
    inputs,
    2,
    outputs,
    2,
    controls,
    static_cast<int32_t>(sizeof controls / sizeof controls[0]),
    Processing::replacing,
    SharedBuffers::sameChannelOnly,
    buildEffect<EqEffect>,
};
