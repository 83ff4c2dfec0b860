/*
 * Implements the base effect. The constructor fills the embedded descriptor and points its five
 * entries at shared functions, which recover the object from the descriptor's effect field and
 * call its virtual operations. dispatch routes opcodes to hooks that by default do nothing, write
 * an empty string or store the value, and answers 0 for any opcode it does not list. Host requests
 * go through sendToHost, which answers a caller-chosen fallback when there is no host. opClose is
 * the last call: after the close hook runs, the entry deletes the object, its descriptor and its
 * editor.
 */
#include "effect.h"

#include <cstring>

#include "editor.h"
#include "sample_rate.h"

namespace {

// The five entry functions shared by every effect class. Each finds its object through
// the descriptor's back pointer and calls the virtual operation.
intptr_t dispatchEntry(PluginDescriptor* d, int32_t opcode, int32_t index, intptr_t value,
                       void* ptr, float opt) {
    // This works only for a descriptor built by the Effect constructor, whose effect field holds
    // the object's address.
    Effect* effect = effectOf(d);
    intptr_t answer = effect->dispatch(opcode, index, value, ptr, opt);
    // onClose has already run inside dispatch while the object was whole. Deleting the object
    // frees the descriptor too, because it is a member, so the host must not call through it
    // again. The answer is 1 whatever dispatch returned.
    if (opcode == opClose) {
        delete effect;  // the descriptor goes with it
        return 1;
    }
    return answer;
}

void accumulateEntry(PluginDescriptor* d, float** inputs, float** outputs, int32_t frames) {
    effectOf(d)->processAccumulate(inputs, outputs, frames);
}

void replaceEntry(PluginDescriptor* d, float** inputs, float** outputs, int32_t frames) {
    effectOf(d)->processReplace(inputs, outputs, frames);
}

void setParamEntry(PluginDescriptor* d, int32_t index, float value) {
    effectOf(d)->setParam(index, value);
}

float getParamEntry(PluginDescriptor* d, int32_t index) { return effectOf(d)->getParam(index); }

}  // namespace

Effect::Effect(const DeliverableForm& form, HostService host, int32_t programCount,
               int32_t paramCount)
    : sampleRate(form.defaultSampleRate),
      editor(nullptr),
      host(host),
      programCount(programCount),
      paramCount(paramCount),
      currentProgramIndex(0),
      blockSize(1024),
      form_(&form) {
    // Zeroing first leaves flags, the info fields, the reserved fields and the tail at 0 unless a
    // setter changes them.
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.magic = descriptorMagic;
    descriptor.dispatchEntry = dispatchEntry;
    descriptor.accumulateEntry = accumulateEntry;
    descriptor.setParamEntry = setParamEntry;
    descriptor.getParamEntry = getParamEntry;
    descriptor.replaceEntry = replaceEntry;
    descriptor.programCount = programCount;
    descriptor.paramCount = paramCount;
    // One input and two outputs until a plug-in's constructor calls setInputCount or
    // setOutputCount.
    descriptor.inputCount = 1;
    descriptor.outputCount = 2;
    descriptor.floatInfo = 1.0f;
    // This is the back pointer that effectOf reads in each entry function.
    descriptor.effect = this;
    descriptor.pluginId = defaultPluginId;
    descriptor.info4 = 1;
}

Effect::~Effect() {
    delete editor;
    editor = nullptr;
}

intptr_t Effect::sendToHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt,
                            intptr_t fallback) {
    // Without a host nothing is sent and the caller's fallback is answered, so each request
    // decides what no host means.
    if (!host) return fallback;
    // The descriptor's address goes with every request, so the host can tell which plug-in is
    // asking.
    return host(&descriptor, opcode, index, value, ptr, opt);
}

void Effect::setParam(int32_t, float) {}
float Effect::getParam(int32_t) { return 0.0f; }

void Effect::notifyAutomation(int32_t index, float value) {
    // The value is stored before the host hears of it, so a getParam made in answer already sees
    // it.
    setParam(index, value);
    sendToHost(hostAutomate, index, 0, nullptr, value, 0);
}

void Effect::processReplace(float**, float**, int32_t) {}

