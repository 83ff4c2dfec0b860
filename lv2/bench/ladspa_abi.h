// The LADSPA plug-in interface as a host sees it: the descriptor a library's
// ladspa_descriptor function hands out, and the bits of its port tables. Only what the
// benchmark host reads; the layout is the binary interface every LADSPA library exports.
#pragma once

namespace ladspa {

enum PortKind : int {
    portInput = 0x1,
    portOutput = 0x2,
    portControl = 0x4,
    portAudio = 0x8,
};

enum RangeHint : int {
    boundedBelow = 0x1,
    boundedAbove = 0x2,
    toggled = 0x4,
    sampleRate = 0x8,  // the bounds are fractions of the sample rate
    logarithmic = 0x10,
    integer = 0x20,
    defaultMask = 0x3C0,
    defaultMinimum = 0x40,
    defaultLow = 0x80,
    defaultMiddle = 0xC0,
    defaultHigh = 0x100,
    defaultMaximum = 0x140,
    default0 = 0x200,
    default1 = 0x240,
    default100 = 0x280,
    default440 = 0x2C0,
};

struct PortRange {
    int hints;  // RangeHint bits
    float lower;
    float upper;
};

struct Descriptor {
    unsigned long uniqueId;
    const char* label;
    int properties;
    const char* name;
    const char* maker;
    const char* copyright;
    unsigned long portCount;
    const int* portKinds;  // PortKind bits
    const char* const* portNames;
    const PortRange* portRanges;
    void* implementationData;
    void* (*instantiate)(const Descriptor* descriptor, unsigned long sampleRate);
    void (*connectPort)(void* instance, unsigned long port, float* data);
    void (*activate)(void* instance);
    void (*run)(void* instance, unsigned long frames);
    void (*runAdding)(void* instance, unsigned long frames);
    void (*setRunAddingGain)(void* instance, float gain);
    void (*deactivate)(void* instance);
    void (*cleanup)(void* instance);
};

// The one function a LADSPA library exports: its descriptors by index, null past the last.
using DescriptorFunction = const Descriptor* (*)(unsigned long index);

}  // namespace ladspa
