// The whole Compute of the worked example and of very large discrepancies, individuals far from the line,
// and a batch of varied cases through brindle-cli's batch.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "casework/batch.h"
#include "casework/compute.h"
#include "method/confidence_limits.h"
#include "method/multiple_regression.h"
#include "reference/find_noncentrality_by_quantiles.h"
#include "distrib/extended.h"

namespace {

using distrib::Extended;
using namespace distrib::literals;

// Compute of one case of the correlation analysis, two-sided limits, typed as texts.
void TimeCompute(benchmark::State& state, const std::array<std::string, brindle::kInputCount>& texts) {
    brindle::ComputeInputs inputs;
    inputs.texts = texts;
    inputs.captions = brindle::InputCaptions(brindle::Variant::Correlation);
    inputs.limits = brindle::LimitChoice::TwoSided;
    brindle::SilentMessenger messenger;
    for (auto _ : state) {
        const auto result = brindle::RunCompute(inputs, messenger, nullptr);
        benchmark::DoNotOptimize(result);
        if (result.outcome != brindle::ComputeOutcome::Success) state.SkipWithError("the case was refused");
    }
}

void BM_ComputeWorkedExample(benchmark::State& state) {
    TimeCompute(state, {"100", "15", "105", "15", "0.8", "40", "120", "100"});
}
BENCHMARK(BM_ComputeWorkedExample)->Unit(benchmark::kMillisecond);

// An individual 4 SDs above the mean of X and 4 SDs below that of Y, in a sample of 149 with r of 0.9, 0.95
// or 0.999: a very large discrepancy (t of -16 to -169; at r 0.999 the limits' noncentralities are about 470
// and 590, and their series about 6,000 terms long).
void BM_ComputeVeryLargeDiscrepancy(benchmark::State& state) {
    const char* r = state.range(0) == 0 ? "0.9" : state.range(0) == 1 ? "0.95" : "0.999";
    TimeCompute(state, {"100", "15", "100", "15", r, "149", "160", "40"});
    state.SetLabel(std::string("r ") + r);
}
BENCHMARK(BM_ComputeVeryLargeDiscrepancy)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The analysis with six predictors up to the limits: the regression by the Cholesky solve, the individual's
// prediction and leverage, and the discrepancy test. The limits after it are the bivariate Compute's own
// code, whose cost depends only on t, df and h, and the bivariate Compute does the same discrepancy test, so
// this is a bound on what six predictors cost beyond the bivariate Compute of the same t, df and h.
void BM_AnalyseSixPredictors(benchmark::State& state) {
    brindle::MultipleInputs inputs;
    inputs.n = 120;
    const int k = 6;
    for (int j = 0; j <= k; ++j) inputs.variables.push_back({"v" + std::to_string(j), 50.0 + j, 10.0 + j});
    inputs.correlations.assign(k + 1, std::vector<double>(k + 1, 0.2));
    for (int j = 0; j <= k; ++j) {
        inputs.correlations[j][j] = 1.0;
        inputs.correlations[j][k] = inputs.correlations[k][j] = j == k ? 1.0 : 0.3;
    }
    for (int j = 0; j < k; ++j) inputs.scores.push_back(60.0 + j);
    inputs.obtained = 40;
    for (auto _ : state) benchmark::DoNotOptimize(brindle::AnalyseMultiple(inputs));
}
BENCHMARK(BM_AnalyseSixPredictors)->Unit(benchmark::kMicrosecond);

// The two searches of the worked example's two-sided limits, by the root and by quantiles at every step,
// side by side so that their ratio comes from one run.
template <Extended (*Search)(Extended, Extended, Extended)>
void BM_WorkedExampleTwoSidedSearches(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Search(38.0_x, -8.669280_x, 0.975_x));
        benchmark::DoNotOptimize(Search(38.0_x, -8.669280_x, 0.025_x));
    }
}
BENCHMARK(BM_WorkedExampleTwoSidedSearches<brindle::FindNoncentrality>)
    ->Name("BM_WorkedExampleTwoSidedSearches/by_root")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkedExampleTwoSidedSearches<brindle::reference::FindNoncentralityByQuantiles>)
    ->Name("BM_WorkedExampleTwoSidedSearches/by_quantiles")
    ->Unit(benchmark::kMillisecond);

struct FarCase {
    const char* name;
    std::array<std::string, brindle::kInputCount> texts;
    brindle::LimitChoice limits;
};

// Individuals thousands of standard errors from the line: a sample of 4 (mean 0, SD 1, r = 0.5, X = 0)
// with each limit choice, and the worked example with Y = 10000.
const FarCase kFarCases[] = {
    {"n4_y-3000_two_sided", {"0", "1", "0", "1", "0.5", "4", "0", "-3000"}, brindle::LimitChoice::TwoSided},
    {"n4_y-9999_lower", {"0", "1", "0", "1", "0.5", "4", "0", "-9999"}, brindle::LimitChoice::OneSidedLower},
    {"n4_y-30000_upper", {"0", "1", "0", "1", "0.5", "4", "0", "-30000"}, brindle::LimitChoice::OneSidedUpper},
    {"worked_y10000_two_sided",
     {"100", "15", "105", "15", "0.8", "40", "120", "10000"},
     brindle::LimitChoice::TwoSided},
};

