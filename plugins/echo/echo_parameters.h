// The live parameter values, shared between the threads that set them and the audio
// thread. Each is one atomic float holding the value exactly as set; everything the audio
// derives from it (usable gains, sample counts, balanceRest, the linked state) is computed
// from a single load, so no pair of fields can ever disagree. A setter
// never blocks the audio thread and a change is never lost: the audio thread takes one
// snapshot per block and so hears every change from the next block on.
#pragma once

#include <atomic>
#include <cstdint>

#include "echo_engine.h"

class EchoParameters {
   public:
    // For lines of `lineLength` samples (the linked line twice that).
    explicit EchoParameters(int32_t lineLength);
    EchoParameters(const EchoParameters&) = delete;
    EchoParameters& operator=(const EchoParameters&) = delete;

    // Stores the value unchanged; indices outside 0 to 7 are ignored. [any-thread]
    void store(int32_t index, float value);
    // The value as stored; 0.0 outside 0 to 7. [any-thread]
    float load(int32_t index) const;

    // `link` at 0.5 and above; a non-finite link counts as 0. [any-thread]
    bool linked() const;
    // truncate(line length x delay1), truncate(line length x delay2), truncate(linked
    // length x delay1), each from the delay made safe by delayToSamples. [any-thread]
    int32_t delay1Samples() const;
    int32_t delay2Samples() const;
    int32_t linkedDelaySamples() const;

    // The values one block uses. [audio-thread]
    EchoSettings snapshot() const;

    std::atomic<float> delay1, feedback1, link, delay2, feedback2, balance2, volumeLeft,
        volumeRight;

   private:
    std::atomic<float>* field(int32_t index);
    const std::atomic<float>* field(int32_t index) const;

    const int32_t lineLength_;
};

// The audio thread must never wait on a setter.
static_assert(std::atomic<float>::is_always_lock_free, "parameter hand-off must be lock-free");

// The value the audio uses. Parameter values cross the interface normalised to 0..1 and
// are stored as given; for the audio a value inside that range is kept exactly, NaN and
// infinities count as 0 (they would spread through the feedback into every later sample)
// and the rest is clamped (a gain above 1 lets the feedback grow without bound).
float usableParamValue(float value);

// A delay value made into whole samples of a line of `length`: a non-finite value counts
// as 0 and the rest is clamped to 0..1, so the answer always lies in 0..length.
int32_t delayToSamples(float value, int32_t length);

// `link` at 0.5 and above means linked; a non-finite value counts as 0.
bool isLinked(float link);
