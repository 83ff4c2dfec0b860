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
#endif
