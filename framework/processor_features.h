// What the processor offers beyond the build's baseline, for code that picks a wider
// kernel at run time.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
// Whether this processor (and its system) runs AVX code. Ask once at load time, never on
// the audio thread.
// A build made with PROCESSOR_BASELINE_ONLY answers no, so that tests can check the
// baseline kernels on a processor that has AVX.
inline bool detectAvx() {
#if defined(PROCESSOR_BASELINE_ONLY)
    return false;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#endif
}

// Whether it also runs AVX-512 with the vector-length extension, which gives 256-bit code
// 32 vector registers instead of 16; 64-bit code only, as 32-bit code still has eight. A
// build made with PROCESSOR_BASELINE_ONLY or PROCESSOR_AVX_ONLY answers no, so that tests
// can check the narrower kernels on a processor that has it.
inline bool detectAvx512() {
#if defined(PROCESSOR_BASELINE_ONLY) || defined(PROCESSOR_AVX_ONLY) || !defined(__x86_64__)
    return false;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#endif
}
#endif
