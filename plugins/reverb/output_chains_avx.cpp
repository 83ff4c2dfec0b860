// The output chains' kernel for processors with AVX.
#define CHAINS_TARGET "avx"
#define CHAINS_ENTRY runOutputChainsAvx
#include "output_chains_kernel.inc"
