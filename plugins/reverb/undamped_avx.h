// Undamped feedback elements over a stretch in which none of them wraps, eight frames at a
// time with AVX, for processors that run it (detectAvx). Inside such a stretch no cell is
// read after it is written, so frames do not depend on each other.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
// Count elements; cells[k] is element k's first cell of the stretch. Parallel: out[j] := the
// weighted sum of the delayed values and each cell gets in[j] minus feedback times its
// delayed value. Serial: the signal passes the elements in order, each cell getting the
// signal as it reaches the element, and the element's weighted value being added to it.
// Does the frames up to the last whole group of eight and answers how many; the caller
// does the rest with the same arithmetic. With unit gains the weights are left out: a
// value times 1 is that value to the bit. [audio-thread]
template <int32_t Count, bool Serial, bool UnitGains>
__attribute__((target("avx"))) int32_t runUndampedAvx(float* const* cells, const float* in,
                                                      float* out, int32_t frames,
                                                      const float* feedback, const float* gain);
#endif
