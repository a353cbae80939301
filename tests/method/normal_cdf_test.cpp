// The normal distribution function by Simpson's rule, against the exact function from erfc.
#include "method/normal_cdf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/recording_messenger.h"

namespace brindle {
namespace {

using testing::RecordedMessage;
using testing::RecordingMessenger;

double ExactNormalCdf(double x) { return 0.5 * erfc(-x / sqrt(2.0)); }

TEST(NormalCdf, AtZeroRunsAllTwentyStepsAndWarns) {
    RecordingMessenger messenger;
    EXPECT_EQ(NormalCdf(0.0, messenger), 0.5);
    EXPECT_EQ(messenger.Boxes(), (std::vector<RecordedMessage>{{"warning", "Too many steps"}}));
}

TEST(NormalCdf, TrapezoidRefinementsHalveTheInterval) {
    // Step 1 is the two-point rule; step k uses 2^(k-1) intervals.
    const double a = -1.0, b = 2.0;
    EXPECT_DOUBLE_EQ(TrapezoidRefine(1, a, b), (NormalDensity(a) + NormalDensity(b)) * 1.5);
    double estimate = 0.0;
    for (std::int32_t step = 2; step <= 12; ++step) estimate = TrapezoidRefine(step, a, b);
    EXPECT_NEAR(estimate, (ExactNormalCdf(b) - ExactNormalCdf(a)) * 0.39894228 / 0.3989422804014327, 1e-7);
    EXPECT_NEAR(NormalDensity(0.0), 0.39894228, 0.0);
}

// Far from the mean the refinements stop adding densities that cannot move the sum; every refinement must
// still be the sum of all its points, bit for bit.
TEST(NormalCdf, RefinementsFromTheMeanAreTheSumsOfAllTheirPoints) {
    for (const double b : {-40.0, -25.0, -8.5, 7.25, 12.0, 40.0}) {
        SCOPED_TRACE(b);
        double full = 0.0;
        for (std::int32_t step = 1, points = 1; step <= 20; ++step) {
            if (step == 1) {
                full = (NormalDensity(0.0) + NormalDensity(b)) * (b * 0.5);
            } else {
                const double del = b / points;
                double x = 0.5 * del, sum = 0.0;
                for (std::int32_t j = 0; j < points; ++j, x += del) sum += NormalDensity(x);
                full = 0.5 * (full + b * sum / points);
                points *= 2;
            }
            EXPECT_EQ(TrapezoidRefine(step, 0.0, b), full) << "step " << step;
        }
    }
}

// A dense sweep over [-60, 60], finer where a stopping rule that trusts one agreement of successive
// estimates settles too early: near |x| = 1.5197 and 1.69, and around |x| = 6.5986135 * 2^m.
TEST(NormalCdf, WithinOneTenMillionthEverywhere) {
    RecordingMessenger messenger;
    double worst = 0.0, worstX = 0.0;
    auto check = [&](double x) {
        const double error = fabs(NormalCdf(x, messenger) - ExactNormalCdf(x));
        if (error > worst) worst = error, worstX = x;
    };
    for (double x = -60.0; x <= 60.0; x += 0.001) check(x);
    for (double centre : {1.51954, 1.51990, 1.69})
        for (double x = centre - 0.002; x <= centre + 0.002; x += 1e-6) check(x), check(-x);
    for (double centre = 6.5986135; centre < 60.0; centre *= 2.0)
        for (double x = centre - 1e-3; x <= centre + 1e-3; x += 1e-7) check(x), check(-x);
    EXPECT_LT(worst, 1e-7) << "worst at x = " << worstX;
    std::printf("largest error of NormalCdf: %.3g at x = %.9g\n", worst, worstX);
}

TEST(NormalCdf, IsSymmetricUpToTheIntegration) {
    RecordingMessenger messenger;
    for (double x : {0.3, 1.0, 1.96, 3.5, 8.0})
        EXPECT_NEAR(NormalCdf(-x, messenger), 1.0 - NormalCdf(x, messenger), 1e-9) << x;
}

}  // namespace
}  // namespace brindle
