// The library's series summed again in double: its bound must hold against the library's F wherever it
// gives one (this is what lets a sign that clears the bound stand for the library's), and be small enough
// to settle the signs the search asks about, a noise unit or more from p.
#include "method/series_in_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "distrib/noncentral_t_distribution.h"
#include "method/double_series.h"
#include "method/extended.h"
#include "method/noncentral_t_estimate.h"
#include "method/noncentrality_root.h"

namespace brindle {
namespace {

TEST(SeriesInDouble, ItsBoundHoldsAgainstTheLibrarysDistributionFunction) {
    // From the bulk to 3 SDs out in both tails, from small noncentralities to those of individuals tens of
    // thousands of standard errors from the line (series of 300,000 terms), and at every df the analyses
    // meet; both signs of the argument (the odd terms' sign) and of delta (the complement).
    double worst = 0.0, widest = 0.0;
    int bounded = 0;
    for (const double df : {1.0, 2.0, 5.5, 38.0, 309.0, 9999.0, 1e6}) {
        for (const double delta :
             {-30000.0, -1999.0, -450.0, -30.0, -7.29, -1e-4, 0.003, 0.5, 6.0, 44.0, 1000.0, 3000.0}) {
            const double spread = sqrt(1.0 + delta * delta / (2.0 * df));
            for (const double z : {-3.0, -1.0, 0.0, 0.5, 2.0, 3.0}) {
                const double x = delta + z * spread;
                const std::string at =
                    "df " + std::to_string(df) + ", delta " + std::to_string(delta) + ", x " + std::to_string(x);
                const distrib::NoncentralTDistribution library(df, delta);
                const std::optional<BoundedValue> ours = DistributionFunctionInDouble(library, x);
                ASSERT_TRUE(ours.has_value()) << at;
                const double difference = fabs(ours->value - static_cast<double>(library.DistributionFunction(x)));
                EXPECT_LE(difference, ours->bound) << at;
                // Against the noise unit, the least by which F at the root's certifying points clears p.
                const double share = ours->bound / static_cast<double>(DistributionFunctionNoise(df, x, delta));
                EXPECT_LT(share, 0.25) << at;
                worst = std::max(worst, difference / ours->bound);
                widest = std::max(widest, share);
                ++bounded;
            }
        }
    }
    EXPECT_EQ(bounded, 7 * 12 * 6);
    RecordProperty("largest_difference_over_bound", std::to_string(worst));
    RecordProperty("widest_bound_in_noise_units", std::to_string(widest));
}

TEST(SeriesInDouble, TwoSeriesSummedTogetherGiveWhatEachGivesAlone) {
    // The root's two certifying points (a few noise units apart, one index), deltas whose series start at
    // different indices (summed one after the other), and a pair one of whose starts double cannot hold.
    struct Pair {
        double df, delta, otherDelta, x;
    };
    const Pair pairs[] = {{5.5, 6.0, 6.0 + 1e-9, 4.0},          {38.0, -7.29, -7.29 - 3e-10, -9.0},
                          {9999.0, 450.0, 450.0 + 2e-8, 420.0}, {2.0, 3000.0, 3000.0 + 1e-6, -3.0},
                          {1e6, 0.5, 0.5 + 1e-9, 0.7},          {309.0, 44.0, 45.0, 46.0},
                          {2.0, 40.0, 40.0 + 1e-9, 1e-160},     {1.0, 1999.0, 1999.0 + 1e-7, 2300.0}};
    for (const Pair& pair : pairs) {
        const std::string at = "df " + std::to_string(pair.df) + ", delta " + std::to_string(pair.delta);
        const distrib::NoncentralTDistribution first(pair.df, pair.delta), second(pair.df, pair.otherDelta);
        const std::optional<distrib::SeriesStartValues> firstSeries = first.SeriesAt(pair.x);
        const std::optional<distrib::SeriesStartValues> secondSeries = second.SeriesAt(pair.x);
        ASSERT_TRUE(firstSeries && secondSeries) << at;
        const std::array<std::optional<BoundedValue>, 2> together = SumSeriesInDouble(*firstSeries, *secondSeries);
        const std::optional<BoundedValue> alone[2] = {SumSeriesInDouble(*firstSeries),
                                                      SumSeriesInDouble(*secondSeries)};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(together[i].has_value(), alone[i].has_value()) << at;
            if (!alone[i]) continue;
            EXPECT_EQ(together[i]->value, alone[i]->value) << at;
            EXPECT_EQ(together[i]->bound, alone[i]->bound) << at;
        }
    }
}

TEST(SeriesInDouble, ReadsBackTheEstimatesBetaValuesToTheBit) {
    // Where the estimate's latest sweep started at the series' index from its beta values (which it takes
    // from the library), a sum reads back the values it kept: the value and bound of stepping them, alone
    // and in pairs, whether the record ends before the sum's sweeps do (the estimate goes 7 SDs down, the
    // library 8) or after; terms of both signs, both signs of delta, and every df the estimate takes.
    int read = 0;
    for (const double df : {1.0, 2.0, 5.5, 38.0, 309.0, 9999.0}) {
        for (const double delta : {-1999.0, -450.0, -30.0, -7.29, 0.5, 6.0, 44.0, 176.0, 1000.0, 1900.0}) {
            const double spread = sqrt(1.0 + delta * delta / (2.0 * df));
            for (const double z : {-3.0, -1.0, 0.0, 0.5, 2.0, 3.0}) {
                const double x = delta + z * spread;
                const std::string at =
                    "df " + std::to_string(df) + ", delta " + std::to_string(delta) + ", x " + std::to_string(x);
                const distrib::NoncentralTDistribution library(df, delta), near(df, delta + 1e-9 * fabs(delta));
                const std::optional<distrib::SeriesStartValues> series = library.SeriesAt(x),
                                                                nearSeries = near.SeriesAt(x);
                ASSERT_TRUE(series && nearSeries) << at;
                NoncentralTEstimate elsewhere;  // its sweep starts from another argument's beta values
                elsewhere.WithSlope(x + 1.0, df, delta);
                const std::optional<BoundedValue> stepped = SumSeriesInDouble(*series);
                const std::array<std::optional<BoundedValue>, 2> steppedPair = SumSeriesInDouble(*series, *nearSeries);

                NoncentralTEstimate estimate;
                estimate.TakeBetaValuesFrom(library, x, df);
                estimate.WithSlope(x, df, delta);
                const distrib::series::SweepStart<Extended>& sweep = series->sweep;
                const double_series::BetaSteps start(
                    static_cast<double>(sweep.y), static_cast<double>(sweep.b), static_cast<double>(sweep.xodd0),
                    static_cast<double>(sweep.xeven0), static_cast<double>(sweep.godd0),
                    static_cast<double>(sweep.geven0));
                read += double_series::BetaRecord::OfThisThread().Matches(start, static_cast<double>(sweep.k));
                const std::optional<BoundedValue> fromRecord = SumSeriesInDouble(*series);
                const std::array<std::optional<BoundedValue>, 2> pairFromRecord =
                    SumSeriesInDouble(*series, *nearSeries);
                const std::optional<BoundedValue> sums[][2] = {
                    {stepped, fromRecord}, {steppedPair[0], pairFromRecord[0]}, {steppedPair[1], pairFromRecord[1]}};
                for (const auto& [bySteps, byRecord] : sums) {
                    ASSERT_EQ(bySteps.has_value(), byRecord.has_value()) << at;
                    if (!bySteps) continue;
                    EXPECT_EQ(byRecord->value, bySteps->value) << at;
                    EXPECT_EQ(byRecord->bound, bySteps->bound) << at;
                }
            }
        }
    }
    // Every series but those whose start index the estimate places otherwise (k at the edge of a half) is read.
    EXPECT_GE(read, 6 * 10 * 6 * 9 / 10);
    RecordProperty("series_read_back", std::to_string(read));
}

TEST(SeriesInDouble, GivesNoneWhereItsAnalysisDoesNotHold) {
    // Where the central t answers, and where lambda would underflow in double.
    EXPECT_FALSE(DistributionFunctionInDouble(distrib::NoncentralTDistribution(10.0, 0.0), 1.0));
    EXPECT_FALSE(DistributionFunctionInDouble(distrib::NoncentralTDistribution(10.0, 1e-200), 1.0));
    // Far in a tail a starting beta value underflows double's range.
    EXPECT_FALSE(DistributionFunctionInDouble(distrib::NoncentralTDistribution(2.0, 40.0), 1e-160));
}

TEST(SeriesInDouble, ASideIsCertainOnlyBeyondTheBoundAndTheMargin) {
    const BoundedValue F{0.5, 1e-12};
    EXPECT_EQ(CertainSide(F, 0.5_x - 2e-12_x, 0.0_x), 1);
    EXPECT_EQ(CertainSide(F, 0.5_x + 2e-12_x, 0.0_x), -1);
    EXPECT_EQ(CertainSide(F, 0.5_x - 0.9e-12_x, 0.0_x), 0);
    EXPECT_EQ(CertainSide(F, 0.5_x - 2e-12_x, 1.5e-12_x), 0);
    EXPECT_EQ(CertainSide(F, 0.5_x - 3e-12_x, 1.5e-12_x), 1);
}

}  // namespace
}  // namespace brindle
