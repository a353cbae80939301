// The longest paths through the library, at their worst case: the noncentral t's mean and variance that
// start every quantile search, the quantile at the deepest noncentrality the confidence-limit bracket can
// reach, the bracket running into the library's range, and the t series at the largest df. How long
// they take is measured in bench/reliability_bench.cpp; here only that they end with the right answer.
// (NormalCdf's twenty refinements at x = 0 are covered in tests/method/normal_cdf_test.cpp; here its
// arguments far beyond the peak.)
#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "casework/compute.h"
#include "method/confidence_limits.h"
#include "method/normal_cdf.h"
#include "distrib/argument_error.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/normal_distribution.h"
#include "tests/support/recording_messenger.h"
#include "method/extended.h"

namespace brindle {
namespace {

using distrib::Extended;
using distrib::NoncentralTDistribution;

const Extended kLargestDf = 2147483645.0_x;  // N = 2147483647

// Boost's variance is the same difference of nearly equal terms, but its mean factor comes from an
// accurate gamma ratio, so in Extended it stays good to about 1e-10 of the variance even at nu = 2e9.
TEST(NoncentralTMoments, AgreeWithBoostAtEveryDf) {
    for (const Extended& nu : {3.0_x, 10.0_x, 38.0_x, 1000.0_x, 1001.0_x, 1e5_x, 1e8_x, 2e9_x, kLargestDf}) {
        for (const Extended& delta : {1.0_x, -100.0_x, 20000.0_x, -32768.0_x}) {
            const NoncentralTDistribution ours(nu, delta);
            const boost::math::non_central_t_distribution<Extended> reference(nu, delta);
            const Extended mean = boost::math::mean(reference), variance = boost::math::variance(reference);
            // Up to nu = 1000 the mean comes from two LnGamma values, good to about 1e-11 of their difference.
            EXPECT_LE(fabs(ours.Mean() - mean), (nu <= 1000.0_x ? 1e-11_x : 1e-15_x) * fabs(mean))
                << "nu " << nu << " delta " << delta;
            EXPECT_LE(fabs(ours.Variance() - variance), 1e-8_x * variance) << "nu " << nu << " delta " << delta;
        }
    }
}

// Where the variance used to come out negative (nu about 2e9, |delta| 1e4 to 3e4) the quantile search
// could not even place its first bracket.
TEST(LongestPaths, QuantileAtTheLargestDfAndAModerateNoncentrality) {
    const NoncentralTDistribution ours(kLargestDf, -20000.0_x);
    const long double expected = boost::math::quantile(
        boost::math::non_central_t_distribution<long double>(static_cast<long double>(kLargestDf), -20000.0L), 0.975L);
    EXPECT_NEAR(static_cast<long double>(ours.Quantile(0.975_x)), expected, 1e-8L * std::fabs(expected));
}

// The bracket's downward doubling ends at -32768 on success; the series then sums about 11 |delta|
// terms whose Poisson weights carry the rounding of k ln(lambda) - LnGamma(k + 1), terms of 1e10, so
// about 1e-9 of the distribution function.
TEST(LongestPaths, QuantileAtTheDeepestNoncentrality) {
    const NoncentralTDistribution ours(38.0_x, -32768.0_x);
    const long double expected =
        boost::math::quantile(boost::math::non_central_t_distribution<long double>(38.0L, -32768.0L), 0.975L);
    EXPECT_NEAR(static_cast<long double>(ours.Quantile(0.975_x)), expected, 1e-8L * std::fabs(expected));
}

// One doubling further the distribution function refuses lambda = 65536^2 / 2 with its range error,
// also at the largest df, where the quantile's first bracket once failed with an invalid operation.
TEST(LongestPaths, TheBracketEndsAtTheLibraryRange) {
    for (const Extended& df : {38.0_x, kLargestDf}) {
        try {
            FindNoncentrality(df, -40000.0_x, 0.975_x);
            ADD_FAILURE() << "no error at df " << static_cast<double>(df);
        } catch (const distrib::ArgumentError& error) {
            EXPECT_EQ(error.what(), distrib::ErrorText(1361)) << "df " << static_cast<double>(df);
        }
    }
}

// About a billion terms, each rounded to double: about 4e-9 from the exact value.
TEST(LongestPaths, CentralTSeriesAtTheLargestDf) {
    const boost::math::students_t reference(static_cast<double>(kLargestDf));
    EXPECT_NEAR(CentralTCdf(static_cast<std::int32_t>(kLargestDf), 1.959964), boost::math::cdf(reference, 1.959964),
                1e-8);
}

// Leverage can put sqrt(h) delta hundreds of thousands of units out; the integral must still see its
// peak near 0 (it used to return 0.019 at -688000 and -2.04 at -1e7).
TEST(LongestPaths, NormalCdfFarBeyondThePeak) {
    testing::RecordingMessenger messenger;
    for (const double x : {-1e5, -688000.0, -1e7, -1e300}) {
        EXPECT_NEAR(NormalCdf(x, messenger), 0.0, 1e-7) << x;
        EXPECT_NEAR(NormalCdf(-x, messenger), 1.0, 1e-7) << -x;
    }
    EXPECT_TRUE(messenger.messages.empty());
}

// A spread lost in the rounding of the centre cannot widen the quantile's bracket; the search used to
// loop there for ever. Now the bracket jumps to the end of the support, 1e29 standard deviations out,
// where the distribution function refuses the argument.
TEST(LongestPaths, AQuantileWhoseSpreadIsBelowTheCentresRoundingEnds) {
    const distrib::NormalDistribution narrow(1e9_x, 1e-40_x);
    EXPECT_THROW(narrow.Quantile(0.9_x), distrib::ArgumentError);
}

}  // namespace
}  // namespace brindle
