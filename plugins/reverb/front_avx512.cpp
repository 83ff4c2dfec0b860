// The front kernel built a second time, for processors with AVX-512VL (64-bit code only:
// 32-bit code has eight vector registers whatever the extensions).
#if defined(__x86_64__)
#include "ring_avx.h"
#define FRONT_TARGET AVX512_KERNEL_TARGET
#define FRONT_ENTRY runFrontAvx512
#include "front_kernel.inc"
#endif
