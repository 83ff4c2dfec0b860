// Quillon as an LV2 plug-in: the initial delay in milliseconds and the other four
// parameters in percent of their range. The module takes no typed values, so the ports
// map linearly onto its 0..1 values: 100 ms is 0.2, 87 % is 0.87.
#include <cmath>

#include "effect_factory.h"
#include "plugin_description.h"
#include "quillon_ports.h"
#include "reverb_effect.h"

namespace {

// Also the predelay port's maximum, so the port's 0..500 ms spans the whole 0..1 value: 250 ms
// gives 0.5.
constexpr float initialDelayMs = 500.0f;  // the pre-delay at value 1
constexpr float percent = 100.0f;

// NaN changes nothing; anything else is limited to 0..1.
float limited(float v) {
    // A NaN goes back unchanged, so the mapping hands NaN on and the parameter keeps its value.
    if (std::isnan(v)) return v;
    // Zero and below give 0, above 1 gives 1: -5 % gives 0, 120 % gives 1.
    return v <= 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
// 600 ms gives 1.2, limited to 1; the context is not read.
float delayFromMs(float ms, const PortContext&) { return limited(ms / initialDelayMs); }
// Used by the four percent ports; the damping default of 33 gives 0.33.
float valueFromPercent(float pc, const PortContext&) { return limited(pc / percent); }

// Entries run in parameter order 0..4, which quillonPortValue relies on by treating port 0 alone
// as milliseconds.
const ControlPort controls[] = {
    {"predelay",
     "Initial Delay",
     "Time before the reverberation starts.",
     0,
     delayFromMs,
     0.0f,
     100.0f,
     initialDelayMs,
     PortUnit::millisecond,
     hintNone,
     {},
     0},
    {"room",
     "Room Size",
     "How long the reverberation lasts.",
     1,
     valueFromPercent,
     0.0f,
     87.0f,
     100.0f,
     PortUnit::percent,
     hintNone,
     {},
     0},
    {"damping",
     "Damping",
     "How fast the highs die away.",
     2,
     valueFromPercent,
     0.0f,
     33.0f,
     100.0f,
     PortUnit::percent,
     hintNone,
     {},
     0},
    {"duration",
     "Duration",
     "Spacing of the reflections: 50 % as built, 0 % an eighth, 100 % twice as far apart.",
     3,
     valueFromPercent,
     0.0f,
     50.0f,
     100.0f,
     PortUnit::percent,
     hintNone,
     {},
     0},
    {"mix",
     "Mix",
     "0 % dry only, 50 % dry and reverberation both full, 100 % reverberation only. The dry "
     "part is the mono sum of both inputs.",
     4,
     valueFromPercent,
     0.0f,
     100.0f,
     100.0f,
     PortUnit::percent,
     hintNone,
     {{0.0f, "Dry"}, {50.0f, "Both"}, {100.0f, "Wet"}},
     3},
};

// With five control ports, the inputs take port indexes 5 and 6 and the outputs 7 and 8.
const AudioPort inputs[] = {{"in_l", "Left In"}, {"in_r", "Right In"}};
const AudioPort outputs[] = {{"out_l", "Left Out"}, {"out_r", "Right Out"}};

}  // namespace

// Inverts the mappings without limiting: 0.2 gives 100 ms on port 0, 0.33 gives 33 on any other
// port.
float quillonPortValue(int32_t port, float value) {
    return port == 0 ? value * initialDelayMs : value * percent;
}

// Replacing with any sharing lets the glue hand the host's buffers straight to processReplace,
// even an output doubling as an input.
const PluginDescription quillonDescription = {
    ZAV_LV2_URI_BASE "quillon",
    "Quillon",
    "ReverbPlugin",
    "Tessaly/Halvorn",
    "Kandor Reverb: stereo reverberation",
    "Kandor Reverb, the same engine as Quillon.dll: the summed input passes a pre-delay, early "
    "reflections and six damped feedback delays, then a different chain of three delays for "
    "each output. Comes with eight presets, the bank that ships beside Quillon.dll. Adds no "
    "latency; the tail lasts as long as Room Size and Duration make it. Safe to run in place "
    "and hard real-time capable: processing allocates nothing and takes no lock.",
    2,
    0,
    inputs,
    2,
    outputs,
    2,
    controls,
    static_cast<int32_t>(sizeof controls / sizeof controls[0]),
    Processing::replacing,
    SharedBuffers::any,
    buildEffect<ReverbEffect>,
};
