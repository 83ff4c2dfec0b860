// The binary contract between a host and a plug-in module: the descriptor record the
// host reads and calls through, the callback the plug-in reaches the host with, the
// numbered requests in both directions, the flag bits and the small records passed by
// pointer. Nothing here depends on the platform. Two layouts exist, one per target width:
// 32-bit x86 (4-byte pointers, the descriptor 144 bytes) and x86-64 (8-byte pointers and
// function pointers at their natural alignment, the descriptor 184 bytes). Every other
// integer and float has the same width in both; the tables at the end assert each layout.
//
// Thread tags used across the framework, the toolkit and the plug-ins:
//   [ui-thread]     the host's user-interface thread (editor opcodes, window messages)
//   [audio-thread]  the thread the host processes audio on
//   [any-thread]    whichever thread the host likes; must be safe against the audio thread
#pragma once

#include <cstddef>
#include <cstdint>

struct PluginDescriptor;

// A four-character code as the host compares it: the first character is the most
// significant byte, so "AEco" is 0x4145636F and reads 6F 63 45 41 in memory.
constexpr int32_t fourCharCode(const char (&code)[5]) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

// The `value` argument of the dispatcher and of the host callback, and both answers, are
// pointer-sized: one opcode (opExt69) passes an address in `value`. On 32-bit x86 that is
// the 32-bit integer it always was; on x86-64 it is 64 bits wide.

// The host's callback. The plug-in passes its own descriptor (null only from `main`);
// arguments an opcode does not use are 0. [any-thread]
typedef intptr_t (*HostService)(PluginDescriptor* descriptor, int32_t opcode, int32_t index,
                                intptr_t value, void* ptr, float opt);

typedef intptr_t (*DispatchEntry)(PluginDescriptor*, int32_t opcode, int32_t index, intptr_t value,
                                  void* ptr, float opt);
typedef void (*ProcessEntry)(PluginDescriptor*, float** inputs, float** outputs,
                             int32_t sampleFrames);
typedef void (*SetParamEntry)(PluginDescriptor*, int32_t index, float value);
typedef float (*GetParamEntry)(PluginDescriptor*, int32_t index);

// The record handed to the host by `main`. It lives inside the effect object (32 bytes
// from its start in the 32-bit layout, 48 in the 64-bit one), from `main` until `opClose`; the host
// must not touch it afterwards.
struct PluginDescriptor {
    int32_t magic;                 // "ZavP"
    DispatchEntry dispatchEntry;   // numbered requests; see the op constants below [any-thread]
    ProcessEntry accumulateEntry;  // adds the processed signal into outputs [audio-thread]
    SetParamEntry setParamEntry;   // parameter value 0..1 by index [any-thread]
    GetParamEntry getParamEntry;   // reads a parameter back [any-thread]
    int32_t programCount;
    int32_t paramCount;
    int32_t inputCount;   // channels the processing entries read
    int32_t outputCount;  // channels the processing entries write
    int32_t flags;        // flag bits below
    int32_t reserved1;
    int32_t reserved2;
    int32_t info1;
    int32_t info2;
    int32_t info3;
    float floatInfo;  // always 1.0
    void* effect;     // the object that embeds this record
    void* reservedPointer;
    int32_t pluginId;           // four-character identifier of the plug-in
    int32_t info4;              // always 1
    ProcessEntry replaceEntry;  // writes the processed signal over outputs [audio-thread]
    uint8_t reservedTail[60];
};

// Where the descriptor lies inside the plug-in's object: its `effect` field points this
// many bytes before it. Hosts check it, so it is part of the contract.
constexpr ptrdiff_t descriptorOffsetInEffect = sizeof(void*) == 4 ? 32 : 48;

constexpr int32_t descriptorMagic = fourCharCode("ZavP");
constexpr int32_t defaultPluginId = fourCharCode("NoEf");
constexpr int32_t identifyAnswer = fourCharCode("NvEf");
constexpr int32_t wheelRequestIndex = fourCharCode("hvTA");
constexpr int32_t wheelRequestValue = fourCharCode("Whee");

// Descriptor flag bits. Flags are plain int32 values, never enum-typed fields.
constexpr int32_t flagHasEditor = 1;
constexpr int32_t flagBit1 = 2;
constexpr int32_t flagBit2 = 4;
constexpr int32_t flagBit3 = 8;
constexpr int32_t flagCanReplace = 16;
constexpr int32_t flagBit5 = 32;
constexpr int32_t flagBit8 = 256;
constexpr int32_t flagBit9 = 512;
constexpr int32_t flagBit10 = 1024;
constexpr int32_t flagBit11 = 2048;

