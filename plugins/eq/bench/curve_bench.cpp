// Cost of one recompute of the editor's response curve: four band sections evaluated at
// the graph's 202 points and turned into curve values, as the editor's idle does after a
// band parameter changed.
#include <benchmark/benchmark.h>

#include <complex>

#include "eq_effect.h"
#include "response_curve.h"

namespace {

void curveRecompute(benchmark::State& state) {
    EqEffect eq(nullptr);
    const float gain[4] = {0.62f, 0.4f, 0.6f, 0.35f};
    for (int b = 0; b < 4; ++b) {
        eq.setParam(eqParamIndex(b, bandFieldGain), gain[b]);
        eq.setParam(eqParamIndex(b, bandFieldSwitch), 1.0f);
    }
    ResponseFilter filter;
    std::complex<double> points[curvePointCount];
    double values[curvePointCount];
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop variable
        double m[curvePointCount];
        for (double& v : m) v = 1.0;
        filter.sampleRate = eq.getSampleRate();
        for (int b = 0; b < 4; ++b) {
            const BandCoefficients c = eq.bandCoefficients(b);
            filter.numerator[0] = c.feedForward[0];
            filter.numerator[1] = c.feedForward[1];
            filter.numerator[2] = c.feedForward[2];
            filter.denominator[1] = c.feedBack[0];
            filter.denominator[2] = c.feedBack[1];
            frequencyResponse(points, curvePointCount, 20.0, 20000.0, filter);
            for (int i = 0; i < curvePointCount; ++i) m[i] *= std::abs(points[i]);
        }
        for (int i = 0; i < curvePointCount; ++i) values[i] = curveValue(m[i]);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(curveRecompute)->Unit(benchmark::kMicrosecond);

}  // namespace
