// Lumbrel as an LV2 plug-in: the width in percent as its display shows it (-100 mono,
// 0 unchanged, +100 wide) and its two switches as toggles.
#include "effect_factory.h"
#include "plugin_description.h"
#include "spread_effect.h"

namespace {

// The module's typed entry, and the same answer to NaN: the neutral width.
float widthFromPercent(float percent, const PortContext&) {
    return spreadWidthFromValue(spreadValueFromPercent(percent));
}

// Typed entry stores a switch as on from 0.5 up; anything else, NaN included, is off.
float switchFromToggle(float on, const PortContext&) { return on >= 0.5f ? 1.0f : 0.0f; }

const ControlPort controls[] = {
    {"width",
     "Width",
     "The module's Expander: -100 % mono, 0 % unchanged, +100 % only the sides, level kept.",
     paramWidth,
     widthFromPercent,
     -100.0f,
     0.0f,
     100.0f,
     PortUnit::percent,
     hintNone,
     {{-100.0f, "Mono"}, {0.0f, "Default"}, {100.0f, "Wide"}},
     3},
    {"inverse",
     "Swap Outputs",
     "The module's Inverse: left and right outputs change places.",
     paramInverse,
     switchFromToggle,
     0.0f,
     0.0f,
     1.0f,
     PortUnit::none,
     hintToggled,
     {},
     0},
    {"center",
     "Keep Centre",
     "The module's Center: widening leaves the mid signal untouched.",
     paramCenter,
     switchFromToggle,
     0.0f,
     0.0f,
     1.0f,
     PortUnit::none,
     hintToggled,
     {},
     0},
};

const AudioPort inputs[] = {{"in_l", "Left In"}, {"in_r", "Right In"}};
const AudioPort outputs[] = {{"out_l", "Left Out"}, {"out_r", "Right Out"}};

}  // namespace

const PluginDescription lumbrelDescription = {
    ZAV_LV2_URI_BASE "lumbrel",
    "Lumbrel",
    "SpatialPlugin",
    "Halvorn",
    "Stereo width: narrow, widen, swap",
    "A stereo width processor, the same engine as Lumbrel.dll: a mid/side matrix with level "
    "compensation from mono through unchanged to sides only, a variant that keeps the centre "
    "while widening, and an output swap. A width change glides across the next block. Adds no "
    "latency and has no tail. Safe to run in place and hard real-time capable: processing "
    "allocates nothing and takes no lock.",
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
    buildEffect<SpreadEffect>,
};
