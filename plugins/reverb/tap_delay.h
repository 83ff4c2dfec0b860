// The early-reflection stage: a multi-tap delay. Each tap of the table has a time and a
// value, and the stage's output is the sum over the taps of the tap's value times the
// input delayed by the tap's time, so every reflection is heard at its own level and
// nothing arrives earlier than the shortest tap. One value in, one value out per frame.
#pragma once

#include <atomic>
#include <cstdint>

#include "pending_request.h"
#include "ring_avx.h"

struct Tap {
    float time;   // seconds
    float value;  // level of this reflection
};

class TapDelay {
   public:
    static constexpr int32_t maxTaps = 64;

    TapDelay(const Tap* taps, int32_t count);
    ~TapDelay();
    TapDelay(const TapDelay&) = delete;
    TapDelay& operator=(const TapDelay&) = delete;

    // Reallocates the history and recomputes the offsets; false (nothing changed) when
    // there is no memory. Must not run while a block is processed. [ui-thread]
    bool setSampleRate(double rate);
    // Clears the whole history before the next block. [any-thread]
    void requestClear() { clearRequested_.store(true, std::memory_order_release); }

    // Clears pending requests now; called at the start of each block. [audio-thread]
    void beginBlock() {
        if (takeRequest(clearRequested_)) clearCells();
    }
    // out[i] = sum of value k * in[i - offset k], reaching back into earlier blocks.
    // in and out must not overlap. [audio-thread]
    void process(const float* in, float* out, int32_t frames);

    // For a kernel that runs the taps outside process, eight frames at a time, writing
    // eight frames of input before it reads their sums: the history as rings, where the
    // frames go in and where each tap reads for them; false when a tap would read what
    // eight frames of input overwrite. [audio-thread]
    bool openRings(Ring& input, Ring* taps) const;
    // Moves the positions of rings that openRings filled to the history's position, unless
    // they are there: every tap's place follows from it. For as long as settingsChanges()
    // stays what it was when they were filled. [audio-thread]
    void resumeRings(int32_t& input, int32_t* taps) const;
    // Takes back the input's position after such a kernel ran. [audio-thread]
    void closeRings(int32_t input) { position_ = input; }
    // Grows by one whenever the history and the offsets are made anew. [any-thread]
    uint32_t settingsChanges() const { return settingsChanges_.load(std::memory_order_acquire); }

    int32_t tapCount() const { return count_; }
    int32_t offset(int32_t tap) const { return offsets_[tap]; }
    float value(int32_t tap) const { return taps_[tap].value; }
    int32_t size() const { return size_; }
    double maxTime() const { return maxTime_; }

   private:
    void clearCells();  // the cells the request names
    void processRun(const float* in, float* out, int32_t frames);
    void sumTaps(const int32_t* read, float* out, int32_t frames) const;

    Tap taps_[maxTaps];
    int32_t offsets_[maxTaps] = {};
    int32_t count_;
    double maxTime_;
    double sampleRate_ = 0.0;
    float* buffer_ = nullptr;  // the input history, `size_` values
    int32_t size_ = 0;
    int32_t runLimit_ = 1;  // frames that can be written before any tap is read
    int32_t position_ = 0;
    std::atomic<bool> clearRequested_{false};
    std::atomic<uint32_t> settingsChanges_{0};
};
