/*
 * Extends Effect with the opcodes from opEvents up to the form's highest. dispatch splits that
 * range off, and dispatchExtended turns each opcode's raw index, value, ptr and opt into a typed
 * virtual call, folding bool answers to 1 or 0. Many virtuals are plain defaults for a plug-in to
 * override. The askHost methods go the other way, packing their arguments into sendToHost. The
 * form read through form() decides how two flag arguments are passed, whether the host's rate and
 * block size are adopted, and whether channel layouts exist, which live in calloc'd blocks owned
 * through a pointer slot.
 */
#include "extended_effect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "editor.h"

namespace {

int32_t asAnswer(bool b) { return b ? 1 : 0; }

// opt carries the key modifiers as a float; truncate toward zero, keep the low byte.
// A value no integer can hold gives no modifiers rather than an undefined conversion.
uint8_t modifiersFrom(float opt) {
    // The test is written negated so that NaN, which fails both comparisons, also lands in the
    // early return. An in-range value such as 300.0f truncates to 300, and 300 & 0xFF keeps 44;
    // -1.5f truncates to -1, whose low byte is 255.
    if (!(opt > -2147483648.0f && opt < 2147483648.0f)) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(opt) & 0xFF);
}

}  // namespace

ExtendedEffect::ExtendedEffect(const DeliverableForm& form, HostService host, int32_t programCount,
                               int32_t paramCount)
    : Effect(form, host, programCount, paramCount) {}

intptr_t ExtendedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    // An opcode above the form's highest goes to Effect::dispatch, not to dispatchExtended's
    // default, so each form answers only the extended opcodes it reaches.
    if (opcode >= opEvents && opcode <= form().highestOpcode)
        return dispatchExtended(opcode, index, value, ptr, opt);
    return Effect::dispatch(opcode, index, value, ptr, opt);
}

// Most opcodes carry a small integer in `value`; only opExt69 uses its full width.
intptr_t ExtendedEffect::dispatchExtended(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                          float opt) {
    char* text = static_cast<char*>(ptr);
    // Decides whether opExt38 receives its index as 0 or 1 or as the raw number; index 5 arrives
    // as 1 when the flag is set and as 5 otherwise.
    const bool stateFlag = form().stateFlagsAsBoolean;
    switch (opcode) {
        case opEvents: return receiveEvents(ptr);
        case opExt26: return asAnswer(ext26(index));
        case opParamFromText: return asAnswer(paramFromText(index, text));
        case opExt28: return ext28();
        case opProgramNameAt: return asAnswer(programNameAt(value, index, text));
        case opDuplicateProgram: return asAnswer(duplicateProgram(index));
        // ext31, ext32 and setBlockAndRate return nothing, so the host always gets 1 for these
        // opcodes.
        case opExt31: ext31(index, value != 0); return 1;
        case opExt32: ext32(index, value != 0); return 1;
        case opInputInfo: return asAnswer(inputInfo(index, static_cast<PinInfo*>(ptr)));
        case opOutputInfo: return asAnswer(outputInfo(index, static_cast<PinInfo*>(ptr)));
        case opExt35: return ext35();
        case opExt36: return ext36();
        case opExt37: return ext37();
        case opExt38: return asAnswer(ext38(ptr, value, stateFlag ? (index != 0) : index));
        case opExt39: return asAnswer(ext39(ptr, value));
        case opExt40: return asAnswer(ext40(ptr, value));
        case opExt41: return asAnswer(ext41(ptr));
        case opExt42: return asAnswer(ext42(value, ptr));
        case opBlockAndRate: setBlockAndRate(value, opt); return 1;
        // As with opExt38, value 7 reaches ext44 as 1 when ext44FlagAsBoolean is set and as 7
        // otherwise.
        case opExt44: return asAnswer(ext44(form().ext44FlagAsBoolean ? (value != 0) : value));
        case opEffectName: return asAnswer(effectName(text));
        case opExt46: return asAnswer(ext46(text));
        case opVendorName: return asAnswer(vendorName(text));
        case opProductName: return asAnswer(productName(text));
        case opExt49: return ext49();
        case opVendorRequest: return vendorRequest(index, value, ptr, opt);
        case opCapability: return capabilityAnswer(text);
        case opExt52: return ext52();
        case opExt53: return ext53();
        case opExt54: return ext54();
        case opExt55: return asAnswer(ext55(index, value));
        case opExt56: return asAnswer(ext56(index, ptr));
        case opKeysWanted: return keysWanted() ? 0 : 1;
        case opInterfaceVersion: return interfaceVersion();
        case opEditorKeyDown:
        case opEditorKeyUp: {
            // With no editor, both key opcodes answer 0 without building an event.
            if (!editor) return 0;
            // Only the low byte of value is kept, so 0x1234 becomes 0x34.
            KeyEvent key{index, static_cast<uint8_t>(value & 0xFF), modifiersFrom(opt)};
            return opcode == opEditorKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        }
        // The editor's own answer is passed back; without an editor the answer is 0.
        case opEditorKnobTracking: return editor ? editor->setKnobTracking(value) : 0;
        case opExt62: return ext62(index, ptr);
        case opExt63: return ext63(index, ptr);
        case opExt64: return ext64(index, ptr);
        case opExt65: return asAnswer(ext65(index));
        case opExt66: return asAnswer(ext66(index, ptr));
        case opExt67: return asAnswer(ext67());
        case opExt68: return asAnswer(ext68());
        case opExt69: return asAnswer(ext69(reinterpret_cast<void*>(value), ptr));
        case opExt70: return ext70(ptr);
        case opExt71: return ext71();
        case opExt72: return ext72();
        case opExt73: return ext73(value);
        case opExt74: return asAnswer(ext74(value, opt));
        case opExt75: return ext75(ptr);
        case opExt76: return ext76(ptr);
        // An opcode inside the range that has no case here answers 0.
        default: return 0;
    }
}

