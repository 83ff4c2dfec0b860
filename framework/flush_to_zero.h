// Processing with denormal numbers flushed to zero. A feedback line fading out passes
// through the range of denormal numbers, where each operation on them can cost the
// processor a hundred times its usual time; flushed, they are zero and cost nothing.
//
// The floating-point state (MXCSR) belongs to the thread, which the host shares: the guard
// saves the caller's state, sets its own for the span of one call, and puts the caller's
// back exactly, flags and all, when it goes out of scope. Results that are not denormal
// come out bit for bit as before.
#pragma once

#include <cstdint>

#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#else
#error "flush_to_zero.h: no flush-to-zero control for this processor"
#endif

// The state a block is processed in: every exception masked, rounding to nearest (so the
// results do not depend on what the host left set), and denormal results (flush to zero)
// and inputs (denormals are zero) taken as zero. All other bits, the exception flags
// among them, start clear.
constexpr uint32_t exceptionsMasked = 0x1f80;
constexpr uint32_t denormalsAreZero = 0x0040;
constexpr uint32_t flushToZero = 0x8000;
constexpr uint32_t processingFloatState = exceptionsMasked | denormalsAreZero | flushToZero;

class ScopedFlushToZero {
   public:
    ScopedFlushToZero() : saved_(_mm_getcsr()) { _mm_setcsr(processingFloatState); }
    ~ScopedFlushToZero() { _mm_setcsr(saved_); }
    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

   private:
    const uint32_t saved_;
};
