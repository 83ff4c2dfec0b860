// The pre-delay: a plain delay line whose time can change from any thread while the
// audio thread runs. The buffer is sized for the longest time at the current rate, so a
// length set under a running block always stays inside it.
#pragma once

#include <atomic>
#include <cstdint>

#include "pending_request.h"
#include "ring_avx.h"

class DelayLine {
   public:
    explicit DelayLine(double maxTime);
    ~DelayLine();
    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;

    // Reallocates for a new rate; false (and nothing changed) when there is no memory.
    // Must not run while a block is processed. [ui-thread]
    bool setSampleRate(double rate);
    // Time limited to maxTime; the first `length` values are cleared before the next
    // block reads them, on the audio thread. [any-thread]
    void setTime(double seconds);
    // Clears the first `length` values before the next block. [any-thread]
    void requestClear() { clearRequested_.store(true, std::memory_order_release); }

    // One block: out[i] = the value written `length` frames earlier (one frame when the
    // length is 0). in and out may be the same array. [audio-thread]
    void process(const float* in, float* out, int32_t frames);
    // Clears pending requests now; called at the start of each block. [audio-thread]
    void beginBlock() {
        if (takeRequest(clearRequested_)) clearCells();
    }
    // For a kernel that trades outside process: the cells as a ring, when the line is no
    // shorter than `shortest`. [audio-thread]
    bool openRing(Ring& ring, int32_t shortest) {
        const int32_t length = length_.load(std::memory_order_relaxed);
        if (length < shortest || !buffer_) return false;
        ring = {buffer_, length, position_ < length ? position_ : 0};
        return true;
    }
    // Takes back the position after such a kernel ran. [audio-thread]
    void closeRing(const Ring& ring) { position_ = ring.position; }

    double time() const { return time_; }
    double sampleRate() const { return sampleRate_; }
    int32_t length() const { return length_.load(std::memory_order_relaxed); }
    int32_t capacity() const { return capacity_; }

   private:
    void clearCells();  // the cells the request names
    const double maxTime_;
    double time_ = 0.0;
    double sampleRate_ = 0.0;
    float* buffer_ = nullptr;
    int32_t capacity_ = 0;
    std::atomic<int32_t> length_{0};
    std::atomic<bool> clearRequested_{false};
    int32_t position_ = 0;
};