bool ExtendedEffect::sendIsTrue(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) {
    // Any non-zero host answer counts as true, -1 included; the last argument to sendToHost is
    // always 0 here.
    return sendToHost(opcode, index, value, ptr, opt, 0) != 0;
}

Editor* ExtendedEffect::getEditor() { return editor; }
int32_t ExtendedEffect::askHostOp6(int32_t v) { return sendToHost(hostOp6, 0, v, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp7(int32_t v) { return sendToHost(hostOp7, 0, v, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp10(int32_t v) { return sendToHost(hostOp10, 0, v, nullptr, 0, 0); }
int32_t ExtendedEffect::receiveEvents(void*) { return 0; }
int32_t ExtendedEffect::askHostOp11() { return sendToHost(hostOp11, 0, 0, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp12() { return sendToHost(hostOp12, 0, 0, nullptr, 0, 0); }
bool ExtendedEffect::ext26(int32_t) { return true; }
bool ExtendedEffect::paramFromText(int32_t, char*) { return false; }
float ExtendedEffect::auxFloat(int32_t, int32_t) { return 0.0f; }
int32_t ExtendedEffect::ext28() { return 1; }
bool ExtendedEffect::programNameAt(int32_t, int32_t, char*) { return false; }
bool ExtendedEffect::duplicateProgram(int32_t) { return false; }
bool ExtendedEffect::askHostOp13() { return sendIsTrue(hostOp13, 0, 0, nullptr, 0); }
bool ExtendedEffect::askHostOp14() { return sendIsTrue(hostOp14, 0, 0, nullptr, 0); }
bool ExtendedEffect::askHostOp15(int32_t a, int32_t b) {
    return sendIsTrue(hostOp15, a, b, nullptr, 0);
}

float ExtendedEffect::querySampleRate() {
    // Without a host, the stored rate is answered and nothing is sent.
    if (!host) return sampleRate;
    int32_t answer = sendToHost(hostSampleRate, 0, 0, nullptr, 0, 0);
    // Through onSampleRate, like every other rate the host hands over: a plug-in that
    // follows rate changes hears this one too, and an unusable rate is refused.
    if (form().adoptsHostRateAndBlock && answer > 0) onSampleRate(static_cast<float>(answer));
    // The member is returned, not the host's answer. If the form does not adopt it, or
    // onSampleRate refuses it, the caller sees the rate already in use; for example, a host answer
    // of 48000 on an older form leaves the stored rate unchanged.
    return sampleRate;
}

int32_t ExtendedEffect::queryBlockSize() {
    if (!host) return blockSize;
    int32_t answer = sendToHost(hostBlockSize, 0, 0, nullptr, 0, 0);
    // The block size is stored directly, with no callback. A host answer of 0 or below keeps the
    // current size.
    if (form().adoptsHostRateAndBlock && answer > 0) blockSize = answer;
    return blockSize;
}

int32_t ExtendedEffect::askHostOp18() { return sendToHost(hostOp18, 0, 0, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp19() { return sendToHost(hostOp19, 0, 0, nullptr, 0, 0); }
// The argument is dropped, and askHostOp21 does the same: the host always receives value 0.
int32_t ExtendedEffect::askHostOp20(int32_t) { return sendToHost(hostOp20, 0, 0, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp21(int32_t) { return sendToHost(hostOp21, 0, 0, nullptr, 0, 0); }
void ExtendedEffect::ext31(int32_t, bool) {}
void ExtendedEffect::ext32(int32_t, bool) {}
bool ExtendedEffect::inputInfo(int32_t, PinInfo*) { return false; }
bool ExtendedEffect::outputInfo(int32_t, PinInfo*) { return false; }
// The answer follows flagBit8, which setFlagBit8 sets and clears: 2 while the bit is set, 0
// otherwise.
int32_t ExtendedEffect::ext35() { return (descriptor.flags & flagBit8) ? 2 : 0; }
int32_t ExtendedEffect::askHostOp22() { return sendToHost(hostOp22, 0, 0, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp23() { return sendToHost(hostOp23, 0, 0, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp24() { return sendToHost(hostOp24, 0, 0, nullptr, 0, 0); }

// Each setFlagBit method touches only its own bit of descriptor.flags and leaves the others as
// they were.
void ExtendedEffect::setFlagBit10(bool on) {
    if (on)
        descriptor.flags |= flagBit10;
    else
        descriptor.flags &= ~flagBit10;
}
void ExtendedEffect::setFlagBit11(bool on) {
    if (on)
        descriptor.flags |= flagBit11;
    else
        descriptor.flags &= ~flagBit11;
}

int32_t ExtendedEffect::ext36() { return 0; }
int32_t ExtendedEffect::ext37() { return 0; }
bool ExtendedEffect::askHostOp26(void* p, int32_t v, bool b) {
    // The bool travels as the index, 1 or 0, while v and p go in value and ptr.
    return sendIsTrue(hostOp26, b ? 1 : 0, v, p, 0);
}
bool ExtendedEffect::askHostOp27(void* p, int32_t v) { return sendIsTrue(hostOp27, 0, v, p, 0); }
bool ExtendedEffect::askHostOp25(void* p, int32_t v, int32_t i) {
    return sendIsTrue(hostOp25, i, v, p, 0);
}
bool ExtendedEffect::askHostOp28() { return sendIsTrue(hostOp28, 0, 0, nullptr, 0); }
bool ExtendedEffect::askHostOp29() { return sendIsTrue(hostOp29, 0, 0, nullptr, 0); }
bool ExtendedEffect::ext38(void*, int32_t, int32_t) { return false; }
bool ExtendedEffect::ext39(void*, int32_t) { return false; }
bool ExtendedEffect::ext40(void*, int32_t) { return false; }
int32_t ExtendedEffect::auxQuery1() { return 0; }
int32_t ExtendedEffect::auxQuery2() { return 0; }
// The float is passed in the opt slot; index, value and ptr stay zero.
int32_t ExtendedEffect::askHostOp30(float x) { return sendToHost(hostOp30, 0, 0, nullptr, x, 0); }

int32_t ExtendedEffect::askHostOp49() {
    if (!form().sendsHostOp49) return 0;
    return sendToHost(hostOp49, 0, 0, nullptr, 0, 0);
}

int32_t ExtendedEffect::askHostOp31(int32_t value, void* ptr) {
    if (form().hostOp31SendsArguments) return sendToHost(hostOp31, 0, value, ptr, 0, 0);
    return sendToHost(hostOp31, 0, 0, nullptr, 0, 0);
}

bool ExtendedEffect::askHostOp32(char* text) { return sendIsTrue(hostOp32, 0, 0, text, 0); }
bool ExtendedEffect::askHostOp33(char* text) { return sendIsTrue(hostOp33, 0, 0, text, 0); }
int32_t ExtendedEffect::askHostOp34() { return sendToHost(hostOp34, 0, 0, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp35(int32_t i, int32_t v, void* p, float x) {
    return sendToHost(hostOp35, i, v, p, x, 0);
}
bool ExtendedEffect::askHostSupports(const char* word) {
    // The word travels in ptr. The const_cast is needed only because sendIsTrue takes a non-const
    // void*.
    return sendIsTrue(hostSupports, 0, 0, const_cast<char*>(word), 0);
}

void ExtendedEffect::setFlagBit8(bool on) {
    if (on)
        descriptor.flags |= flagBit8;
    else
        descriptor.flags &= ~flagBit8;
}
void ExtendedEffect::setFlagBit9(bool on) {
    if (on)
        descriptor.flags |= flagBit9;
    else
        descriptor.flags &= ~flagBit9;
}

int32_t ExtendedEffect::askHostOp38() { return sendToHost(hostOp38, 0, 0, nullptr, 0, 0); }
int32_t ExtendedEffect::askHostOp39(void* p) { return sendToHost(hostOp39, 0, 0, p, 0, 0); }
bool ExtendedEffect::askHostOp40(void* p) { return sendIsTrue(hostOp40, 0, 0, p, 0); }
int32_t ExtendedEffect::askHostOp41() { return sendToHost(hostOp41, 0, 0, nullptr, 0, 0); }
bool ExtendedEffect::askHostOp42() { return sendIsTrue(hostOp42, 0, 0, nullptr, 0); }
bool ExtendedEffect::ext41(void*) { return false; }
bool ExtendedEffect::ext42(int32_t, void*) { return false; }

bool ExtendedEffect::ext69(void* a, void* b) {
    // Each out-slot that was given is cleared to null before answering false, so a caller that
    // reads the slots finds no pointer in them.
    if (a) *static_cast<void**>(a) = nullptr;
    if (b) *static_cast<void**>(b) = nullptr;
    return false;
}

// The rate goes through onSampleRate so a plug-in that follows rate changes hears this
// one too, and an unusable rate is refused the same way.
void ExtendedEffect::setBlockAndRate(int32_t frames, float rate) {
    // blockSize is stored before onSampleRate runs, so an override that reads blockSize there
    // already sees the new value. Unlike queryBlockSize, frames is stored without a positive
    // check.
    blockSize = frames;
    onSampleRate(rate);
}

bool ExtendedEffect::ext44(int32_t) { return false; }
bool ExtendedEffect::effectName(char*) { return false; }
bool ExtendedEffect::ext46(char*) { return false; }
bool ExtendedEffect::vendorName(char* text) {
    if (!text) return answersWithoutBuffer;
    std::strcpy(text, form().vendor);
    return true;
}

bool ExtendedEffect::productName(char*) { return false; }
int32_t ExtendedEffect::ext49() { return 0; }
int32_t ExtendedEffect::vendorRequest(int32_t index, int32_t value, void*, float opt) {
    // All three conditions must hold: an editor exists, and both index and value match the wheel
    // request. Anything else answers 0 without touching the editor.
    if (!editor || index != wheelRequestIndex || value != wheelRequestValue) return 0;
    return editor->onWheel(opt) ? 1 : 0;
}

int32_t ExtendedEffect::capabilityAnswer(const char*) { return 0; }
int32_t ExtendedEffect::ext54() { return 0; }
bool ExtendedEffect::ext55(int32_t, int32_t) { return false; }
int32_t ExtendedEffect::ext52() { return 0; }
int32_t ExtendedEffect::ext53() { return 0; }
bool ExtendedEffect::ext56(int32_t, void*) { return false; }
bool ExtendedEffect::keysWanted() { return false; }
int32_t ExtendedEffect::interfaceVersion() { return form().interfaceVersion; }
int32_t ExtendedEffect::ext62(int32_t, void*) { return 0; }
// The default answer here is -1, while the neighbouring ext62 and ext64 answer 0.
int32_t ExtendedEffect::ext63(int32_t, void*) { return -1; }
int32_t ExtendedEffect::ext64(int32_t, void*) { return 0; }
bool ExtendedEffect::ext65(int32_t) { return false; }
bool ExtendedEffect::ext66(int32_t, void*) { return false; }
bool ExtendedEffect::ext67() { return false; }
bool ExtendedEffect::ext68() { return false; }
bool ExtendedEffect::beginGesture(int32_t parameter) {
    return sendIsTrue(hostBeginGesture, parameter, 0, nullptr, 0);
}
bool ExtendedEffect::endGesture(int32_t parameter) {
    return sendIsTrue(hostEndGesture, parameter, 0, nullptr, 0);
}
// A null p answers false without asking the host.
bool ExtendedEffect::askHostOp45(void* p) { return p ? sendIsTrue(hostOp45, 0, 0, p, 0) : false; }
// Returns the value it was given, unchanged.
int32_t ExtendedEffect::ext73(int32_t v) { return v; }
int32_t ExtendedEffect::ext70(void*) { return 0; }
int32_t ExtendedEffect::ext71() { return 0; }
int32_t ExtendedEffect::ext72() { return 0; }
bool ExtendedEffect::ext74(int32_t, float) { return false; }
int32_t ExtendedEffect::ext75(void*) { return 0; }
int32_t ExtendedEffect::ext76(void*) { return 0; }

bool ExtendedEffect::allocLayout(ChannelLayout** where, int32_t count) {
    if (!form().hasChannelLayouts || !where) return false;
    // Any layout already in the slot is freed first and the slot nulled. A count refused below
    // therefore leaves *where null, not the old layout.
    freeLayout(where);
    // A negative or absurd count cannot describe a layout; refuse it like a failed allocation.
    if (count < 0 || count > (0x7FFFFFFF - 8) / 112) return false;
    // calloc zeroes the whole block, so kind and every entry start at zero and only count is
    // written. For example, count 2 gets channelLayoutBytes(2) zeroed bytes with count set to 2. A
    // count of 0 is accepted.
    void* block = std::calloc(1, static_cast<size_t>(channelLayoutBytes(count)));
    if (!block) return false;
    ChannelLayout* layout = static_cast<ChannelLayout*>(block);
    layout->count = count;
    *where = layout;
    return true;
}

// Answers false only when the form has no layouts or the slot pointer is null. An empty slot
// answers true, and the slot is nulled after freeing, so a second call frees nothing.
bool ExtendedEffect::freeLayout(ChannelLayout** where) {
    if (!form().hasChannelLayouts || !where) return false;
    if (*where) {
        std::free(*where);
        *where = nullptr;
    }
    return true;
}

bool ExtendedEffect::copyChannelEntry(ChannelEntry* to, const ChannelEntry* from) {
    if (!form().hasChannelLayouts || !to || !from) return false;
    std::memcpy(to->values, from->values, sizeof to->values);
    // At most sizeof name - 1 bytes are copied and the last byte is then zeroed, so the copy is
    // terminated even when the source name fills its field without a terminator.
    std::strncpy(to->name, from->name, sizeof to->name - 1);
    to->name[sizeof to->name - 1] = 0;
    to->kind = from->kind;
    std::memcpy(to->further, from->further, sizeof to->further);
    return true;
}

bool ExtendedEffect::copyLayout(ChannelLayout** to, const ChannelLayout* from) {
    if (!form().hasChannelLayouts || !from) return false;
    // On failure, the destination slot is left null, not holding its previous layout: freeLayout
    // empties it, and allocLayout refuses a negative or oversized from->count. A null to makes
    // freeLayout and allocLayout answer false, so nothing is copied. The count comes from
    // allocLayout; only kind and the entries are copied after it.
    freeLayout(to);
    if (!allocLayout(to, from->count)) return false;
    (*to)->kind = from->kind;
    for (int32_t i = 0; i < from->count; ++i)
        if (!copyChannelEntry(&(*to)->entries[i], &from->entries[i])) return false;
    return true;
}
