// Where the echo gets its delay memory and program array. The module uses the system
// heap; tests hand in a source that refuses, to reach the construction-failure path
// without touching the production code path.
#pragma once

#include <cstddef>

struct EchoAllocator {
    // Answers a block of at least `bytes` bytes, or null when there is no memory.
    void* (*allocate)(std::size_t bytes);
    // Gives back a block from `allocate`; null is allowed.
    void (*release)(void* block);
};

// new (std::nothrow) / delete.
extern const EchoAllocator systemAllocator;