// Plug-in opcodes (host to plug-in, through dispatchEntry).
enum PluginOpcode : int32_t {
    opOpen = 0,
    opClose = 1,
    opSetProgram = 2,
    opGetProgram = 3,
    opSetProgramName = 4,
    opGetProgramName = 5,
    opParamUnit = 6,
    opParamText = 7,
    opParamName = 8,
    opLevel = 9,
    opSampleRate = 10,
    opBlockSize = 11,
    opSuspendResume = 12,
    opEditorRect = 13,
    opEditorOpen = 14,
    opEditorClose = 15,
    opEditorIdle = 19,
    opIdentify = 22,
    opSaveState = 23,
    opLoadState = 24,
    opEvents = 25,
    opExt26 = 26,
    opParamFromText = 27,
    opExt28 = 28,
    opProgramNameAt = 29,
    opDuplicateProgram = 30,
    opExt31 = 31,
    opExt32 = 32,
    opInputInfo = 33,
    opOutputInfo = 34,
    opExt35 = 35,
    opExt36 = 36,
    opExt37 = 37,
    opExt38 = 38,
    opExt39 = 39,
    opExt40 = 40,
    opExt41 = 41,
    opExt42 = 42,
    opBlockAndRate = 43,
    opExt44 = 44,
    opEffectName = 45,
    opExt46 = 46,
    opVendorName = 47,
    opProductName = 48,
    opExt49 = 49,
    opVendorRequest = 50,
    opCapability = 51,
    opExt52 = 52,
    opExt53 = 53,
    opExt54 = 54,
    opExt55 = 55,
    opExt56 = 56,
    opKeysWanted = 57,
    opInterfaceVersion = 58,
    opEditorKeyDown = 59,
    opEditorKeyUp = 60,
    opEditorKnobTracking = 61,
    opExt62 = 62,
    opExt63 = 63,
    opExt64 = 64,
    opExt65 = 65,
    opExt66 = 66,
    opExt67 = 67,
    opExt68 = 68,
    opExt69 = 69,
    opExt70 = 70,
    opExt71 = 71,
    opExt72 = 72,
    opExt73 = 73,
    opExt74 = 74,
    opExt75 = 75,
    opExt76 = 76,
};

// Host opcodes (plug-in to host, through HostService). Only the named ones are used by
// the plug-ins; the numbered ones exist for plug-ins that may need them.
enum HostOpcode : int32_t {
    hostAutomate = 0,
    hostVersion = 1,
    hostOp2 = 2,
    hostIdle = 3,
    hostOp4 = 4,
    hostOp6 = 6,
    hostOp7 = 7,
    hostOp10 = 10,
    hostOp11 = 11,
    hostOp12 = 12,
    hostOp13 = 13,
    hostOp14 = 14,
    hostOp15 = 15,
    hostSampleRate = 16,
    hostBlockSize = 17,
    hostOp18 = 18,
    hostOp19 = 19,
    hostOp20 = 20,
    hostOp21 = 21,
    hostOp22 = 22,
    hostOp23 = 23,
    hostOp24 = 24,
    hostOp25 = 25,
    hostOp26 = 26,
    hostOp27 = 27,
    hostOp28 = 28,
    hostOp29 = 29,
    hostOp30 = 30,
    hostOp31 = 31,
    hostOp32 = 32,
    hostOp33 = 33,
    hostOp34 = 34,
    hostOp35 = 35,
    hostSupports = 37,
    hostOp38 = 38,
    hostOp39 = 39,
    hostOp40 = 40,
    hostOp41 = 41,
    hostOp42 = 42,
    hostBeginGesture = 43,
    hostEndGesture = 44,
    hostOp45 = 45,
    hostOp49 = 49,
};

// The editor's size as the host wants it: top, left, bottom, right. Owned by the editor;
// opEditorRect receives the address of a pointer and gets the editor's own record.
struct EditorRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// A key press or release, built on the dispatcher's stack for the editor key opcodes.
struct KeyEvent {
    int32_t character;
    uint8_t virtualKey;
    uint8_t modifiers;
};

// Channel information the host asks for with opInputInfo / opOutputInfo. Owned by the
// host; a plug-in writes only the label and the flag word.
struct PinInfo {
    char label[64];
    int32_t flags;
};

