#include "changed_params.h"

ChangedParams::ChangedParams(int32_t followed)
    : count(followed < 0 ? 0 : (followed > capacity ? capacity : followed)), bits(0) {}

void ChangedParams::note(int32_t index) {
    if (index < 0 || index >= count) return;
    // Release: the value the effect stored before noting is seen by whoever takes the bit.
    bits.fetch_or(uint32_t{1} << index, std::memory_order_release);
}

uint32_t ChangedParams::take() { return bits.exchange(0, std::memory_order_acquire); }
