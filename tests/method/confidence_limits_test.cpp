// The noncentrality search and the limits on the percentage, against an independent inversion built on
// Boost.Math's noncentral t quantile and the exact normal function.
#include "method/confidence_limits.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <cstdio>
#include <string>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "distrib/floating_point.h"
#include "distrib/noncentral_t_distribution.h"
#include "method/bivariate_regression.h"
#include "tests/support/recording_messenger.h"
#include "tests/support/validation_record.h"
#include "method/extended.h"

namespace brindle {
namespace {

using testing::RecordingMessenger;

// The delta at which T is the p-quantile, by bisection on Boost's quantile.
double ReferenceNoncentrality(double df, double T, double p) {
    double lo = -200.0, hi = 200.0;
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        const double q = boost::math::quantile(boost::math::non_central_t_distribution<double>(df, mid), p);
        (T > q ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

double ReferencePercent(double leverage, double delta) {
    return 100.0 * 0.5 * erfc(-sqrt(leverage) * delta / sqrt(2.0));
}

// The worked example: T = -8.669280, df = 38, h = 0.070584.
CaseAnalysis WorkedExample() {
    CaseAnalysis analysis;
    analysis.df = 38;
    analysis.limitStatistic = -8.669280;
    analysis.leverage = 0.070584;
    return analysis;
}

TEST(FindNoncentrality, WorkedExampleAgreesWithAnIndependentInversion) {
    const Extended lower = FindNoncentrality(38, -8.669280_x, 0.975_x);
    const Extended upper = FindNoncentrality(38, -8.669280_x, 0.025_x);
    EXPECT_NEAR(static_cast<double>(lower), -11.399, 5e-4);
    EXPECT_NEAR(static_cast<double>(upper), -5.880, 5e-4);
    EXPECT_NEAR(static_cast<double>(lower), ReferenceNoncentrality(38, -8.669280, 0.975), 2e-6);
    EXPECT_NEAR(static_cast<double>(upper), ReferenceNoncentrality(38, -8.669280, 0.025), 2e-6);
}

TEST(FindNoncentrality, WidensTheBracketBothWays) {
    // Upward: at p = 0.025 and T = -0.2 the root lies above delta = 1.
    const Extended up = FindNoncentrality(20, -0.2_x, 0.025_x);
    EXPECT_GT(up, 1.0_x);
    EXPECT_NEAR(static_cast<double>(up), ReferenceNoncentrality(20, -0.2, 0.025), 2e-6);
    // Downward, through several doublings.
    const Extended down = FindNoncentrality(10, -30.0_x, 0.975_x);
    EXPECT_LT(down, -16.0_x);
    EXPECT_NEAR(static_cast<double>(down), ReferenceNoncentrality(10, -30.0, 0.975), 2e-6);
    // The start bracket [-1, 1] remains: the answer is a midpoint of 21 halvings.
    const Extended inside = FindNoncentrality(38, -2.0_x, 0.025_x);
    EXPECT_GT(inside, -1.0_x);
    EXPECT_LT(inside, 1.0_x);
    EXPECT_EQ(ldexp(inside, 20), trunc(ldexp(inside, 20)));
}

TEST(FindNoncentrality, AnExtremeStatisticEndsWithTheRangeError) {
    EXPECT_THROW(FindNoncentrality(38, -70000.0_x, 0.975_x), distrib::ArgumentError);
}

TEST(ComputeLimits, EachChoiceComputesOnlyItsLimits) {
    testing::RecordValidation("bisection on Boost.Math's noncentral t quantile, then the exact normal function",
                              "4e-6 percent (the search stops within 1e-6 in delta)");
    struct Case {
        LimitChoice choice;
        double lowerP, upperP;  // 0 where the limit is not asked for
        double aboutLower, aboutUpper;
    };
    const Case cases[] = {
        {LimitChoice::TwoSided, 0.975, 0.025, 0.123, 5.911},
        {LimitChoice::OneSidedLower, 0.95, 0.0, 0.182, 0.0},
        {LimitChoice::OneSidedUpper, 0.0, 0.05, 0.0, 4.675},
    };
    for (const auto& c : cases) {
        testing::CountValidationCase();
        RecordingMessenger messenger;
        CaseAnalysis analysis = WorkedExample();
        ComputeLimits(analysis, c.choice, messenger);
        EXPECT_TRUE(messenger.messages.empty());
        ASSERT_EQ(analysis.lowerPercent.has_value(), c.lowerP > 0);
        ASSERT_EQ(analysis.upperPercent.has_value(), c.upperP > 0);
        // The search stops within 1e-6 of the root in delta, about 3e-6 on the percentage scale here.
        if (c.lowerP > 0) {
            EXPECT_NEAR(*analysis.lowerPercent, c.aboutLower, 5e-4);
            EXPECT_NEAR(*analysis.lowerPercent,
                        ReferencePercent(0.070584, ReferenceNoncentrality(38, -8.669280, c.lowerP)), 4e-6);
        }
        if (c.upperP > 0) {
            EXPECT_NEAR(*analysis.upperPercent, c.aboutUpper, 5e-4);
            EXPECT_NEAR(*analysis.upperPercent,
                        ReferencePercent(0.070584, ReferenceNoncentrality(38, -8.669280, c.upperP)), 4e-6);
        }
    }
}

// Far from the line the percentages lie far below NormalCdf's floor of 5e-10: each limit is the exact
// normal probability of its delta (Boost.Math's normal, in double), the two stay in order and both keep
// falling as the individual moves off (the worked example's statistics with N = 400, X = 120 and Y from
// 178 to 360: T from -75.8 to -317). The exact probability takes over only within 1.25e-9 of 0: at
// T = -75.8 the upper limit lies just outside, where NormalCdf's own value is kept, that of a density
// whose factor 1/sqrt(2 pi) is rounded to eight decimals (Boost.Math's normal scaled by the rounding),
// and prints as that value does.
TEST(ComputeLimits, FarFromTheLineTheLimitsAreExactInOrderAndFalling) {
    constexpr double kLeverage = 1.0 / 400 + 400.0 / (225.0 * 399);
    constexpr double kSwitch = 1.25e-9;
    const double rounding = 0.39894228 * std::sqrt(2 * M_PI);
    testing::RecordValidation("Boost.Math's normal function of the search's delta (far from the line)",
                              "1e-12 relative; digits kept just above the switch to the exact tail");
    double previousLower = 100, previousUpper = 100;
    for (const double T : {-75.8, -100.0, -160.0, -238.2, -317.0}) {
        SCOPED_TRACE(T);
        RecordingMessenger messenger;
        CaseAnalysis analysis;
        analysis.df = 398;
        analysis.limitStatistic = T;
        analysis.leverage = kLeverage;
        ComputeLimits(analysis, LimitChoice::TwoSided, messenger);
        const double lower = *analysis.lowerPercent, upper = *analysis.upperPercent;
        const auto expected = [&](Extended p) {
            const double z = sqrt(kLeverage) * static_cast<double>(FindNoncentrality(398, T, p));
            const double exact = boost::math::cdf(boost::math::normal(), z);
            const double rounded = 0.5 * (1 - rounding) + rounding * exact;
            return 100 * (rounded < kSwitch ? exact : rounded);
        };
        const auto printed = [](double percent) {
            char text[32];
            std::snprintf(text, sizeof text, "%1.7f%%", percent);
            return std::string(text);
        };
        for (const auto& [limit, p] : {std::pair(lower, 0.975_x), std::pair(upper, 0.025_x)}) {
            testing::CountValidationCase();
            if (expected(p) < 100 * kSwitch)
                EXPECT_NEAR(limit, expected(p), 1e-12 * expected(p));
            else
                EXPECT_EQ(printed(limit), printed(expected(p)));
        }
        EXPECT_GT(lower, 0);
        EXPECT_LT(lower, upper);
        EXPECT_LT(upper, 5e-7);
        EXPECT_LT(lower, previousLower);
        EXPECT_LT(upper, previousUpper);
        previousLower = lower;
        previousUpper = upper;
    }
}

// The effect size and its limits describe the same limits as the percentage's. With T the observed
// statistic -|z| / sqrt(h) and s the sign of the discrepancy, a limit L on z is a noncentrality
// delta = -s L / sqrt(h) at which T is the limit's quantile of the noncentral t (Boost.Math's distribution
// function there is the quantile's probability), and the percentage's limit is 100 Phi(-s L) (Boost.Math's
// normal). The worked example's statistics below, above and on the line, with each choice of limits.
TEST(ComputeLimits, TheEffectSizeLimitsAreThePercentageLimitsOnTheZScale) {
    testing::RecordValidation("Boost.Math's noncentral t and normal at each limit of the effect size",
                              "F within 2e-6 of p; percentage within 1.5e-7");
    struct Row {
        double y;
        LimitChoice choice;
        double aboutZ;
    };
    for (const Row& row : {Row{100, LimitChoice::TwoSided, -2.3032}, Row{100, LimitChoice::OneSidedLower, -2.3032},
                           Row{100, LimitChoice::OneSidedUpper, -2.3032}, Row{140, LimitChoice::TwoSided, 2.0839},
                           Row{140, LimitChoice::OneSidedLower, 2.0839}, Row{140, LimitChoice::OneSidedUpper, 2.0839},
                           Row{121, LimitChoice::TwoSided, 0.0}}) {
        SCOPED_TRACE(std::to_string(row.y) + " " + std::to_string(static_cast<int>(row.choice)));
        testing::CountValidationCase();
        const BivariateCase c{100, 15, 105, 15, 40, 120, row.y};
        distrib::ClearFloatingPointFlags();  // as Compute does before an analysis
        CaseAnalysis a = AnalyseBivariate(c, 0.8);
        RecordingMessenger messenger;
        ComputeLimits(a, row.choice, messenger);
        const double h = a.leverage, s = a.discrepancy < 0 ? -1 : 1;
        EXPECT_NEAR(a.effectSize, row.aboutZ, 5e-5);  // (y - 121) / (15 sqrt(1 - 0.64) sqrt(39 / 38))
        EXPECT_NEAR(a.effectSize, a.discrepancy / a.seEstimate, 1e-15);
        EXPECT_NEAR(std::fabs(a.effectSize) * std::sqrt(1 / h), -a.limitStatistic, 1e-12);
        EXPECT_NEAR(a.effectSize / std::sqrt(1 + h), a.tStatistic, 1e-12);

        // Which z bound each limit on the percentage gives: the lower limit on the percentage lies further
        // out, on the side of the discrepancy.
        const bool below = s < 0;
        const std::optional<double>& fromLower = below ? a.effectLower : a.effectUpper;
        const std::optional<double>& fromUpper = below ? a.effectUpper : a.effectLower;
        ASSERT_EQ(fromLower.has_value(), a.lowerPercent.has_value());
        ASSERT_EQ(fromUpper.has_value(), a.upperPercent.has_value());
        const double lowerP = row.choice == LimitChoice::TwoSided ? 0.975 : 0.95;
        const double upperP = row.choice == LimitChoice::TwoSided ? 0.025 : 0.05;
        for (const auto& [limit, percent, p] :
             {std::tuple(fromLower, a.lowerPercent, lowerP), std::tuple(fromUpper, a.upperPercent, upperP)}) {
            if (!limit) continue;
            const double delta = -s * *limit / std::sqrt(h);
            const double F = boost::math::cdf(boost::math::non_central_t_distribution<double>(a.df, delta),
                                              a.limitStatistic);
            EXPECT_NEAR(F, p, 2e-6);  // the search stops within 1e-6 of the root in delta
            // The percentage's normal function takes 1/sqrt(2 pi) to eight decimals: within 1.5e-7 percent.
            EXPECT_NEAR(*percent, 100 * boost::math::cdf(boost::math::normal(), -s * *limit), 1.5e-7);
        }
        if (a.effectLower) {
            EXPECT_LT(*a.effectLower, a.effectSize);
        }
        if (a.effectUpper) {
            EXPECT_GT(*a.effectUpper, a.effectSize);
        }
    }
}

// The search's range error (delta beyond 65536) says what it means for the individual.
TEST(ComputeLimits, TheRangeErrorSaysTheScoreIsTooFarFromTheLine) {
    RecordingMessenger messenger;
    CaseAnalysis analysis = WorkedExample();
    analysis.limitStatistic = -70000;
    try {
        ComputeLimits(analysis, LimitChoice::OneSidedUpper, messenger);
        ADD_FAILURE() << "no error";
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), kLimitsOutOfReach);
    }
}

}  // namespace
}  // namespace brindle
