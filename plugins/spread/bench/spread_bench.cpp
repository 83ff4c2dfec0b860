// The width loop through processReplace, reported as time per stereo frame ("frame"
// counter). Steady blocks are the usual case; ramp blocks change the width every block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "spread_effect.h"

namespace {

enum class Formula { balanced, centreKeeping };

// A ramp block alternates the width between 0.8 and `low`.
void widthLoop(benchmark::State& state, Formula formula, bool ramp, bool accumulate,
               float low = 0.6f) {
    const int32_t frames = static_cast<int32_t>(state.range(0));
    SpreadEffect effect(nullptr);
    std::vector<float> inL(frames), inR(frames), out0(frames), out1(frames);
    for (int32_t i = 0; i < frames; ++i) {
        inL[i] = std::sin(0.01f * static_cast<float>(i));
        inR[i] = std::cos(0.013f * static_cast<float>(i));
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {out0.data(), out1.data()};
    effect.setParam(paramCenter, formula == Formula::centreKeeping ? 1.0f : 0.0f);
    effect.setParam(paramWidth, 0.8f);
    effect.onResume();
    bool high = true;
    for (auto _ : state) {
        if (ramp) {
            high = !high;
            effect.setParam(paramWidth, high ? 0.8f : low);
        }
        if (accumulate)
            effect.processAccumulate(in, out, frames);
        else
            effect.processReplace(in, out, frames);
        benchmark::DoNotOptimize(out0.data());
        benchmark::DoNotOptimize(out1.data());
        benchmark::ClobberMemory();
    }
    state.counters["frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void balancedSteady(benchmark::State& s) { widthLoop(s, Formula::balanced, false, false); }
void centreKeepingSteady(benchmark::State& s) {
    widthLoop(s, Formula::centreKeeping, false, false);
}
void balancedRamp(benchmark::State& s) { widthLoop(s, Formula::balanced, true, false); }
void centreKeepingRamp(benchmark::State& s) { widthLoop(s, Formula::centreKeeping, true, false); }
void balancedSteadyAccumulate(benchmark::State& s) { widthLoop(s, Formula::balanced, false, true); }
// With Center on, ramps between 0.8 and 0.3 cross 0.5 every block and change formula there.
void centreKeepingRampAcrossHalf(benchmark::State& s) {
    widthLoop(s, Formula::centreKeeping, true, false, 0.3f);
}

BENCHMARK(balancedSteady)->Arg(64)->Arg(512);
BENCHMARK(centreKeepingSteady)->Arg(64)->Arg(512);
BENCHMARK(balancedRamp)->Arg(64)->Arg(512);
BENCHMARK(centreKeepingRamp)->Arg(64)->Arg(512);
BENCHMARK(balancedSteadyAccumulate)->Arg(512);
BENCHMARK(centreKeepingRampAcrossHalf)->Arg(64)->Arg(512);

}  // namespace
