/*
 * Binds the system allocator to the nothrow global new and delete, so a refused block answers null
 * instead of throwing.
 */
#include "echo_memory.h"

#include <new>

namespace {

void* allocateFromHeap(std::size_t bytes) { return ::operator new(bytes, std::nothrow); }
void releaseToHeap(void* block) { ::operator delete(block); }

}  // namespace

const EchoAllocator systemAllocator = {allocateFromHeap, releaseToHeap};
