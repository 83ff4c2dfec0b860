// Nanoseconds per stereo frame at the factory program, for a few host block sizes.
#include <benchmark/benchmark.h>

#include <vector>

#include "reverb_effect.h"

static void processFactoryProgram(benchmark::State& state) {
    const int32_t frames = static_cast<int32_t>(state.range(0));
    ReverbEffect effect(nullptr);
    effect.onSampleRate(44100.0f);
    std::vector<float> in0(frames), in1(frames), out0(frames), out1(frames);
    unsigned seed = 1;
    for (int32_t i = 0; i < frames; ++i) {
        // A fixed-seed linear congruential generator gives the same input on every run; its top 24
        // bits scaled by 2^-24 give values in [-0.5, 0.5).
        seed = seed * 1664525u + 1013904223u;
        in0[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        in1[i] = 0.5f * in0[i];
    }
    float* inputs[2] = {in0.data(), in1.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    for (int i = 0; i < 200; ++i)
        effect.processReplace(inputs, outputs, frames);  // fill the network
    for (auto _ : state) {
        effect.processReplace(inputs, outputs, frames);
        // Marking the output as used and memory as clobbered keeps the compiler from dropping the
        // timed call as dead.
        benchmark::DoNotOptimize(out0.data());
        benchmark::ClobberMemory();
    }
    // Iterations times frames times 1e-9, reported as an inverted rate, reads as nanoseconds per
    // frame.
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(processFactoryProgram)->Arg(64)->Arg(512)->Arg(4096);
