// Tamberlo as an LV2 plug-in: delays in milliseconds, volumes in decibels, feedback and
// balance as plain amounts, the link as a toggle; one input, two outputs that carry the
// echoes only (the module adds them into its host's buffers, here they replace them).
#include <cmath>

#include "echo_effect.h"
#include "effect_factory.h"
#include "plugin_description.h"

namespace {

constexpr int linkPort = 2;  // the controls below are in the module's parameter order

// Typed entry's last step: NaN changes nothing, anything else is limited to 0..1.
float limitedLikeTypedEntry(double value) {
    if (std::isnan(value)) return NAN;
    if (value < 0.0) value = 0.0;
    if (value > 1.0) value = 1.0;
    return static_cast<float>(value);
}

bool linkedIn(const PortContext& context) { return context.values[linkPort] >= 0.5f; }

// The same arithmetic as EchoEffect::paramFromText: milliseconds to the nearest whole
// sample of the line, as a fraction of the line.
float delayFromMs(float ms, int32_t length, double rate) {
    if (std::isnan(ms)) return NAN;
    return limitedLikeTypedEntry(std::round(rate * static_cast<double>(ms) / 1000.0) / length);
}
float delay1FromMs(float ms, const PortContext& context) {
    return delayFromMs(ms, linkedIn(context) ? linkedLineLength : lineLength, context.sampleRate);
}
float delay2FromMs(float ms, const PortContext& context) {
    return delayFromMs(ms, lineLength, context.sampleRate);
}
float gainFromDb(float db, const PortContext&) {
    return limitedLikeTypedEntry(std::exp(std::log(10.0) * static_cast<double>(db) * 0.05));
}
float plainAmount(float amount, const PortContext&) {
    return limitedLikeTypedEntry(static_cast<double>(amount));
}
// The link takes no typed text in the module; the effect links from 0.5 up, and so does
// the port (NaN counts as unlinked there as well).
float linkFromToggle(float on, const PortContext&) { return on >= 0.5f ? 1.0f : 0.0f; }

// The line lengths in milliseconds at 44.1 kHz: 65536 and 131072 samples. At higher rates
// the lines hold less time and longer settings play at the full line.
constexpr float lineMs = 1486.077f;
constexpr float linkedLineMs = 2972.154f;
// The module's defaults at 44.1 kHz: half a line, a quarter line, volume 0.75.
constexpr float halfLineMs = 743.0386f;
constexpr float quarterLineMs = 371.5193f;
constexpr float volumeDefaultDb = -2.4987747f;

const ControlPort controls[] = {
    {"delay1",
     "Delay 1",
     "Left echo time. Lines hold 1486 ms at 44.1 kHz (linked 2972 ms), less at higher rates; "
     "longer settings play at the full line.",
     paramDelay1,
     delay1FromMs,
     1.0f,
     halfLineMs,
     linkedLineMs,
     PortUnit::millisecond,
     hintNone,
     {},
     0},
    {"feedback1",
     "Feedback 1",
     "Share of the left echo fed back into its line.",
     paramFeedback1,
     plainAmount,
     0.0f,
     0.5f,
     1.0f,
     PortUnit::coefficient,
     hintNone,
     {},
     0},
    {"link",
     "Link 1-2",
     "Both lines as one line of twice the length, heard on both sides.",
     paramLink,
     linkFromToggle,
     0.0f,
     0.0f,
     1.0f,
     PortUnit::none,
     hintToggled,
     {},
     0},
    {"delay2",
     "Delay 2",
     "Right echo time, after what feeds line 2.",
     paramDelay2,
     delay2FromMs,
     1.0f,
     quarterLineMs,
     lineMs,
     PortUnit::millisecond,
     hintNone,
     {},
     0},
    {"feedback2",
     "Feedback 2",
     "Share of the right echo fed back into its line.",
     paramFeedback2,
     plainAmount,
     0.0f,
     0.0f,
     1.0f,
     PortUnit::coefficient,
     hintNone,
     {},
     0},
    {"balance2",
     "Delay 2 Source",
     "What feeds line 2 besides the input: 0 more input, 1 the left echo (ping-pong).",
     paramBalance2,
     plainAmount,
     0.0f,
     1.0f,
     1.0f,
     PortUnit::coefficient,
     hintNone,
     {{0.0f, "Input"}, {1.0f, "Left echo"}},
     2},
    {"volume_l",
     "Volume L",
     "Level of the left echo (linked: of both).",
     paramVolumeLeft,
     gainFromDb,
     -60.0f,
     volumeDefaultDb,
     0.0f,
     PortUnit::decibel,
     hintNone,
     {},
     0},
    {"volume_r",
     "Volume R",
     "Level of the right echo.",
     paramVolumeRight,
     gainFromDb,
     -60.0f,
     volumeDefaultDb,
     0.0f,
     PortUnit::decibel,
     hintNone,
     {},
     0},
};

const AudioPort inputs[] = {{"in", "In"}};
const AudioPort outputs[] = {{"out_l", "Left Out"}, {"out_r", "Right Out"}};

}  // namespace

const PluginDescription tamberloDescription = {
    ZAV_LV2_URI_BASE "tamberlo",
    "Tamberlo",
    "DelayPlugin",
    "Halvorn",
    "Two-line echo, mono in, stereo out",
    "A two-line feedback echo, the same engine as Tamberlo.dll: line 1 is heard on the left, "
    "line 2 on the right and can take its input from line 1, so echoes bounce from left to "
    "right; linked, both lines are one long line heard on both sides. The outputs carry the "
    "echoes only: mix them with the dry signal in the host. Adds no latency; the echoes ring on "
    "as long as the feedback lets them. Safe to run in place and hard real-time capable: "
    "processing allocates nothing and takes no lock.",
    2,
    0,
    inputs,
    1,
    outputs,
    2,
    controls,
    static_cast<int32_t>(sizeof controls / sizeof controls[0]),
    Processing::echoesOntoSilence,
    SharedBuffers::any,
    buildEffect<EchoEffect>,
};
