// The floor under the reverb's cost per frame: each of the six parallel elements' damping
// filters needs its own previous frame (lowpass := a * (1 - d) + d * lowpass), a multiply
// and an add in series that no reordering may shorten without changing the result. This
// runs only that chain, the six filters side by side in two vectors as the engine runs
// them, over blocks of the benchmark's size.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <vector>

static void dampingChainOnly(benchmark::State& state) {
    const int32_t frames = static_cast<int32_t>(state.range(0));
    // The filters' inputs a * (1 - d), with elements 0..3 and 4..5 in lanes, per frame.
    std::vector<__m128> low(static_cast<size_t>(frames)), high(low.size());
    for (int32_t i = 0; i < frames; ++i) {
        const float x = static_cast<float>((i * 7919) % 1000) * 0.001f - 0.5f;
        low[static_cast<size_t>(i)] = _mm_set1_ps(0.868f * x);
        high[static_cast<size_t>(i)] = _mm_set1_ps(-0.868f * x);
    }
    const __m128 damping = _mm_set1_ps(0.132f);
    __m128 l = _mm_setzero_ps(), h = _mm_setzero_ps();
    for (auto _ : state) {
        for (int32_t i = 0; i < frames; ++i) {
            l = _mm_add_ps(low[static_cast<size_t>(i)], _mm_mul_ps(damping, l));
            h = _mm_add_ps(high[static_cast<size_t>(i)], _mm_mul_ps(damping, h));
        }
        benchmark::DoNotOptimize(l);
        benchmark::DoNotOptimize(h);
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(dampingChainOnly)->Arg(64)->Arg(512)->Arg(4096);
