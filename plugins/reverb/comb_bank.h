// A bank of damped feedback delay elements, used two ways: in parallel (every element
// gets the same input, their weighted outputs are summed) and in series (each element's
// weighted output is added to the signal before it reaches the next one). Lengths,
// feedback and damping may change from any thread while a block runs: every element's
// buffer holds `maxLength` values whatever its length, and the processing re-checks its
// position against a length read at the start of each block.
#pragma once

#include <atomic>
#include <cstdint>

#include "pending_request.h"
#include "ring_avx.h"

struct CombEntry {
    float time;  // seconds at time scale 1
    float gain;  // weight of the element's output
};

struct CombFilter {
    float lastOut = 0.0f;
    float lowpass = 0.0f;
    std::atomic<float> feedback{0.5f};
    std::atomic<float> damping{0.0f};
    std::atomic<float> oneMinusDamping{1.0f};
    float* buffer = nullptr;  // maxLength values, part of the bank's one block
    std::atomic<int32_t> length{0};
    int32_t position = 0;
};

// Six damped elements in parallel as a kernel outside the bank runs them: their settings
// and state (their cells are rings of the kernel's).
struct DampedSix {
    float feedback[6];
    float damping[6];
    float oneMinusDamping[6];
    float gain[6];
    float lowpass[6];  // the filter states, carried by the kernel
    float lastOut[6];  // each element's last delayed value, left by the kernel
    bool finite;       // whether all twelve are finite numbers, left by the kernel too
};

// Three undamped elements in series with unit weights as a kernel outside the bank runs
// them.
struct UndampedThree {
    Ring rings[3];
    float feedback[3];
    float lastOut[3];  // each element's last delayed value, left by the kernel
    bool finite;       // whether all three are finite numbers, left by the kernel too
};

class CombBank {
   public:
    static constexpr int32_t maxEntries = 32;

    // One allocation of count * maxLength values; check valid() afterwards.
    CombBank(const CombEntry* entries, int32_t count, int32_t maxLength);
    ~CombBank();
    CombBank(const CombBank&) = delete;
    CombBank& operator=(const CombBank&) = delete;

    bool valid() const { return memory_ != nullptr; }

    // Recomputes every length for the new rate with the current scale. [ui-thread]
    void setSampleRate(double rate);
    // Each length := min(trunc(time * (rate * scale)), maxLength); contents stay. [any-thread]
    void setTimeScale(double scale);
    void setFeedback(float feedback);  // [any-thread]
    void setDamping(float damping);    // [any-thread]
    // Clears the first `length` values of every element before the next block. [any-thread]
    void requestClear() { clearRequested_.store(true, std::memory_order_release); }

    // Clears pending requests now; called at the start of each block. [audio-thread]
    void beginBlock() {
        if (takeRequest(clearRequested_)) clearCells();
    }
    // out[i] = sum over elements of gain k * element k's delayed value. [audio-thread]
    void processParallel(const float* in, float* out, int32_t frames);
    // The signal passes the elements in order, each adding its weighted delayed value.
    // in and out may be the same array. [audio-thread]
    void processSerial(const float* in, float* out, int32_t frames);
    // For a bank of six damped elements, no shorter than `shortest`, their state as
    // processParallel would take it up now; false for any other bank. [audio-thread]
    bool openDampedSix(DampedSix& view, Ring* rings, int32_t shortest);
    // The state alone into a view that openDampedSix filled and its rings' positions, for
    // as long as settingsChanges() stays what it was then; `lengths` are the rings'.
    // [audio-thread]
    void resumeDampedSix(DampedSix& view, const int32_t* lengths, int32_t* positions) const;
    // Takes back the state after a kernel ran frames of the view. [audio-thread]
    void closeDampedSix(const DampedSix& view, const int32_t* positions);
    // For a bank of three undamped elements with unit weights, no shorter than `shortest`,
    // their state as processSerial would take it up now; false for any other bank.
    // [audio-thread]
    bool openUndampedThree(UndampedThree& view, int32_t shortest);
    // The state alone into a view that openUndampedThree filled, likewise. [audio-thread]
    void resumeUndampedThree(UndampedThree& view) const;
    // Takes back the state after a kernel ran frames of the view. [audio-thread]
    void closeUndampedThree(const UndampedThree& view);
    // Grows by one after every change of lengths, feedback or damping, so that a view of
    // them is taken afresh only after one. [any-thread]
    uint32_t settingsChanges() const { return settingsChanges_.load(std::memory_order_acquire); }
    // True when every element's state is a finite number. [audio-thread]
    bool stateFinite() const;
    // Clears buffers and filter state at once. [audio-thread]
    void clearAll();

    int32_t count() const { return count_; }
    int32_t maxLength() const { return maxLength_; }
    double timeScale() const { return timeScale_; }
    const CombFilter& element(int32_t k) const { return filters_[k]; }

   private:
    void clearCells();  // the cells the request names
    template <bool Serial>
    void process(const float* in, float* out, int32_t frames);

    CombEntry entries_[maxEntries];
    CombFilter filters_[maxEntries];
    int32_t count_;
    bool unitGains_ = true;  // every weight 1: the weighting can be left out
    int32_t maxLength_;
    double sampleRate_ = 48000.0;
    double timeScale_ = 1.0;
    float* memory_ = nullptr;
    std::atomic<bool> clearRequested_{false};
    std::atomic<uint32_t> settingsChanges_{0};
};
