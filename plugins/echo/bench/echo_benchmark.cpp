// Time per frame of the echo's processing, unlinked and linked: on one cache-resident
// block (the loop alone), at a full-line delay (the loop that reads where it writes), and
// the way `plughost bench` drives a module (two seconds of noise streamed through in
// blocks of 512, outputs cleared before each block), which is the figure to hold the
// 32-bit module against.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "echo_effect.h"

namespace {

void reportPerFrame(benchmark::State& state, int64_t framesPerIteration) {
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
    // The inverse of the frame rate, shown with its unit (e.g. 420ps).
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * framesPerIteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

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
    reportPerFrame(state, blockSize);
}

void processLikePlughost(benchmark::State& state, float link) {
    constexpr int32_t rate = 44100, block = 512, frames = 2 * rate;
    EchoEffect effect(nullptr);
    effect.setParam(paramLink, link);
    std::vector<float> noise(frames);
    uint32_t seed = 0x12345678u;
    for (float& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
    std::vector<float> left(block), right(block);
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state) {
        for (int32_t start = 0; start < frames; start += block) {
            int32_t count = std::min(frames - start, block);
            float* input = noise.data() + start;
            std::memset(left.data(), 0, sizeof(float) * count);
            std::memset(right.data(), 0, sizeof(float) * count);
            effect.processAccumulate(&input, outputs, count);
            benchmark::DoNotOptimize(left.data());
            benchmark::ClobberMemory();
        }
    }
    reportPerFrame(state, frames);
}

void unlinked(benchmark::State& state) { processEcho(state, 0.0f, -1.0f); }
void linked(benchmark::State& state) { processEcho(state, 1.0f, -1.0f); }
void unlinkedFullLine(benchmark::State& state) { processEcho(state, 0.0f, 0.0f); }
void linkedFullLine(benchmark::State& state) { processEcho(state, 1.0f, 0.0f); }
void unlinkedLikePlughost(benchmark::State& state) { processLikePlughost(state, 0.0f); }
void linkedLikePlughost(benchmark::State& state) { processLikePlughost(state, 1.0f); }

}  // namespace

BENCHMARK(unlinked)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(linked)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(unlinkedFullLine)->Arg(512);
BENCHMARK(linkedFullLine)->Arg(512);
// Wall-clock time, as plughost measures it.
BENCHMARK(unlinkedLikePlughost)->UseRealTime();
BENCHMARK(linkedLikePlughost)->UseRealTime();
