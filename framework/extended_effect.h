// The second level of the effect: opcodes 25 up to the form's highest, the remaining host
// requests, names and capability answers, key and knob-mode forwarding to the editor,
// the gesture bracket around mouse drags, and (newest form only) channel layouts.
// Every plug-in class derives from this one.
#pragma once

#include <cstdint>

#include "channel_layout.h"
#include "effect.h"

class ExtendedEffect : public Effect {
   public:
    ExtendedEffect(const DeliverableForm& form, HostService host, int32_t programCount,
                   int32_t paramCount);

    // Routes 25 up to the form's highest opcode; everything else goes to Effect::dispatch.
    intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    virtual Editor* getEditor();
    virtual int32_t askHostOp6(int32_t v);
    virtual int32_t askHostOp7(int32_t v);
    virtual int32_t askHostOp10(int32_t v);
    virtual int32_t receiveEvents(void* events);
    virtual int32_t askHostOp11();
    virtual int32_t askHostOp12();
    virtual bool ext26(int32_t index);
    // Sets a parameter from a typed text; answers whether the plug-in supports it.
    virtual bool paramFromText(int32_t index, char* text);
    virtual float auxFloat(int32_t a, int32_t b);
    virtual int32_t ext28();
    // Writes the name of any program without switching to it. [any-thread]
    virtual bool programNameAt(int32_t value, int32_t program, char* text);
    virtual bool duplicateProgram(int32_t destination);
    virtual bool askHostOp13();
    virtual bool askHostOp14();
    virtual bool askHostOp15(int32_t a, int32_t b);
    // Asks the host its sample rate; the newest form adopts a positive answer through
    // onSampleRate, which refuses a rate it cannot use.
    virtual float querySampleRate();
    virtual int32_t queryBlockSize();
    virtual int32_t askHostOp18();
    virtual int32_t askHostOp19();
    virtual int32_t askHostOp20(int32_t ignored);
    virtual int32_t askHostOp21(int32_t ignored);
    virtual void ext31(int32_t index, bool state);
    virtual void ext32(int32_t index, bool state);
    // Fill the host's PinInfo for a channel; answer whether it was filled.
    virtual bool inputInfo(int32_t channel, PinInfo* info);
    virtual bool outputInfo(int32_t channel, PinInfo* info);
    virtual int32_t ext35();
    virtual int32_t askHostOp22();
    virtual int32_t askHostOp23();
    virtual int32_t askHostOp24();
    virtual void setFlagBit10(bool on);
    virtual void setFlagBit11(bool on);
    virtual int32_t ext36();
    virtual int32_t ext37();
    virtual bool askHostOp26(void* p, int32_t v, bool b);
    virtual bool askHostOp27(void* p, int32_t v);
    virtual bool askHostOp25(void* p, int32_t v, int32_t i);
    virtual bool askHostOp28();
    virtual bool askHostOp29();
    virtual bool ext38(void* p, int32_t v, int32_t flag);
    virtual bool ext39(void* p, int32_t v);
    virtual bool ext40(void* p, int32_t v);
    virtual int32_t auxQuery1();
    virtual int32_t auxQuery2();
    virtual int32_t askHostOp30(float x);
    // Sends host opcode 49 where the form has it; otherwise sends nothing and answers 0.
    virtual int32_t askHostOp49();
    // The oldest form passes its two arguments as value and ptr; the others send none.
    virtual int32_t askHostOp31(int32_t value = 0, void* ptr = nullptr);
    virtual bool askHostOp32(char* text);
    virtual bool askHostOp33(char* text);
    virtual int32_t askHostOp34();
    virtual int32_t askHostOp35(int32_t i, int32_t v, void* p, float x);
    virtual bool askHostSupports(const char* word);
    virtual void setFlagBit8(bool on);
    virtual void setFlagBit9(bool on);
    virtual int32_t askHostOp38();
    virtual int32_t askHostOp39(void* p);
    virtual bool askHostOp40(void* p);
    virtual int32_t askHostOp41();
    virtual bool askHostOp42();
    virtual bool ext41(void* p);
    virtual bool ext42(int32_t v, void* p);
    virtual bool ext69(void* a, void* b);
    virtual void setBlockAndRate(int32_t frames, float rate);
    virtual bool ext44(int32_t flag);
    virtual bool effectName(char* text);
    virtual bool ext46(char* text);
    // Writes the form's vendor and answers true; without a buffer writes nothing and
    // answers answersWithoutBuffer. [any-thread]
    virtual bool vendorName(char* text);
    virtual bool productName(char* text);
    virtual int32_t ext49();
    // The host's vendor-specific requests. The mouse wheel arrives here ("hvTA"/"Whee",
    // the distance in opt) and goes to the editor: 1 when it used it, else 0. Every other
    // request, and the wheel without an editor, answers 0. [ui-thread]
    virtual int32_t vendorRequest(int32_t index, int32_t value, void* ptr, float opt);
    // 1 yes, 0 don't know, -1 no.
    virtual int32_t capabilityAnswer(const char* word);
    virtual int32_t ext54();
    virtual bool ext55(int32_t a, int32_t b);
    virtual int32_t ext52();
    virtual int32_t ext53();
    virtual bool ext56(int32_t a, void* p);
    // True when the editor wants the host's keys; opKeysWanted answers the inverse.
    virtual bool keysWanted();
    virtual int32_t interfaceVersion();
    virtual int32_t ext62(int32_t a, void* p);
    virtual int32_t ext63(int32_t a, void* p);
    virtual int32_t ext64(int32_t a, void* p);
    virtual bool ext65(int32_t a);
    virtual bool ext66(int32_t a, void* p);
    virtual bool ext67();
    virtual bool ext68();
    // The edit bracket around a mouse drag on a control. [ui-thread]
    virtual bool beginGesture(int32_t parameter);
    virtual bool endGesture(int32_t parameter);
    virtual bool askHostOp45(void* p);
    virtual int32_t ext73(int32_t v);
    virtual int32_t ext70(void* p);
    virtual int32_t ext71();
    virtual int32_t ext72();
    virtual bool ext74(int32_t v, float x);
    virtual int32_t ext75(void* p);
    virtual int32_t ext76(void* p);

    // Channel layouts (newest form only; the other forms answer false and touch nothing).
    virtual bool allocLayout(ChannelLayout** where, int32_t count);
    virtual bool freeLayout(ChannelLayout** where);
    virtual bool copyChannelEntry(ChannelEntry* to, const ChannelEntry* from);
    virtual bool copyLayout(ChannelLayout** to, const ChannelLayout* from);

   protected:
    // What a name request without a buffer answers (it writes nothing either way): true in
    // Tamberlo and Quillon, false in Corvale and Lumbrel. A habit of each product rather
    // than of its form, since Lumbrel and Tamberlo share the oldest form yet differ here.
    bool answersWithoutBuffer = false;

   private:
    intptr_t dispatchExtended(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    bool sendIsTrue(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
};
