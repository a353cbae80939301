// The noncentrality search that replays the bracket and bisection from the root of F(T; df, delta) = p
// against the search that decides every step through the quantile (reference/): the same value to the
// last bit, the same error type and message, the same floating-point flags left pending.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "casework/compute.h"
#include "method/confidence_limits.h"
#include "distrib/floating_point.h"
#include "distrib/noncentral_t_distribution.h"
#include "reference/find_noncentrality_by_quantiles.h"
#include "reference/search_outcome.h"
#include "tests/support/recording_messenger.h"
#include "tests/support/validation_record.h"
#include "method/extended.h"

namespace brindle {
namespace {

void ExpectSameOutcome(Extended df, Extended T, Extended p) {
    testing::CountValidationCase();
    EXPECT_EQ(reference::SearchOutcome(FindNoncentrality, df, T, p),
              reference::SearchOutcome(reference::FindNoncentralityByQuantiles, df, T, p))
        << "df " << static_cast<double>(df) << ", T " << static_cast<double>(T) << ", p " << static_cast<double>(p);
}

std::vector<Extended> Probabilities(LimitChoice limits) {
    switch (limits) {
        case LimitChoice::TwoSided: return {0.975_x, 0.025_x};
        case LimitChoice::OneSidedLower: return {0.95_x};
        case LimitChoice::OneSidedUpper: return {0.05_x};
    }
    return {};
}

std::string Text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// Summary statistics of either kind and an individual mostly within a few standard errors of the line,
// now and then tens or a hundred away (T down to some -1000); samples from 4 to a million.
ComputeInputs RandomInputs(std::mt19937_64& random, int i) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> normal;
    ComputeInputs inputs;
    inputs.variant = i % 2 == 0 ? Variant::Correlation : Variant::TValue;
    inputs.captions = InputCaptions(inputs.variant);
    inputs.limits = static_cast<LimitChoice>(i / 2 % 3);
    const double mx = 200 * unit(random), sx = 1 + 29 * unit(random);
    const double my = 200 * unit(random), sy = 1 + 29 * unit(random);
    const double r = inputs.variant == Variant::Correlation ? -0.95 + 1.94 * unit(random) : 0.01 + 0.97 * unit(random);
    const double u = unit(random);
    const int n = u < 0.3 ? 4 + static_cast<int>(8 * unit(random))
                          : static_cast<int>(pow(10.0, u < 0.95 ? 1 + 2.5 * unit(random) : 6.0));
    const double x = mx + 2 * sx * normal(random);
    const double v = unit(random);
    // In a sample of a million the statistic is about a thousand times the discrepancy in standard errors.
    const double spread = (v < 0.93 ? 3 : (v < 0.995 ? 30 : 100)) / (n > 10000 ? 300 : 1);
    const double y = my + r * sy / sx * (x - mx) + spread * sy * normal(random);
    std::string relation = Text(r);
    if (inputs.variant == Variant::TValue) {
        const double differenceVariance = sx * sx + sy * sy - 2 * r * sx * sy;
        relation = Text((mx - my) / sqrt(differenceVariance / n));
    }
    inputs.texts = {Text(mx), Text(sx), Text(my), Text(sy), relation, std::to_string(n), Text(x), Text(y)};
    return inputs;
}

// 600 Computes by default (about 900 searches); BRINDLE_EQUALITY_CASES=N runs N for a longer check.
TEST(FindNoncentralityEquality, ComputesOfBothVariantsAndAllThreeLimitChoices) {
    const char* requested = std::getenv("BRINDLE_EQUALITY_CASES");
    const int cases = requested != nullptr ? std::atoi(requested) : 600;
    testing::RecordValidation("the literal search, every step through the quantile (reference/), on random Computes",
                              "the same double, error and flags");
    std::mt19937_64 random(20261216);
    int searches = 0;
    for (int i = 0; i < cases; ++i) {
        const ComputeInputs inputs = RandomInputs(random, i);
        testing::RecordingMessenger messenger;
        const ComputeResult result = RunCompute(inputs, messenger, nullptr);
        if (result.outcome != ComputeOutcome::Success) continue;
        for (const Extended& p : Probabilities(inputs.limits)) {
            ExpectSameOutcome(result.analysis.df, result.analysis.limitStatistic, p);
            ++searches;
        }
    }
    EXPECT_GT(searches, cases);
}

// T is set to the quantile at a delta m that the search visits (a doubling end or a bisection midpoint),
// or one step of the last bit either side of it: the decision at m is then a tie or as close to one as T
// can come, and must be taken as the quantile takes it.
TEST(FindNoncentralityEquality, StatisticsAtTheQuantileOfAVisitedDelta) {
    const Extended visited[] = {0.0_x, 0.5_x,   -0.375_x, 0x1.ffffep-1_x, -0x1p-20_x, -0x1p-5_x,
                                   1.0_x, -1.0_x,  2.0_x,    -2.0_x,         -8.0_x,     3.5_x,
                                   -5.25_x, -11.3987951278686523438_x};
    testing::RecordValidation("the literal search, at statistics on and one bit beside a visited quantile",
                              "the same double, error and flags");
    int searches = 0;
    // Above 1000 degrees of freedom the distribution answers delta = 0 with the normal in place of the t.
    // At two billion the incomplete beta values' roundings leave F(Q) as much as 5e-10 from p.
    for (const Extended& df : {2.0_x, 3.0_x, 38.0_x, 250.0_x, 4098.0_x, 1e6_x, 2147418115.0_x}) {
        for (const Extended& p : {0.975_x, 0.025_x, 0.95_x, 0.05_x}) {
            for (const Extended& m : visited) {
                const Extended T = distrib::NoncentralTDistribution(df, m).Quantile(p);
                for (const Extended& t : {T, nextafter(T, -1e9_x), nextafter(T, 1e9_x)}) {
                    ExpectSameOutcome(df, t, p);
                    ++searches;
                }
            }
        }
    }
    EXPECT_EQ(searches, 7 * 4 * 14 * 3);
}

// Thousands of standard errors from the line the quantiles inside the guard start from wide brackets whose
// first halvings lie far out in a tail, where the search takes them unevaluated from the quantiles at
// neighbouring midpoints and a bound on the density.
TEST(FindNoncentralityEquality, StatisticsFarFromTheLine) {
    testing::RecordValidation("the literal search, thousands of standard errors from the line",
                              "the same double, error and flags");
    ExpectSameOutcome(2.0_x, -2529.8221281347032_x, 0.975_x);
    ExpectSameOutcome(3.0_x, -1500.0_x, 0.975_x);
}

// Arguments the distribution refuses, a probability outside (0, 1), and a statistic beyond the search's
// reach (the downward doubling meets error 1361 at delta = -65536) or not a number.
TEST(FindNoncentralityEquality, ErrorsAndArgumentsOutsideCompute) {
    const struct {
        Extended df, T, p;
    } rows[] = {
        {0.0_x, -2.0_x, 0.975_x}, {-3.0_x, -2.0_x, 0.975_x}, {3e9_x, -2.0_x, 0.975_x},
        {38.0_x, -2.0_x, 1.5_x},  {38.0_x, -2.0_x, -0.5_x},  {38.0_x, -2.0_x, 1.0_x},
        {38.0_x, -2.0_x, 0.0_x},  {38.0_x, NAN, 0.975_x},   {38.0_x, -70000.0_x, 0.975_x},
    };
    testing::RecordValidation("the literal search, on arguments it refuses", "the same error and message");
    for (const auto& row : rows) ExpectSameOutcome(row.df, row.T, row.p);
}

}  // namespace
}  // namespace brindle
