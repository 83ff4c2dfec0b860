// The guard processing runs under: denormal results and inputs are zero inside it, and
// the caller's state, flags and rounding included, is back exactly when it ends.
#include "flush_to_zero.h"

#include <gtest/gtest.h>

#include <limits>

#include "caller_float_state.h"

namespace {

// Through volatile, so the compiler computes at run time under the state of the moment.
float multiply(float a, float b) {
    volatile float x = a, y = b;
    return x * y;
}
float divide(float a, float b) {
    volatile float x = a, y = b;
    return x / y;
}

TEST(ScopedFlushToZero, FlushesInsideAndGivesTheCallerItsStateBack) {
    const float smallest = std::numeric_limits<float>::min();  // the smallest normal float
    const float denormal = std::numeric_limits<float>::denorm_min();
    for (uint32_t caller : {uint32_t{0x1f80}, unusualCallerFloatState}) {
        SCOPED_TRACE(caller);
        CallerFloatState callerState(caller);
        EXPECT_TRUE(isDenormal(multiply(smallest, 0.5f)));
        const uint32_t before = CallerFloatState::now();  // the flags of the lines above too
        {
            const ScopedFlushToZero flushed;
            EXPECT_EQ(CallerFloatState::now(), processingFloatState);
            EXPECT_EQ(multiply(smallest, 0.5f), 0.0f);   // a denormal result is flushed
            EXPECT_EQ(multiply(denormal, 1e30f), 0.0f);  // a denormal input counts as zero
            // Rounding to nearest, whatever the caller's (the constant is folded so).
            EXPECT_EQ(divide(2.0f, 3.0f), 2.0f / 3.0f);
        }
        EXPECT_EQ(CallerFloatState::now(), before);
        const uint32_t flags = 0x3f;
        EXPECT_EQ(before & ~flags, caller & ~flags);  // no more than exception flags apart
        EXPECT_TRUE(isDenormal(multiply(smallest, 0.5f)));
        EXPECT_EQ(divide(2.0f, 3.0f) == 2.0f / 3.0f, caller == 0x1f80);  // the caller's rounding
    }
}

}  // namespace