std::string Exactly(Extended (*search)(Extended, Extended, Extended), Extended df, Extended T,
                    Extended p) {
    try {
        char text[64];
        std::snprintf(text, sizeof text, "%La", static_cast<long double>(search(df, T, p)));
        return text;
    } catch (const std::exception& error) {
        return error.what();
    }
}

// Times the whole Compute; then, once, checks each limit's search against the search that decides every
// step through the quantile (minutes at these distances), unless --benchmark_filter leaves it out.
void BM_ComputeFarFromTheLine(benchmark::State& state) {
    const FarCase& c = kFarCases[state.range(0)];
    state.SetLabel(c.name);
    brindle::ComputeInputs inputs;
    inputs.texts = c.texts;
    inputs.captions = brindle::InputCaptions(brindle::Variant::Correlation);
    inputs.limits = c.limits;
    brindle::SilentMessenger messenger;
    brindle::ComputeResult result;
    for (auto _ : state) {
        result = brindle::RunCompute(inputs, messenger, nullptr);
        if (result.outcome != brindle::ComputeOutcome::Success) state.SkipWithError("Compute did not succeed");
    }
    if (std::getenv("BRINDLE_BENCH_CHECK_REFERENCE") == nullptr) return;
    std::vector<Extended> ps;
    if (c.limits != brindle::LimitChoice::OneSidedUpper)
        ps.push_back(c.limits == brindle::LimitChoice::TwoSided ? 0.975_x : 0.95_x);
    if (c.limits != brindle::LimitChoice::OneSidedLower)
        ps.push_back(c.limits == brindle::LimitChoice::TwoSided ? 0.025_x : 0.05_x);
    for (const Extended& p : ps) {
        const Extended df = result.analysis.df, T = result.analysis.limitStatistic;
        const std::string ours = Exactly(brindle::FindNoncentrality, df, T, p);
        const std::string reference = Exactly(brindle::reference::FindNoncentralityByQuantiles, df, T, p);
        std::fprintf(stderr, "%s p %.3Lf: %s, by quantiles %s\n", c.name, static_cast<long double>(p), ours.c_str(), reference.c_str());
        if (ours != reference) state.SkipWithError("the search differs from the quantile search");
    }
}
BENCHMARK(BM_ComputeFarFromTheLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kBatchCases = 1000;

// Deterministically varied cases: the statistics, the sample size (10 to 309), the individual's place
// relative to the regression line and the limits all change from row to row.
std::string VariedCases() {
    std::string csv = "id,mean_x,sd_x,mean_y,sd_y,r,n,x,y,limits\n";
    const char* limits[] = {"two-sided", "lower", "upper", ""};
    char row[256];
    for (int i = 0; i < kBatchCases; ++i) {
        const double meanX = 50.0 + 10.0 * (i % 7), sdX = 8.0 + i % 5;
        const double meanY = 60.0 + 5.0 * (i % 11), sdY = 10.0 + 2.0 * (i % 3);
        const double r = 0.05 + 0.9 * ((i * 37) % 100) / 100.0;
        const int n = 10 + (i * 13) % 300;
        const double x = meanX + sdX * (((i * 7) % 41) - 20) / 10.0;
        const double y = meanY + sdY * (((i * 11) % 61) - 30) / 10.0;
        std::snprintf(row, sizeof row, "case%d,%.2f,%.2f,%.2f,%.2f,%.3f,%d,%.2f,%.2f,%s\n", i, meanX, sdX, meanY, sdY,
                      r, n, x, y, limits[i % 4]);
        csv += row;
    }
    return csv;
}

// The rows are computed on worker threads (one, or one per core), so the time that counts is the wall clock's.
void BM_BatchOfVariedCases(benchmark::State& state) {
    const std::string cases = VariedCases();
    brindle::BatchSettings settings;
    settings.jobs = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::istringstream in(cases);
        std::ostringstream out, err;
        const brindle::BatchEnd status = brindle::RunBatch(in, "cases", settings, out, err);
        benchmark::DoNotOptimize(status);
        if (status != brindle::BatchEnd::Done || out.str().find(",INPUT ERROR") != std::string::npos)
            state.SkipWithError("the batch refused a case");
    }
    state.SetItemsProcessed(state.iterations() * kBatchCases);
}
BENCHMARK(BM_BatchOfVariedCases)
    ->Arg(1)
    ->Arg(static_cast<int>(brindle::DefaultJobs()))
    ->ArgName("jobs")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
