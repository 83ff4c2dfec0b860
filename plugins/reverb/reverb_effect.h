// Quillon: a two-in, two-out reverb without an editor. The summed input is scaled, sent
// through a pre-delay, an early-reflection tap stage and six parallel damped elements,
// then through two different chains of three elements, one per output, and mixed with
// the summed dry input. Five parameters and two internal settings (settingChainDuration,
// settingChainFeedback); eight programs; a bank "reverb.fxb" beside the module
// replaces the factory programs at construction.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "comb_bank.h"
#include "delay_line.h"
#include "extended_effect.h"
#include "front_avx.h"
#include "output_chains_avx.h"
#include "reverb_programs.h"
#include "tap_delay.h"

// Final: its constructor sets it up through its own overrides, which nothing else replaces.
class ReverbEffect final : public ExtendedEffect {
   public:
    // Builds the network and the factory programs, then reads the bank beside the
    // module. Raises constructionFailed when there is no memory. [ui-thread]
    explicit ReverbEffect(HostService host);
    ~ReverbEffect() override;

    // Stores 0..4 into the current program unchanged; applies every index 0..6 limited
    // to 0..1 (a value that is not a number applies as 0). [any-thread]
    void setParam(int32_t index, float value) override;
    // The current program's stored value for 0..4, else 0. [any-thread]
    float getParam(int32_t index) override;
    // Writes the reverb over both outputs. [audio-thread]
    void processReplace(float** inputs, float** outputs, int32_t sampleFrames) override;
    // Adds exactly what processReplace would write. [audio-thread]
    void processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) override;

    // Makes a program current and applies its five values; 0..7 only. [ui-thread]
    void selectProgram(int32_t program) override;
    // At most 63 characters into the current program's name. [ui-thread]
    void renameProgram(char* text) override;
    // The current name; "Init" is shown numbered, as "Init 3". [ui-thread]
    void programName(char* text) override;
    // Any program's name, unnumbered; false outside 0..7. True without a buffer too,
    // writing nothing. [ui-thread]
    bool programNameAt(int32_t value, int32_t program, char* text) override;
    // The destination shares the current program's parameter records and takes its
    // name; false outside 0..7. [ui-thread]
    bool duplicateProgram(int32_t destination) override;
    // Texts of 0..4 from the current program's records; nothing for other indexes. [any-thread]
    void paramName(int32_t index, char* text) override;
    void paramUnit(int32_t index, char* text) override;
    void paramText(int32_t index, char* text) override;

    // Rebuilds the network for a new rate. A rate it cannot run at (not a number, zero,
    // negative, outside 1 kHz..768 kHz) or no memory leaves everything at the previous
    // rate. Must not run during a block. [ui-thread]
    void onSampleRate(float rate) override;
    // The host's combined request goes through the same checks. [ui-thread]
    // Clears the delay memories before the next block. [any-thread]
    void onResume() override;

    bool inputInfo(int32_t channel, PinInfo* info) override;   // "Reverb1", "Reverb2" [any-thread]
    bool outputInfo(int32_t channel, PinInfo* info) override;  // [any-thread]
    // "Reverb", "Kandor Reverb" (the vendor comes from the form); true, and nothing
    // written, without a buffer as well. [any-thread]
    bool effectName(char* text) override;
    bool productName(char* text) override;
    int32_t ext49() override;                             // 1 [any-thread]
    int32_t ext53() override;                             // 1 [any-thread]
    int32_t capabilityAnswer(const char* word) override;  // -1 to every word [any-thread]

    // Applies a bank held in memory exactly as the constructor applies "reverb.fxb";
    // bytes that are not a usable bank change nothing. [ui-thread]
    void loadBank(const uint8_t* bytes, size_t size);
    // Gives every program its own five records again, holding the factory values, and
    // the name "Hall"; applies nothing. [ui-thread]
    void restoreFactoryPrograms();

    static constexpr int32_t elementMaxLength = 96000;

    ReverbProgram programs[reverbProgramCount];
    DelayLine preDelay;
    TapDelay tapDelay;
    CombBank combBank;
    CombBank leftChain;
    CombBank rightChain;
    double inputGain = 0.015;   // the summed input times this, in double, goes in as a float
    float noiseOffset = 1e-9f;  // flips sign every block; keeps denormals out
    // The output levels Mix sets; half each until the constructor applies the first Mix.
    std::atomic<float> wetGain{0.5f};
    std::atomic<float> dryGain{0.5f};

   private:
    template <bool Accumulate>
    void render(float** inputs, float** outputs, int32_t sampleFrames);
    // The stages from the inputs to the parallel elements' sum, over at most chunkFrames
    // frames: the dry sum into `dry`, the elements' sum into `out`. Groups of eight in one
    // pass with AVX where the network's shape and lengths allow, the rest stage by
    // stage. [audio-thread]
    void runFront(const float* in0, const float* in1, double gain, float offset, float* dry,
                  float* out, int32_t frames);
    // The output chains and the mix over at most chunkFrames frames, likewise.
    template <bool Accumulate>
    void runOutputs(const float* signal, const float* dry, float wetGain, float dryGain,
                    float* out0, float* out1, int32_t frames);
    ReverbParam* currentParam(int32_t index);
    // Takes the AVX kernels' views of the settings afresh when a bank or the early
    // reflections counted a change since they were taken. [audio-thread]
    void refreshKernelViews();
    // Takes them from the banks and the early reflections, whose counts are `changes`.
    void takeKernelViews(const uint32_t* changes);
    // Gives the banks and the early reflections back the state the kernels' views kept.
    // [audio-thread; ui-thread with no block running]
    void settleKernelState();
    // True when every element's state is a finite number, wherever it is kept.
    // [audio-thread]
    bool elementsFinite() const;

    // Every parameter record there is: five per program, never freed before the effect.
    ReverbParam paramStore_[reverbProgramCount * reverbParamCount];
    // The current program as the operations that may run on any thread see it; selectProgram
    // keeps it equal to currentProgramIndex.
    std::atomic<int32_t> selectedProgram_{0};

#if defined(__x86_64__) || defined(__i386__)
    // The AVX kernels' views: the banks' lengths, feedback, damping and weights and the
    // early reflections' rings kept between blocks, and whether each part has the shape
    // its kernel needs; the state (positions, filter values) as below.
    Front front_{};
    DampedSix elements_{};
    UndampedThree leftView_{}, rightView_{};
    bool frontFits_ = false;
    bool chainsFit_ = false;
    uint32_t seenChanges_[4] = {};  // the counts when the views were taken
    bool viewsTaken_ = false;
    // After the kernels ran a whole chunk, their views keep the state (the rings'
    // positions, the filters' values) and the next chunk goes on from there; the copies in
    // the banks are stale until settleKernelState(), which everything else that works on
    // the state calls first.
    bool frontKeepsState_ = false;
    bool chainsKeepState_ = false;
#endif
};
