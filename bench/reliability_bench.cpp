// The worst case of each long-running path, beside an ordinary Compute for scale: NormalCdf's twenty
// refinements at x = 0, the t series at the largest df, one quantile at the deepest noncentrality the
// confidence-limit bracket reaches, the bracket's search there, the bracket running into the library's
// range, and whole Computes at the largest sample size and at the smallest one far from the line.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "casework/compute.h"
#include "method/confidence_limits.h"
#include "method/normal_cdf.h"
#include "distrib/argument_error.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/extended.h"

namespace {

using distrib::Extended;
using namespace distrib::literals;

const Extended kLargestDf = 2147483645.0_x;  // N = 2147483647

void Compute(benchmark::State& state, std::array<std::string, brindle::kInputCount> texts,
             brindle::LimitChoice limits = brindle::LimitChoice::TwoSided) {
    brindle::ComputeInputs inputs;
    inputs.texts = texts;
    inputs.limits = limits;
    inputs.captions = brindle::InputCaptions(inputs.variant);
    brindle::SilentMessenger messenger;
    for (auto _ : state) {
        const auto result = brindle::RunCompute(inputs, messenger, nullptr);
        if (result.outcome != brindle::ComputeOutcome::Success) state.SkipWithError("Compute did not succeed");
        benchmark::DoNotOptimize(result.analysis.lowerPercent);
    }
}

void BM_ComputeWorkedExample(benchmark::State& state) {
    Compute(state, {"100", "15", "105", "15", "0.8", "40", "120", "100"});
}
BENCHMARK(BM_ComputeWorkedExample)->Unit(benchmark::kMillisecond);

// The t series runs its full billion terms; the limits are cheap on the line.
void BM_ComputeLargestSampleOnTheLine(benchmark::State& state) {
    Compute(state, {"100", "15", "105", "15", "0.8", "2147483647", "100", "105"});
}
BENCHMARK(BM_ComputeLargestSampleOnTheLine)->Unit(benchmark::kMillisecond)->Iterations(2);

// With a sample this large the square root of the leverage is 3.6e-5, so a discrepancy of one SD
// already gives T of about -28000: both searches bisect in [-32768, -16384], where each distribution
// function sums some 350,000 terms. The slowest Compute that still succeeds.
void BM_ComputeLargestSampleOneSDOff(benchmark::State& state) {
    Compute(state, {"100", "15", "105", "15", "0.8", "2147483647", "120", "112"});
}
BENCHMARK(BM_ComputeLargestSampleOneSDOff)->Unit(benchmark::kMillisecond)->Iterations(1);

// The slowest Compute found: N = 4 (df 2), where a quantile of the noncentral t takes the most
// refinements, and an obtained Y so far above the line (T = -144394) that the one-sided upper search
// bisects in [-32768, -16384], where each distribution function sums some 360,000 terms and the halvings
// closest to the root still run quantiles.
void BM_ComputeSmallestSampleFarthestOff(benchmark::State& state) {
    Compute(state, {"100", "15", "105", "15", "0.8", "4", "100", "795855"}, brindle::LimitChoice::OneSidedUpper);
}
BENCHMARK(BM_ComputeSmallestSampleFarthestOff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NormalCdfTwentyRefinements(benchmark::State& state) {
    brindle::SilentMessenger messenger;
    for (auto _ : state) benchmark::DoNotOptimize(brindle::NormalCdf(0.0, messenger));
}
BENCHMARK(BM_NormalCdfTwentyRefinements)->Unit(benchmark::kMillisecond);

void BM_CentralTCdfLargestDf(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(brindle::CentralTCdf(static_cast<std::int32_t>(kLargestDf), 1.96));
}
BENCHMARK(BM_CentralTCdfLargestDf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_QuantileAtTheDeepestNoncentrality(benchmark::State& state) {
    const distrib::NoncentralTDistribution distribution(state.range(0) == 0 ? 38.0_x : kLargestDf, -32768.0_x);
    for (auto _ : state) benchmark::DoNotOptimize(distribution.Quantile(0.975_x));
}
BENCHMARK(BM_QuantileAtTheDeepestNoncentrality)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"largest_df"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Downward doublings to -32768, then the evaluation at -65536 refuses the argument.
void BM_BracketIntoTheRangeError(benchmark::State& state) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(brindle::FindNoncentrality(38.0_x, -40000.0_x, 0.975_x));
            state.SkipWithError("the search did not reach the range error");
        } catch (const distrib::ArgumentError&) {
        }
    }
}
BENCHMARK(BM_BracketIntoTheRangeError)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
