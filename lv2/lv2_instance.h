// The glue between LV2's plug-in functions and an effect object: one instance per
// LV2 instance, driven through the effect's own operations in the order the Windows
// module's host drives them (sample rate, parameters, resume, blocks).
//
// Threads, as LV2 defines them: instantiate, activate, deactivate and cleanup run on a
// host thread that runs nothing else of the instance at the time; connect and run run
// on the audio thread. Port values are read once at the start of each run and handed to
// the effect there, so a change is heard from that block on; unchanged ports cost a compare.
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin_description.h"

class ExtendedEffect;

class Lv2Instance {
   public:
    // Null when the rate is one the effects cannot run at, or there is no memory.
    // [instantiation]
    static Lv2Instance* create(const PluginDescription& description, double sampleRate);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    // Remembers where the host keeps a port's value or samples; ports outside the
    // description are ignored. [audio-thread]
    void connect(uint32_t port, void* data);
    // The next run starts as a fresh module would: after the instance has run, the
    // effect is built anew (no memory of earlier audio, not even of filter and damping
    // states a resume keeps). Without memory for that, the old one is suspended and
    // resumed instead. [instantiation]
    void activate();
    // Hands changed port values to the effect, then processes `frames` frames. A run of
    // 0 frames only takes the port values. Allocates nothing, takes no lock. [audio-thread]
    void run(uint32_t frames);
    // The module's suspend. [instantiation]
    void deactivate();

   private:
    Lv2Instance(const PluginDescription& description, ExtendedEffect* effect, double sampleRate);
    // How a block reaches the effect with the buffers connected now.
    enum class Route {
        unconnected,  // an audio port has no buffer: blocks only take the port values
        replacing,    // the host's buffers straight to processReplace
        fromCopies,   // the inputs copied aside first (processFromCopies)
    };

    void startEffect();
    bool portValuesChanged() const;
    void handOverPortValues();
    void process(uint32_t frames);
    // Out of the usual path (ports unchanged, resumed, the host's buffers, a usual length):
    // a block after port changes or a resume; a block any other way.
    [[gnu::noinline]] void prepareAndProcess(uint32_t frames);
    [[gnu::noinline]] void processOtherwise(uint32_t frames);
    Route chooseRoute() const;
    bool buffersCrossed() const;
    void processReplacing(uint32_t frames);
    void processFromCopies(uint32_t frames);

    // Frames of input copied aside at a time: blocks up to this length reach the effect
    // whole, longer ones in pieces.
    static constexpr uint32_t copyFrames = 8192;

    const PluginDescription& description_;
    const int32_t controlCount_;
    std::unique_ptr<ExtendedEffect> effect_;
    double sampleRate_;
    // Where each control port's value is read: the host's buffer, or the port's default
    // while it has none, so a block reads every port the same way.
    const float* controls_[maxControlPorts] = {};
    float portValues_[maxControlPorts] = {};  // the values last handed over
    bool portValuesTaken_ = false;            // portValues_ have been mapped and handed over
    float handedOver_[maxControlPorts];       // last value given to each parameter
    float* inputs_[2] = {};
    float* outputs_[2] = {};
    Route route_ = Route::unconnected;
    bool resumePending_ = true;
    bool hasRun_ = false;
    // Inputs copied aside, copyFrames per input: for the echo (whose outputs are cleared
    // before it adds its echoes) and for hosts that share buffers across channels.
    std::vector<float> inputCopies_;
};

// An LV2 descriptor that knows its description; the first member, so the host's
// descriptor pointer leads back to the whole record.
struct Lv2Entry {
    LV2_Descriptor lv2;
    const PluginDescription* description;
};

// The descriptor whose functions run `description` through Lv2Instance.
Lv2Entry makeLv2Entry(const PluginDescription& description);