intptr_t Effect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case opOpen: onOpen(); return 0;
        case opClose: onClose(); return 0;
        case opSetProgram:
            // Program numbers out of range, negative ones included, are ignored. With 4 programs,
            // a value of 4 keeps the current program.
            if (value >= 0 && value < programCount) selectProgram(value);
            return 0;
        case opGetProgram: return currentProgram();
        case opSetProgramName:
            // Each text opcode does nothing when the host gives no buffer, and answers 0 either
            // way.
            if (text) renameProgram(text);
            return 0;
        case opGetProgramName:
            if (text) programName(text);
            return 0;
        case opParamUnit:
            if (text) paramUnit(index, text);
            return 0;
        case opParamText:
            if (text) paramText(index, text);
            return 0;
        case opParamName:
            if (text) paramName(index, text);
            return 0;
        case opLevel: {
            // The level factor is scaled to the 16-bit full-scale range: 0.5 becomes 16383.5,
            // which the cast truncates to 16383. The negated comparison below also sends NaN to 0.
            double scaled = static_cast<double>(levelValue()) * 32767.0;
            // A level outside what an int32 holds has no meaningful answer; keep the cast defined.
            if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) return 0;
            return static_cast<int32_t>(scaled);
        }
        case opSampleRate: onSampleRate(opt); return 0;
        case opBlockSize: onBlockSize(value); return 0;
        case opSuspendResume:
            // Zero suspends; any other value resumes.
            if (value == 0)
                onSuspend();
            else
                onResume();
            return 0;
        case opEditorRect:
            // Without an editor the host's pointer is left untouched and 0 is answered.
            if (!editor) return 0;
            return editor->reportRect(static_cast<EditorRect**>(ptr));
        case opEditorOpen: return editor ? editor->open(ptr) : 0;
        case opEditorClose:
            if (editor) editor->close();
            return 0;
        case opEditorIdle:
            if (editor) editor->idle();
            return 0;
        case opIdentify: return identifyAnswer;
        // Corvale's form turns any non-zero index into 1. The other forms pass the index on
        // unchanged, so index 5 arrives as 5.
        case opSaveState: return saveState(ptr, form().stateFlagsAsBoolean ? (index != 0) : index);
        case opLoadState:
            return loadState(ptr, value, form().stateFlagsAsBoolean ? (index != 0) : index);
        default: return 0;
    }
}

void Effect::onOpen() {}
void Effect::onClose() {}
int32_t Effect::currentProgram() { return currentProgramIndex; }
void Effect::selectProgram(int32_t program) { currentProgramIndex = program; }
// Each default text hook writes only a NUL, so the host reads an empty string.
void Effect::renameProgram(char* text) { text[0] = 0; }
void Effect::programName(char* text) { text[0] = 0; }
void Effect::paramUnit(int32_t, char* text) { text[0] = 0; }
void Effect::paramText(int32_t, char* text) { text[0] = 0; }
void Effect::paramName(int32_t, char* text) { text[0] = 0; }
float Effect::levelValue() { return 0.0f; }
int32_t Effect::saveState(void*, int32_t) { return 0; }
int32_t Effect::loadState(void*, int32_t, int32_t) { return 0; }
void Effect::onSampleRate(float rate) {
    // A rate that isUsableSampleRate rejects keeps the previous rate, which at first is the form's
    // defaultSampleRate.
    if (isUsableSampleRate(rate)) sampleRate = rate;
}
// Stored as given, with no check; blockSize starts at 1024.
void Effect::onBlockSize(int32_t frames) { blockSize = frames; }
void Effect::onSuspend() {}
void Effect::onResume() {}

// Sets or clears only the given bits and leaves the rest, flagHasEditor included, alone.
void Effect::setFlag(int32_t flag, bool on) {
    if (on)
        descriptor.flags |= flag;
    else
        descriptor.flags &= ~flag;
}

void Effect::setPluginId(int32_t code) { descriptor.pluginId = code; }
void Effect::setInputCount(int32_t count) { descriptor.inputCount = count; }
void Effect::setOutputCount(int32_t count) { descriptor.outputCount = count; }
void Effect::setFlagBit2(bool on) { setFlag(flagBit2, on); }
void Effect::setFlagBit1(bool on) { setFlag(flagBit1, on); }
void Effect::setFlagBit3(bool on) { setFlag(flagBit3, on); }
void Effect::setCanReplace(bool on) { setFlag(flagCanReplace, on); }
void Effect::setFlagBit5(bool on) { setFlag(flagBit5, on); }
void Effect::setInfo2(int32_t value) { descriptor.info2 = value; }
void Effect::setInfo3(int32_t value) { descriptor.info3 = value; }
void Effect::setInfo1(int32_t value) { descriptor.info1 = value; }

float Effect::getSampleRate() { return sampleRate; }
int32_t Effect::getBlockSize() { return blockSize; }

int32_t Effect::hostVersionOrOne() {
    // Answers 1 both when there is no host and when the host answers 0.
    int32_t answer = sendToHost(hostVersion, 0, 0, nullptr, 0.0f, 1);
    return answer == 0 ? 1 : answer;
}
int32_t Effect::askHostOp2() { return sendToHost(hostOp2, 0, 0, nullptr, 0.0f, 0); }
int32_t Effect::requestHostIdle() { return sendToHost(hostIdle, 0, 0, nullptr, 0.0f, 0); }
// True when there is no host, or when the host answers 0 to hostOp4 sent with value 0. askHostOp4B
// differs only in sending value 1.
bool Effect::askHostOp4A(int32_t i) {
    return !host || sendToHost(hostOp4, i, 0, nullptr, 0.0f, 0) == 0;
}
bool Effect::askHostOp4B(int32_t i) {
    return !host || sendToHost(hostOp4, i, 1, nullptr, 0.0f, 0) == 0;
}
