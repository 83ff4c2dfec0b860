// The base of every plug-in object: owns the descriptor the host sees, turns the host's
// numbered requests into virtual operations with harmless defaults, keeps counts, the
// current program, sample rate and block size, and owns the attached editor.
#pragma once

#include <cstdint>

#include "deliverable_form.h"
#include "descriptor.h"

class Editor;

class Effect {
   public:
    Effect(const DeliverableForm& form, HostService host, int32_t programCount, int32_t paramCount);
    // Deletes the attached editor.
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    virtual void setParam(int32_t index, float value);  // [any-thread]
    virtual float getParam(int32_t index);              // [any-thread]
    // A change made inside the plug-in (by its editor): setParam, then hostAutomate.
    virtual void notifyAutomation(int32_t index, float value);
    // Adds the processed signal into outputs. [audio-thread]
    virtual void processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    // Writes the processed signal over outputs. [audio-thread]
    virtual void processReplace(float** inputs, float** outputs, int32_t sampleFrames);
    // The base routing of opcodes 0 to 24. [any-thread]
    virtual intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    virtual void onOpen();
    virtual void onClose();
    virtual int32_t currentProgram();
    virtual void selectProgram(int32_t program);
    virtual void renameProgram(char* text);
    virtual void programName(char* text);
    virtual void paramUnit(int32_t index, char* text);
    virtual void paramText(int32_t index, char* text);
    virtual void paramName(int32_t index, char* text);
    virtual float levelValue();
    virtual int32_t saveState(void* data, int32_t flag);
    virtual int32_t loadState(void* data, int32_t size, int32_t flag);
    // Stores a usable rate (see sample_rate.h); an unusable one changes nothing.
    virtual void onSampleRate(float rate);
    virtual void onBlockSize(int32_t frames);
    virtual void onSuspend();
    virtual void onResume();

    // Descriptor setters, used by the plug-ins' constructors.
    virtual void setPluginId(int32_t code);
    virtual void setInputCount(int32_t count);
    virtual void setOutputCount(int32_t count);
    virtual void setFlagBit2(bool on);
    virtual void setFlagBit1(bool on);
    virtual void setFlagBit3(bool on);
    virtual void setCanReplace(bool on);
    virtual void setFlagBit5(bool on);
    virtual void setInfo2(int32_t value);
    virtual void setInfo3(int32_t value);
    virtual void setInfo1(int32_t value);

    virtual float getSampleRate();
    virtual int32_t getBlockSize();

    // Host requests: each sends nothing without a host and answers the fallback.
    virtual int32_t hostVersionOrOne();
    virtual int32_t askHostOp2();
    virtual int32_t requestHostIdle();
    virtual bool askHostOp4A(int32_t i);
    virtual bool askHostOp4B(int32_t i);

    // Text formatters: each writes at most 8 characters and a NUL.
    virtual void dbToText(float factor, char* text);
    virtual void samplesToHzText(float samples, char* text);
    virtual void samplesToMsText(float samples, char* text);
    virtual void floatToText(float value, char* text);
    virtual void intToText(int32_t value, char* text);

    const DeliverableForm& form() const { return *form_; }

    // Sends a host opcode when there is a host; otherwise answers the fallback.
    intptr_t sendToHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt,
                        intptr_t fallback);

    // Fields in the order the host-visible layout needs: the descriptor lies 32 bytes from
    // the start of the object on the 32-bit target (48 on x86-64).
    float sampleRate;
    Editor* editor;    // owned; attached by the editor's own constructor
    HostService host;  // may be null
    int32_t programCount;
    int32_t paramCount;
    int32_t currentProgramIndex;
    int32_t blockSize;
    PluginDescriptor descriptor;

   private:
    void setFlag(int32_t flag, bool on);
    const DeliverableForm* form_;
};

// The object behind a descriptor the host hands back.
inline Effect* effectOf(PluginDescriptor* descriptor) {
    return static_cast<Effect*>(descriptor->effect);
}
