// Tamberlo as an LV2 plug-in: delays in milliseconds, volumes in decibels, feedback and
// balance as plain amounts, the link as a toggle; one input, two outputs that carry the
// echoes only (the module adds them into its host's buffers, here they replace them).

#include "echo_effect.h"
#include "effect_factory.h"
#include "plugin_description.h"

namespace {

constexpr int linkPort = 2;  // the controls below are in the module's parameter order

bool linkedIn(const PortContext& context) { return context.values[linkPort] >= 0.5f; }

// The module's lines hold 65536 samples, 1486 ms at 44.1 kHz and less at higher rates.
// Here each line holds at least that time at the host's rate, so every delay the ports
// offer plays as set: the shortest usable length (a power of two) holding the module's
// line at 44.1 kHz scaled to the rate, 65536 samples at 44.1 kHz itself. Lengths that
// are powers of two also keep every whole-sample delay exact through the normalised value.
int32_t lineLengthFor(double sampleRate) {
    return lineLengthHolding(moduleLineLength * sampleRate / 44100.0);
}

ExtendedEffect* buildTamberlo(double sampleRate) {
    return buildEffectWith<EchoEffect>(systemAllocator, lineLengthFor(sampleRate));
}

// A port value in its unit goes through the module's typed entry; NaN changes nothing.
template <int32_t index>
float typedEntry(float number, const PortContext& context) {
    return static_cast<float>(echoValueFromEntry(index, static_cast<double>(number),
                                                 linkedIn(context), context.sampleRate,
                                                 lineLengthFor(context.sampleRate)));
}
// The link takes no typed text in the module; the effect links from 0.5 up, and so does
// the port (NaN counts as unlinked there as well).
float linkFromToggle(float on, const PortContext&) { return on >= 0.5f ? 1.0f : 0.0f; }

// The module's line lengths in milliseconds at 44.1 kHz, 65536 and 131072 samples, which
// the lines hold at every rate here. Longer settings of an unlinked first delay play at
// the full line (at 44.1 kHz and its multiples exactly this long).
constexpr float lineMs = 1486.077f;
constexpr float linkedLineMs = 2972.154f;
// The module's defaults at 44.1 kHz: half a line, a quarter line, volume 0.75.
constexpr float halfLineMs = 743.0386f;
constexpr float quarterLineMs = 371.5193f;
constexpr float volumeDefaultDb = -2.4987747f;

const ControlPort controls[] = {
    {"delay1",
     "Delay 1",
     "Left echo time: up to 1486 ms, linked up to 2972 ms, at every rate; longer unlinked "
     "settings play at most at the full line.",
     paramDelay1,
     typedEntry<paramDelay1>,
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
     typedEntry<paramFeedback1>,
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
     typedEntry<paramDelay2>,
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
     typedEntry<paramFeedback2>,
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
     typedEntry<paramBalance2>,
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
     typedEntry<paramVolumeLeft>,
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
     typedEntry<paramVolumeRight>,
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
    buildTamberlo,
};
