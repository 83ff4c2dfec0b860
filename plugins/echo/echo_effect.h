// Tamberlo: a two-line feedback echo with one input and two outputs. Line 1 is heard on
// the left, line 2 on the right, and line 2 can take part of its input from line 1; the
// link switch makes the two lines one line of twice the length, heard on both sides.
// It only adds echoes into the host's outputs and has no editor of its own.
//
// Threads: parameters may be set from any thread while a block is processed; they live
// in atomics the audio thread reads once per block (EchoParameters). Program records and
// names belong to the host's control threads and are never touched by the audio thread.
#pragma once

#include <cstdint>

#include "echo_engine.h"
#include "echo_memory.h"
#include "echo_param_table.h"
#include "echo_parameters.h"
#include "echo_program.h"
#include "extended_effect.h"

class EchoEffect : public ExtendedEffect {
   public:
    // Takes its delay memory (two lines of `lineLength` samples) and programs from
    // `allocator`; when either cannot be had, or the length is not a usable one
    // (isUsableLineLength), it raises constructionFailed and the object is only fit to be
    // destroyed. The Windows module's lines are moduleLineLength long at every rate.
    explicit EchoEffect(HostService host, const EchoAllocator& allocator = systemAllocator,
                        int32_t lineLength = moduleLineLength);
    // Frees the delay memory and the programs.
    ~EchoEffect() override;

    // Stores the value unchanged into the current program and the live state; the audio
    // uses it made usable (see usableParamValue). Indices outside 0 to 7 are ignored.
    // [any-thread]
    void setParam(int32_t index, float value) override;
    // The value as last set; 0.0 outside 0 to 7. [any-thread]
    float getParam(int32_t index) override;
    // Adds the echoes of inputs[0] into outputs[0] (left) and outputs[1] (right), with
    // denormal numbers flushed to zero; the caller's floating-point state is kept.
    // [audio-thread]
    void processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) override;
    // Makes a program current and applies its values; the delay memory is kept.
    // [ui-thread]
    void selectProgram(int32_t program) override;
    // Names the current program (at most 23 characters are kept). [ui-thread]
    void renameProgram(char* text) override;
    // The current program's name; a default "Init" shows its number, "Init 4". [any-thread]
    void programName(char* text) override;
    // The same for program n; false when n is outside 0 to 15. [any-thread]
    bool programNameAt(int32_t value, int32_t program, char* text) override;
    // Name, unit and display text of a parameter; nothing is written outside 0 to 7. A
    // delay shows the delay heard, a whole line for 0 samples. [any-thread]
    void paramName(int32_t index, char* text) override;
    void paramUnit(int32_t index, char* text) override;
    void paramText(int32_t index, char* text) override;
    // Sets a parameter from a typed number in its unit (ms, dB or plain); false for the
    // link switch and unknown indices. A text without a number changes nothing. [ui-thread]
    bool paramFromText(int32_t index, char* text) override;
    // "%.3f" from 1000 up, "%.4f" below, cut to the 8 places of a display field.
    // [any-thread]
    void floatToText(float value, char* text) override;
    // Clears the delay memory; the host calls it while no block is being processed.
    // [ui-thread]
    void onSuspend() override;

    float* delayMemory;     // owned: line 1, then line 2; both together when linked
    EchoProgram* programs;  // owned: echoProgramCount records; null only after a failure
    EchoParameters params;  // the live values
    EchoEngine engine;      // positions; used by the audio thread only

   private:
    EchoAllocator allocator_;
};

// The parameter value for a number typed in the parameter's display unit (delays in ms at
// `rate` in lines of `lineLength` samples, volumes in dB, the rest as plain amounts),
// limited to 0..1; NaN when the number or the rate gives none, which changes nothing.
// Delay 1 measures the linked line (twice the length) when the lines are linked.
double echoValueFromEntry(int32_t index, double number, bool linked, double rate,
                          int32_t lineLength);
