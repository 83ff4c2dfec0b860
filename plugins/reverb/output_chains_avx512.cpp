// The output chains' kernel built a second time, for processors with AVX-512VL (64-bit
// code only: 32-bit code has eight vector registers whatever the extensions).
#if defined(__x86_64__)
#include "ring_avx.h"
#define CHAINS_TARGET AVX512_KERNEL_TARGET
#define CHAINS_ENTRY runOutputChainsAvx512
#include "output_chains_kernel.inc"
#endif
