// The Lumbrel effect: a two-in, two-out stereo width processor. Parameter 0 ("Expander")
// narrows or widens the image; parameter 1 ("Inverse") swaps the outputs; parameter 2
// ("Center") keeps the mid untouched while widening. Width changes ramp across the next
// block. Eight programs, kept in memory only.
#pragma once

#include <atomic>
#include <cstdint>

#include "editor_factory.h"
#include "extended_effect.h"
#include "spread_program.h"
#include "spread_steady.h"

constexpr int32_t spreadProgramCount = 8;
constexpr int32_t spreadParamCount = 3;

enum SpreadParam : int32_t { paramWidth = 0, paramInverse = 1, paramCenter = 2 };

class SpreadEffect : public ExtendedEffect {
   public:
    // Sets up counts, flags and the eight programs, then builds the editor with
    // makeEditor when one is given. [ui-thread]
    explicit SpreadEffect(HostService host, EditorFactory<SpreadEffect> makeEditor = nullptr);

    // Index 0 stores the width (a non-finite value counts as 0.5, values outside 0..1 are
    // limited to it); indexes 1 and 2 store 1.0 for values >= 0.5, else 0.0. The current
    // program follows; then the editor, if any, is told. [any-thread]
    void setParam(int32_t index, float value) override;
    // The live value of parameter 0, 1 or 2; 0.0 for any other index. [any-thread]
    float getParam(int32_t index) override;
    // Adds the widened signal into the outputs. [audio-thread]
    void processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) override;
    // Writes the widened signal over the outputs. [audio-thread]
    void processReplace(float** inputs, float** outputs, int32_t sampleFrames) override;
    // Makes program 0..7 current and replays its values through setParam; other indexes
    // are ignored. [ui-thread]
    void selectProgram(int32_t program) override;
    // Stores the text, cut to 23 characters, as the current program's name. [ui-thread]
    void renameProgram(char* text) override;
    // Writes the current program's name. [any-thread]
    void programName(char* text) override;
    // "Expander", "Inverse", "Center"; "-" for any other index. [any-thread]
    void paramName(int32_t index, char* text) override;
    // "%" for the width, empty for the switches and any other index. [any-thread]
    void paramUnit(int32_t index, char* text) override;
    // "Default", "Mono", "Wide" or the width in percent with two decimals; "Yes" / "No" for
    // the switches; "0" for any other index. [any-thread]
    void paramText(int32_t index, char* text) override;
    // Starts the next block at the live width, without a ramp. [ui-thread]
    void onResume() override;

    // Typed entry: the width in percent (-100..100, limited), the switches as numbers;
    // the display words ("Mono", "Wide", "Default", "Yes", "No") stand for what they show,
    // other text that is not a number counts as 0. Tells neither editor nor host; answers
    // true for indexes 0..2. [ui-thread]
    bool paramFromText(int32_t index, char* text) override;
    // The name of program 0..7 without switching; a name of exactly "Init" is listed with
    // its number counted from 1. Answers false for other indexes. [any-thread]
    bool programNameAt(int32_t category, int32_t program, char* text) override;

    SpreadProgram programs[spreadProgramCount];

    // Live values: written by setParam on any thread, read once per block by the audio
    // thread. Relaxed atomics make that read whole and fresh without a lock.
    std::atomic<float> width;      // 0..1
    std::atomic<float> center;     // 0.0 or 1.0
    std::atomic<float> inverse;    // 0.0 or 1.0
    std::atomic<float> lastWidth;  // where the previous block's ramp ended

   private:
    // The factors and loop of the last steady block, kept for the next one. [audio-thread]
    SpreadSteady steady_;

    void processBlock(float** inputs, float** outputs, int32_t frames, bool accumulate);
    // A block whose width moves or differs from the last steady one: out of the usual path.
    [[gnu::noinline]] void processChanged(SpreadBlock block, bool swapped, float** inputs,
                                          float** outputs, int32_t frames);
    SpreadProgram* currentRecord();
    float storeWidth(float value);  // answers the width stored
    void storeSwitch(int32_t index, float value);
};

static_assert(std::atomic<float>::is_always_lock_free, "live values must be lock-free");

// The width the effect uses for a host value: non-finite counts as 0.5 (neutral), the
// rest is limited to 0..1 so the level compensation stays finite.
float spreadWidthFromValue(float value);

// The host value for a width typed in percent (-100 mono, 0 unchanged, +100 wide),
// limited to 0..1: "inf" is the widest, "nan" stays NaN and is stored as neutral.
float spreadValueFromPercent(float percent);
