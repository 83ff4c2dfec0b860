// The processing path allocates nothing: every operator new of this executable is
// counted, and processing and parameter changes must leave the count alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "echo_effect.h"

namespace {
// Counts every call of the replaced allocation operators below; relaxed order suffices because the
// test reads it only on its own thread.
std::atomic<long> allocations{0};
}

// Each throwing allocation bumps the counter first; a zero-byte request is raised to one byte so
// malloc still hands back a distinct block, and failure throws as the language requires.
void* operator new(std::size_t bytes) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
}
// The array and nothrow forms route into counted paths, so no allocation can slip past the count.
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
    return operator new(bytes, tag);
}
// Every delete frees with std::free to pair with the malloc-based new, and none touches the
// counter.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

TEST(EchoRealtime, ProcessingAndParameterChangesAllocateNothing) {
    EchoEffect effect(nullptr);
    std::vector<float> in(4096, 0.5f), left(4096), right(4096);
    float* input = in.data();
    float* outputs[2] = {left.data(), right.data()};
    const long before = allocations.load();
    for (int block = 0; block < 200; ++block) {
        effect.setParam(block % 8, static_cast<float>(block % 10) / 10.0f);
        if (block % 50 == 0) effect.selectProgram(block / 50);
        // Frames run from 0 to 4096; for example, block 111 gives 4107 % 4097 = 10.
        int32_t frames = (block * 37) % 4097;
        effect.processAccumulate(&input, outputs, frames);
    }
    EXPECT_EQ(allocations.load(), before);
    // The counter works: a construction does allocate.
    EchoEffect another(nullptr);
    EXPECT_GT(allocations.load(), before);
}

}  // namespace
