// Time per frame of the echo's processing, unlinked and linked: on one cache-resident
// block (the loop alone), at a full-line delay (the loop that reads where it writes), and
// the way `plughost bench` drives a module (two seconds of noise streamed through in
// blocks of 512, outputs cleared before each block), which is the figure to hold the
// 32-bit module against. Also the time per second of silence (in blocks of 512) at points
// after a second of noise: the echoes fade out through the range of denormal numbers,
// which must cost no more than the first seconds.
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

std::vector<float> noise(int32_t frames) {
    std::vector<float> samples(frames);
    uint32_t seed = 0x12345678u;
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
    return samples;
}

constexpr int32_t benchRate = 44100, hostBlock = 512;

// One host block: outputs cleared, then the echoes added.
void processBlock(EchoEffect& effect, float* input, std::vector<float>& left,
                  std::vector<float>& right, int32_t count) {
    float* outputs[2] = {left.data(), right.data()};
    std::memset(left.data(), 0, sizeof(float) * count);
    std::memset(right.data(), 0, sizeof(float) * count);
    effect.processAccumulate(&input, outputs, count);
}

void processLikePlughost(benchmark::State& state, float link) {
    constexpr int32_t rate = benchRate, block = hostBlock, frames = 2 * rate;
    EchoEffect effect(nullptr);
    effect.setParam(paramLink, link);
    std::vector<float> signal = noise(frames);
    std::vector<float> left(block), right(block);
    for (auto _ : state) {
        for (int32_t start = 0; start < frames; start += block) {
            processBlock(effect, signal.data() + start, left, right,
                         std::min(frames - start, block));
            benchmark::DoNotOptimize(left.data());
            benchmark::ClobberMemory();
        }
    }
    reportPerFrame(state, frames);
}

// The echo's whole state: its lines and their positions.
struct EchoState {
    std::vector<float> memory;
    int32_t write1, write2, linkedWrite;
};

EchoState saveState(const EchoEffect& effect) {
    const float* memory = effect.delayMemory;
    return {std::vector<float>(memory, memory + effect.engine.linkedLength()), effect.engine.write1,
            effect.engine.write2, effect.engine.linkedWrite};
}

void restoreState(EchoEffect& effect, const EchoState& state) {
    std::memcpy(effect.delayMemory, state.memory.data(), state.memory.size() * sizeof(float));
    effect.engine.write1 = state.write1;
    effect.engine.write2 = state.write2;
    effect.engine.linkedWrite = state.linkedWrite;
}

// Default settings; one iteration is one second of silence in blocks of 512 frames,
// starting state.range(0) seconds after one second of noise: the echo is set back to that
// point before each iteration, untimed.
void silenceAfterNoise(benchmark::State& state) {
    EchoEffect effect(nullptr);
    std::vector<float> left(hostBlock), right(hostBlock);
    std::vector<float> signal = noise(benchRate);
    for (int32_t start = 0; start < benchRate; start += hostBlock)
        processBlock(effect, signal.data() + start, left, right,
                     std::min(hostBlock, benchRate - start));
    std::vector<float> silence(hostBlock, 0.0f);
    constexpr int32_t blocksPerSecond = benchRate / hostBlock;
    for (int64_t b = 0; b < state.range(0) * blocksPerSecond; ++b)
        processBlock(effect, silence.data(), left, right, hostBlock);
    const EchoState start = saveState(effect);
    for (auto _ : state) {
        state.PauseTiming();
        restoreState(effect, start);
        state.ResumeTiming();
        for (int32_t b = 0; b < blocksPerSecond; ++b) {
            processBlock(effect, silence.data(), left, right, hostBlock);
            benchmark::DoNotOptimize(left.data());
            benchmark::ClobberMemory();
        }
    }
    reportPerFrame(state, int64_t{blocksPerSecond} * hostBlock);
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
BENCHMARK(silenceAfterNoise)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("seconds")
    ->Arg(0)
    ->Arg(20)
    ->Arg(40)
    ->Arg(60)
    ->DenseRange(80, 130, 10)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
