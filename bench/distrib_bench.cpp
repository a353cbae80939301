// Timing of the noncentral t distribution function, density and quantile, the operations on which the
// confidence limits rest. Targets at the first point: DistributionFunction at most 10 microseconds and
// Quantile at most 200 microseconds (medians). Run with repetitions to get the medians:
//   distrib_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// Each benchmark runs at three points (its argument selects the point, named in the label):
//   0: nu 38, delta -11.4, x -8.67  (a confidence-limit search: lambda 65, about 130 terms)
//   1: nu 5, delta 40, x 35         (large noncentrality: lambda 800, the longest sweeps)
//   2: nu 1000, delta 1, x 1        (many degrees of freedom, small noncentrality)
// The quantile is asked at p = DistributionFunction(x) of the point, so that it searches for x itself;
// the first point also has the quantile at p = 0.975, the probability the limit search passes.
#include <benchmark/benchmark.h>

#include <string>

#include "distrib/noncentral_t_distribution.h"

namespace {

using distrib::Extended;
using namespace distrib::literals;

struct Point {
    const char* label;
    Extended nu, delta, x;
};

const Point kPoints[] = {
    {"nu=38 delta=-11.4 x=-8.67", 38.0_x, -11.4_x, -8.67_x},
    {"nu=5 delta=40 x=35", 5.0_x, 40.0_x, 35.0_x},
    {"nu=1000 delta=1 x=1", 1000.0_x, 1.0_x, 1.0_x},
};

const Point& PointOf(const benchmark::State& state) { return kPoints[state.range(0)]; }

void BM_DistributionFunction(benchmark::State& state) {
    const Point& point = PointOf(state);
    const distrib::NoncentralTDistribution d(point.nu, point.delta);
    for (auto _ : state) {
        Extended x = point.x;
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(d.DistributionFunction(x));
    }
    state.SetLabel(point.label);
}
BENCHMARK(BM_DistributionFunction)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_Density(benchmark::State& state) {
    const Point& point = PointOf(state);
    const distrib::NoncentralTDistribution d(point.nu, point.delta);
    for (auto _ : state) {
        Extended x = point.x;
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(d.Density(x));
    }
    state.SetLabel(point.label);
}
BENCHMARK(BM_Density)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_Quantile(benchmark::State& state) {
    const Point& point = PointOf(state);
    const distrib::NoncentralTDistribution d(point.nu, point.delta);
    Extended p = d.DistributionFunction(point.x);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(d.Quantile(p));
    }
    state.SetLabel(std::string(point.label) + " p=F(x)");
}
BENCHMARK(BM_Quantile)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_QuantileAt0975(benchmark::State& state) {
    const Point& point = kPoints[0];
    const distrib::NoncentralTDistribution d(point.nu, point.delta);
    Extended p = 0.975_x;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(d.Quantile(p));
    }
    state.SetLabel(std::string(point.label) + " p=0.975");
}
BENCHMARK(BM_QuantileAt0975)->Unit(benchmark::kMicrosecond);

}  // namespace
