// The double-precision estimate of the noncentral t distribution function that the limits' root search
// looks with: against Boost.Math, and against the library's F, which it is to follow closely enough that
// the library's F two noise units (2e-10) either side of the estimate's root straddles p.
#include "method/noncentral_t_estimate.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "distrib/noncentral_t_distribution.h"
#include "method/extended.h"

namespace brindle {
namespace {

TEST(NoncentralTEstimate, FollowsBoostAndTheLibrarysDistributionFunction) {
    // One object for every row, as the search uses it. Each group of noncentralities is asked at one
    // argument, about z standard deviations from the bulk of the first one's distribution, so that
    // consecutive rows share the starting index (6 and 6.0001) or step it (lambda crosses 26.5 between
    // 7.27 and 7.29), and the values kept from the row before must be told apart.
    // The largest noncentralities are those of very large discrepancies, where the starting values' exponents
    // (of size lambda ln(lambda)) must be formed in extended precision.
    const std::vector<std::vector<double>> groups = {{-1999.0},
                                                     {-450.0, -449.99},
                                                     {-199.0},
                                                     {-30.0},
                                                     {-7.29, -7.28, -7.27},
                                                     {-1.0, 1.0},
                                                     {0.0, 1e-3},
                                                     {0.5},
                                                     {6.0, 6.0001, 7.27, 7.28, 7.29},
                                                     {44.0},
                                                     {1000.0}};
    NoncentralTEstimate estimate;
    int followed = 0;
    for (const double df : {1.0, 2.0, 5.5, 38.0, 309.0, 9999.0}) {
        for (const double z : {-2.0, -0.5, 0.0, 1.0, 2.0}) {
            for (const auto& group : groups) {
                const double x = group[0] + z * sqrt(1.0 + group[0] * group[0] / (2.0 * df));
                for (const double delta : group) {
                    const std::string at =
                        "df " + std::to_string(df) + ", delta " + std::to_string(delta) + ", x " + std::to_string(x);
                    const double ours = estimate.DistributionFunction(x, df, delta);
                    const Extended boost =
                        boost::math::cdf(boost::math::non_central_t_distribution<Extended>(df, delta), x);
                    // The library's ln Gamma, which the estimate shares, is good to 2e-10.
                    EXPECT_NEAR(ours, static_cast<double>(boost), 1e-9) << at;
                    if (fabs(delta) < 1e-5 || boost < 0.01_x || boost > 0.99_x) continue;
                    const distrib::NoncentralTDistribution library(df, delta);
                    EXPECT_NEAR(ours, static_cast<double>(library.DistributionFunction(x)), 1e-10) << at;
                    ++followed;
                }
            }
        }
    }
    EXPECT_GT(followed, 350);
}

TEST(NoncentralTEstimate, SumsEveryEighthTermAsItsSumOfEveryTerm) {
    // Far from the line, where the terms vary slowly (both the weights and the beta values' increments spread
    // over 64 indices or more), the sampled sums by the trapezoid rule with their ends' corrections: F within
    // 1.5e-12, a thirtieth of the estimate's own accuracy (the most found at 6,000 random series was 1.03e-12),
    // slope and curvature within as much relative to F's scale.
    // Both tails and the bulk, terms of both signs, both ends of the range of df, and two series whose upward
    // sweeps stop where ln Gamma's error runs their outstanding weight out, at terms of some 1e-13, which the
    // sampled sums miss by 3e-12 and 4e-12 without the ends' corrections.
    struct Case {
        double df, delta, x;
    };
    std::vector<Case> cases = {{20.6166, -160.193, -201.339}, {120.066, 94.8004, 112.349}};
    for (const double df : {1.0, 2.0, 5.5, 38.0, 309.0, 9999.0})
        for (const double delta : {-1999.0, -450.0, 92.0, 150.0, 1000.0})
            for (const double z : {-2.0, 0.0, 2.0})
                cases.push_back({df, delta, delta + z * sqrt(1.0 + delta * delta / (2.0 * df))});
    int sampled = 0;
    for (const Case& c : cases) {
        const std::string at =
            "df " + std::to_string(c.df) + ", delta " + std::to_string(c.delta) + ", x " + std::to_string(c.x);
        NoncentralTEstimate sampling, every(NoncentralTEstimate::Terms::Every);
        const NoncentralTEstimate::ValueAndSlope ours = sampling.WithSlope(c.x, c.df, c.delta);
        const NoncentralTEstimate::ValueAndSlope all = every.WithSlope(c.x, c.df, c.delta);
        EXPECT_NEAR(ours.F, all.F, 1.5e-12) << at;
        EXPECT_NEAR(ours.slope, all.slope, 1e-11) << at;
        EXPECT_NEAR(ours.curvature, all.curvature, 1e-10) << at;
        sampled += ours.F != all.F;
    }
    EXPECT_GE(sampled, 50);  // where the spreads allow it (not at df 9999 in the bulk of delta 150, say)
}

// The upward sweep stops where the library's does, by the outstanding weight by subtraction where that
// runs out first: there ln Gamma's error in the starting weight leaves real weight behind (at df 1128, delta
// 12, 3.6e-11 of F), which the estimate must leave behind too. Far from the line (df 498) the estimate's
// shorter sweeps leave it within 5e-12 of the library.
TEST(NoncentralTEstimate, StopsItsUpwardSweepWhereTheLibraryDoes) {
    struct Case {
        double df, delta, x;
    };
    for (const Case& c : {Case{1128.3963605447011, 11.986016633902331, 16.588048211241674},
                          Case{25.525740835239798, -13.03487865315083, -17.47340082674647},
                          Case{498.0, -1027.7748804473, -967.690690035134}, Case{498.0, -907.555545, -967.690690035134},
                          Case{20.0, -78.521806, -60.0}}) {
        const distrib::NoncentralTDistribution library(c.df, c.delta);
        EXPECT_NEAR(NoncentralTEstimate().DistributionFunction(c.x, c.df, c.delta),
                    static_cast<double>(library.DistributionFunction(c.x)), 1e-11)
            << "df " << c.df << ", delta " << c.delta;
    }
}

TEST(NoncentralTEstimate, ItsSlopeIsBoostsCentralDifference) {
    // Boost's F in extended precision, differenced over +-h: the difference's own error (of order h^2
    // times the third derivative, and 1e-18 / h) stays far below the tolerance at these slopes, which run
    // from 0.25 down to 0.0019.
    struct Case {
        double x, df, delta;
    };
    const std::vector<Case> cases = {{-0.45, 20.0, -2.4},  {-0.45, 20.0, 1.52},       {-2.15, 38.0, -0.1237},
                                     {3.0, 5.0, 2.0},      {1.0, 10.0, 1e-4},         {-4.78, 14.0, -7.36},
                                     {-25.0, 17.0, -16.4}, {-73.4557, 147.0, -82.05}, {-967.69, 498.0, -1027.77}};
    for (const Case& c : cases) {
        NoncentralTEstimate estimate;
        const NoncentralTEstimate::ValueAndSlope ours = estimate.WithSlope(c.x, c.df, c.delta);
        const Extended h = 1e-6_x * (1.0_x + fabs(static_cast<Extended>(c.delta)));
        const auto boostF = [&](Extended delta) {
            return boost::math::cdf(boost::math::non_central_t_distribution<Extended>(c.df, delta), c.x);
        };
        const Extended central = (boostF(c.delta + h) - boostF(c.delta - h)) / (2.0_x * h);
        EXPECT_NEAR(ours.slope, static_cast<double>(central), 1e-7 * fabs(static_cast<double>(central)))
            << "df " << c.df << ", delta " << c.delta << ", x " << c.x;
        EXPECT_EQ(ours.F, estimate.DistributionFunction(c.x, c.df, c.delta));
    }
    EXPECT_TRUE(isnan(NoncentralTEstimate().WithSlope(1.0, 10.0, 0.0).slope));
}

TEST(NoncentralTEstimate, ItsCurvatureIsBoostsSecondDifference) {
    // Boost's F in extended precision, second-differenced over +-h: the difference's error (h^2 / 12 times the
    // fourth derivative, and 4e-19 / h^2) stays below 1e-6 of these curvatures, which run from 0.12 down to
    // 1.2e-4 (the estimate's lay within 8.4e-7 of the difference).
    struct Case {
        double x, df, delta;
    };
    const std::vector<Case> cases = {{-0.45, 20.0, -2.4},       {-0.45, 20.0, 1.52},       {-2.15, 38.0, -0.1237},
                                     {3.0, 5.0, 2.0},           {-4.78, 14.0, -7.36},      {-25.0, 17.0, -16.4},
                                     {-73.4557, 147.0, -82.05}, {-967.69, 498.0, -1027.77}};
    for (const Case& c : cases) {
        NoncentralTEstimate estimate;
        const double curvature = estimate.WithSlope(c.x, c.df, c.delta).curvature;
        const Extended h = 1e-4_x * (1.0_x + fabs(static_cast<Extended>(c.delta)));
        const auto boostF = [&](Extended delta) {
            return boost::math::cdf(boost::math::non_central_t_distribution<Extended>(c.df, delta), c.x);
        };
        const Extended at = c.delta;
        const Extended second = (boostF(at + h) - 2.0_x * boostF(at) + boostF(at - h)) / (h * h);
        EXPECT_NEAR(curvature, static_cast<double>(second), 1e-5 * fabs(static_cast<double>(second)))
            << "df " << c.df << ", delta " << c.delta << ", x " << c.x;
    }
    EXPECT_TRUE(isnan(NoncentralTEstimate().WithSlope(1.0, 10.0, 0.0).curvature));
}

TEST(NoncentralTEstimate, IsNaNBeyondItsBounds) {
    NoncentralTEstimate estimate;
    const double limit = sqrt(2.0 * kEstimateMaxLambda);
    EXPECT_FALSE(isnan(estimate.DistributionFunction(limit, kEstimateMaxDf, limit)));
    EXPECT_TRUE(isnan(estimate.DistributionFunction(-limit, 10.0, -limit * 1.001)));
    EXPECT_TRUE(isnan(estimate.DistributionFunction(0.0, kEstimateMaxDf * 1.001, 1.0)));
    EXPECT_TRUE(isnan(estimate.DistributionFunction(0.0, 0.0, 1.0)));
    EXPECT_TRUE(isnan(estimate.DistributionFunction(INFINITY, 10.0, 1.0)));
}

}  // namespace
}  // namespace brindle
