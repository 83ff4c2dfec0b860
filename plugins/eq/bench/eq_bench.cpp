// Cost of Corvale's block processing in nanoseconds per stereo frame, with 0, 1 and 4
// active bands, in both entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eq_effect.h"

namespace {

void configure(EqEffect& eq, int activeBands) {
    // A shelf, two peaks and a shelf: the usual shape of a full setting.
    const float quality[4] = {0.0f, 0.03f, 0.05f, 0.0f};
    const float freq[4] = {0.004f, 0.03f, 0.15f, 0.5f};
    const float gain[4] = {0.62f, 0.4f, 0.6f, 0.35f};
    for (int b = 0; b < 4; ++b) {
        eq.setParam(eqParamIndex(b, bandFieldQuality), quality[b]);
        eq.setParam(eqParamIndex(b, bandFieldFrequency), freq[b]);
        eq.setParam(eqParamIndex(b, bandFieldGain), gain[b]);
        eq.setParam(eqParamIndex(b, bandFieldSwitch), b < activeBands ? 1.0f : 0.0f);
    }
}

void run(benchmark::State& state, bool accumulate) {
    const int frames = 512;
    EqEffect eq(nullptr);
    configure(eq, static_cast<int>(state.range(0)));
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (int i = 0; i < frames; ++i) {
        inL[i] = 0.5f * std::sin(0.01f * i);
        inR[i] = 0.5f * std::sin(0.013f * i);
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable
        if (accumulate)
            eq.processAccumulate(in, out, frames);
        else
            eq.processReplace(in, out, frames);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    // Reported as time per stereo frame.
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The way plughost bench measures: one second of full-scale noise walked through in blocks
// of 512 frames, so the input streams from the caches as it does in a host.
void replaceStream(benchmark::State& state) {
    const int frames = 44100, block = 512;
    EqEffect eq(nullptr);
    configure(eq, static_cast<int>(state.range(0)));
    std::vector<float> noiseL(frames), noiseR(frames), outL(block), outR(block);
    uint32_t seed = 0x12345678u;
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        noiseL[i] = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
        seed = seed * 1664525u + 1013904223u;
        noiseR[i] = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable
        for (int start = 0; start < frames; start += block) {
            float* in[2] = {noiseL.data() + start, noiseR.data() + start};
            eq.processReplace(in, out, std::min(block, frames - start));
        }
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void replaceBlock(benchmark::State& state) { run(state, false); }
void accumulateBlock(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(replaceBlock)->Arg(0)->Arg(1)->Arg(4);
BENCHMARK(accumulateBlock)->Arg(0)->Arg(1)->Arg(4);
BENCHMARK(replaceStream)->Arg(0)->Arg(1)->Arg(4);
