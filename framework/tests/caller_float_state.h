// For tests that a plug-in flushes denormal numbers in its own processing and gives the
// caller's floating-point state (MXCSR) back unchanged: a caller state unlike the one
// processing sets, held for a scope, and a test for denormal samples.
#pragma once

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

// Rounding toward zero, every exception masked, the precision and underflow flags
// raised, denormals kept: what processing sets differs from it in every field. The
// caller's own arithmetic may raise more flags; compare the state just before a call with
// the state just after it.
constexpr uint32_t unusualCallerFloatState = 0x6000 | 0x1f80 | 0x0030;

// Sets `state` for the life of the object, then puts back the state found before.
class CallerFloatState {
   public:
    explicit CallerFloatState(uint32_t state) : before_(_mm_getcsr()) { _mm_setcsr(state); }
    ~CallerFloatState() { _mm_setcsr(before_); }
    CallerFloatState(const CallerFloatState&) = delete;
    CallerFloatState& operator=(const CallerFloatState&) = delete;

    static uint32_t now() { return _mm_getcsr(); }

   private:
    const uint32_t before_;
};

inline bool isDenormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }
