// The latch an editor uses to follow parameter changes made on any thread: setParam notes
// the index, the interface thread takes every noted index at its next update and shows
// the value the effect stored. One bit per parameter, so noting is a single lock-free OR
// that never allocates and never loses a change, however often a parameter moves.
#pragma once

#include <atomic>
#include <cstdint>

class ChangedParams {
   public:
    // The most parameters one latch follows: one bit each in a 32-bit word.
    static constexpr int32_t capacity = 32;

    // Follows parameters 0 .. count - 1; a count above capacity follows the first 32.
    explicit ChangedParams(int32_t count);

    // Notes that parameter index changed; an index outside the followed ones is ignored.
    // [any-thread]
    void note(int32_t index);
    // The indexes noted since the last take, as bits (1 << index), and clears them.
    // [ui-thread]
    uint32_t take();

   private:
    int32_t count;
    std::atomic<uint32_t> bits;
};

static_assert(std::atomic<uint32_t>::is_always_lock_free, "noting must never take a lock");