#if defined(__i386__) || defined(_M_IX86)
// The 32-bit layout.
static_assert(sizeof(PluginDescriptor) == 144, "descriptor size is part of the binary contract");
static_assert(offsetof(PluginDescriptor, magic) == 0, "layout");
static_assert(offsetof(PluginDescriptor, dispatchEntry) == 4, "layout");
static_assert(offsetof(PluginDescriptor, accumulateEntry) == 8, "layout");
static_assert(offsetof(PluginDescriptor, setParamEntry) == 12, "layout");
static_assert(offsetof(PluginDescriptor, getParamEntry) == 16, "layout");
static_assert(offsetof(PluginDescriptor, programCount) == 20, "layout");
static_assert(offsetof(PluginDescriptor, paramCount) == 24, "layout");
static_assert(offsetof(PluginDescriptor, inputCount) == 28, "layout");
static_assert(offsetof(PluginDescriptor, outputCount) == 32, "layout");
static_assert(offsetof(PluginDescriptor, flags) == 36, "layout");
static_assert(offsetof(PluginDescriptor, reserved1) == 40, "layout");
static_assert(offsetof(PluginDescriptor, reserved2) == 44, "layout");
static_assert(offsetof(PluginDescriptor, info1) == 48, "layout");
static_assert(offsetof(PluginDescriptor, info2) == 52, "layout");
static_assert(offsetof(PluginDescriptor, info3) == 56, "layout");
static_assert(offsetof(PluginDescriptor, floatInfo) == 60, "layout");
static_assert(offsetof(PluginDescriptor, effect) == 64, "layout");
static_assert(offsetof(PluginDescriptor, reservedPointer) == 68, "layout");
static_assert(offsetof(PluginDescriptor, pluginId) == 72, "layout");
static_assert(offsetof(PluginDescriptor, info4) == 76, "layout");
static_assert(offsetof(PluginDescriptor, replaceEntry) == 80, "layout");
static_assert(offsetof(PluginDescriptor, reservedTail) == 84, "layout");
static_assert(sizeof(EditorRect) == 8, "layout");
static_assert(offsetof(PinInfo, flags) == 64, "layout");
#endif

#if defined(__x86_64__) || defined(_M_X64)
// The 64-bit layout: the same fields in the same order, pointers 8 bytes and 8-aligned.
static_assert(sizeof(PluginDescriptor) == 184, "descriptor size is part of the binary contract");
static_assert(offsetof(PluginDescriptor, magic) == 0, "layout");
static_assert(offsetof(PluginDescriptor, dispatchEntry) == 8, "layout");
static_assert(offsetof(PluginDescriptor, accumulateEntry) == 16, "layout");
static_assert(offsetof(PluginDescriptor, setParamEntry) == 24, "layout");
static_assert(offsetof(PluginDescriptor, getParamEntry) == 32, "layout");
static_assert(offsetof(PluginDescriptor, programCount) == 40, "layout");
static_assert(offsetof(PluginDescriptor, paramCount) == 44, "layout");
static_assert(offsetof(PluginDescriptor, inputCount) == 48, "layout");
static_assert(offsetof(PluginDescriptor, outputCount) == 52, "layout");
static_assert(offsetof(PluginDescriptor, flags) == 56, "layout");
static_assert(offsetof(PluginDescriptor, reserved1) == 60, "layout");
static_assert(offsetof(PluginDescriptor, reserved2) == 64, "layout");
static_assert(offsetof(PluginDescriptor, info1) == 68, "layout");
static_assert(offsetof(PluginDescriptor, info2) == 72, "layout");
static_assert(offsetof(PluginDescriptor, info3) == 76, "layout");
static_assert(offsetof(PluginDescriptor, floatInfo) == 80, "layout");
static_assert(offsetof(PluginDescriptor, effect) == 88, "layout");
static_assert(offsetof(PluginDescriptor, reservedPointer) == 96, "layout");
static_assert(offsetof(PluginDescriptor, pluginId) == 104, "layout");
static_assert(offsetof(PluginDescriptor, info4) == 108, "layout");
static_assert(offsetof(PluginDescriptor, replaceEntry) == 112, "layout");
static_assert(offsetof(PluginDescriptor, reservedTail) == 120, "layout");
static_assert(sizeof(EditorRect) == 8, "layout");
static_assert(offsetof(PinInfo, flags) == 64, "layout");
#endif
