// A request raised on any thread and taken on the audio thread at the start of a block.
#pragma once

#include <atomic>

// True once per raised request. The plain read first spares the audio thread a locked
// exchange in the usual block, when nothing is pending. [audio-thread]
inline bool takeRequest(std::atomic<bool>& request) {
    return request.load(std::memory_order_relaxed) &&
           request.exchange(false, std::memory_order_acquire);
}
