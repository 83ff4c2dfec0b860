// The front kernel for processors with AVX.
#define FRONT_TARGET "avx"
#define FRONT_ENTRY runFrontAvx
#include "front_kernel.inc"
