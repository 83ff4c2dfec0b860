// Nanoseconds per frame of the echo's processing, unlinked and linked, at the default
// delays and at a full-line delay (the loop that reads where it writes).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "echo_effect.h"

namespace {

void processEcho(benchmark::State& state, float link, float delay) {
    const int32_t blockSize = static_cast<int32_t>(state.range(0));
    EchoEffect effect(nullptr);
    effect.setParam(paramLink, link);
    if (delay >= 0.0f) effect.setParam(paramDelay1, delay);
    std::vector<float> in(blockSize), left(blockSize, 0.0f), right(blockSize, 0.0f);
    for (int32_t i = 0; i < blockSize; ++i) in[i] = std::sin(0.05f * static_cast<float>(i));
    float* input = in.data();
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state) {
        effect.processAccumulate(&input, outputs, blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
    // Time per frame: the inverse of the frame rate, shown with its unit (e.g. 420ps).
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void unlinked(benchmark::State& state) { processEcho(state, 0.0f, -1.0f); }
void linked(benchmark::State& state) { processEcho(state, 1.0f, -1.0f); }
void unlinkedFullLine(benchmark::State& state) { processEcho(state, 0.0f, 0.0f); }
void linkedFullLine(benchmark::State& state) { processEcho(state, 1.0f, 0.0f); }

}  // namespace

BENCHMARK(unlinked)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(linked)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(unlinkedFullLine)->Arg(512);
BENCHMARK(linkedFullLine)->Arg(512);
