// The whole Compute of the worked example, and a batch of varied cases through brindle-cli's batch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "cli/batch.h"
#include "core/analysis.h"

namespace {

class SilentMessenger : public brindle::Messenger {
public:
    void Beep() override {}
    void Warning(const std::string&) override { ++messages; }
    void Information(const std::string&) override { ++messages; }
    bool Confirmation(const std::string&) override { return false; }
    void Error(const std::string&) override { ++messages; }
    int messages = 0;
};

void BM_ComputeWorkedExample(benchmark::State& state) {
    brindle::ComputeInputs inputs;
    inputs.texts = {"100", "15", "105", "15", "0.8", "40", "120", "100"};
    inputs.captions = brindle::InputCaptions(brindle::Variant::Correlation);
    inputs.limits = brindle::LimitChoice::TwoSided;
    SilentMessenger messenger;
    for (auto _ : state) {
        const auto result = brindle::RunCompute(inputs, messenger, nullptr);
        benchmark::DoNotOptimize(result);
        if (result.outcome != brindle::ComputeOutcome::Success) state.SkipWithError("the worked example was refused");
    }
}
BENCHMARK(BM_ComputeWorkedExample)->Unit(benchmark::kMillisecond);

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

void BM_BatchOfVariedCases(benchmark::State& state) {
    const std::string cases = VariedCases();
    for (auto _ : state) {
        std::istringstream in(cases);
        std::ostringstream out, err;
        const int status = brindle::cli::RunBatch(in, "cases", brindle::cli::BatchSettings{}, out, err);
        benchmark::DoNotOptimize(status);
        if (status != 0 || out.str().find(",INPUT ERROR") != std::string::npos)
            state.SkipWithError("the batch refused a case");
    }
    state.SetItemsProcessed(state.iterations() * kBatchCases);
}
BENCHMARK(BM_BatchOfVariedCases)->Unit(benchmark::kMillisecond);

}  // namespace
