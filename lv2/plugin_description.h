// What one effect is as an LV2 plug-in: its identity, its audio ports, its control ports
// with units, ranges and hints, how a port value becomes the effect's normalised
// parameter value, and how the effect is built and driven. The glue (lv2_instance.h) and
// the Turtle writer (turtle_writer.h) only read these descriptions, so what a host is
// told about a port and what the port does come from the same table.
#pragma once

#include <cstdint>

class ExtendedEffect;

// The URI every plug-in, port group and preset of ours starts with.
#define ZAV_LV2_URI_BASE "urn:halvorn:zav:"

// Units a host shows beside a port's value (the LV2 units vocabulary).
enum class PortUnit { none, decibel, hertz, millisecond, percent, coefficient };

// Hints on how a host draws a control port.
enum PortHint : uint32_t {
    hintNone = 0,
    hintToggled = 1u << 0,      // an on/off switch: 0 or 1
    hintLogarithmic = 1u << 1,  // a slider that spaces values by ratio (frequencies)
    hintEnables = 1u << 2,      // the plug-in's enable port: 0 bypasses it
};

// A labelled value on a port's scale: the kinds a quality value selects, the words a
// width display shows.
struct ScalePoint {
    float value;
    const char* label;
};

constexpr int maxScalePoints = 4;
constexpr int maxControlPorts = 24;

// What a port mapping may look at besides the port's own value.
struct PortContext {
    double sampleRate;
    const float* values;  // every control port's value this block, in port order
};

// Turns a port value into the normalised value of the port's parameter, with the same
// arithmetic the effect's typed entry uses. NaN means "leave the parameter as it is",
// which is what typed entry does with a text that holds no usable number.
using PortMapping = float (*)(float value, const PortContext& context);

// Fields in the order a port's table entry reads; a few dozen static entries pay the padding.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding)
struct ControlPort {
    const char* symbol;   // a C identifier, stable: hosts save settings under it
    const char* name;     // what a host's generic controls show
    const char* comment;  // one line for a host's tooltip; may be null
    int32_t parameter;    // the effect's parameter index the port drives
    PortMapping toParameter;
    float minimum;
    float defaultValue;
    float maximum;
    PortUnit unit;
    uint32_t hints;  // PortHint bits
    ScalePoint scalePoints[maxScalePoints];
    int scalePointCount;
};

struct AudioPort {
    const char* symbol;
    const char* name;
};

// How the effect's block function meets LV2's "outputs hold the result" rule.
enum class Processing {
    replacing,          // processReplace writes the outputs
    echoesOntoSilence,  // only processAccumulate exists: outputs are cleared, then added to
};

// Which buffers the effect's block function may be given as one: LV2 hosts may pass an
// output buffer as an input, and not necessarily the output of the same channel.
enum class SharedBuffers {
    any,              // every input may be any output
    sameChannelOnly,  // input c may only be output c; other sharing needs a copy first
};

struct PluginDescription {
    const char* uri;
    const char* name;         // doap:name, also the bundle's and the library's base name
    const char* lv2Class;     // local name of the LV2 plug-in class, e.g. "ReverbPlugin"
    const char* vendor;       // as the Windows module tells its host
    const char* summary;      // doap:shortdesc
    const char* description;  // rdfs:comment: what it does and what a host must know
    int32_t minorVersion;     // even numbers: releases
    int32_t microVersion;
    const AudioPort* inputs;  // in channel order; the first two form a stereo pair
    int32_t inputCount;
    const AudioPort* outputs;
    int32_t outputCount;
    const ControlPort* controls;  // port indexes 0..controlCount-1, then inputs, outputs
    int32_t controlCount;
    Processing processing;
    SharedBuffers sharedBuffers;
    // Builds the effect for a host running at `sampleRate`, as the Windows module does
    // except for what the rate sizes, or answers null (no memory). [instantiation]
    ExtendedEffect* (*createEffect)(double sampleRate);
};

// The four plug-ins.
extern const PluginDescription corvaleDescription;
extern const PluginDescription lumbrelDescription;
extern const PluginDescription tamberloDescription;
extern const PluginDescription quillonDescription;

// Port index helpers: controls first, then audio inputs, then audio outputs.
inline uint32_t inputPortIndex(const PluginDescription& d, int32_t channel) {
    return static_cast<uint32_t>(d.controlCount + channel);
}
inline uint32_t outputPortIndex(const PluginDescription& d, int32_t channel) {
    return static_cast<uint32_t>(d.controlCount + d.inputCount + channel);
}
