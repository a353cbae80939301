// The uniform generator and the random draws of every distribution. The generator is checked value by
// value against L'Ecuyer's recurrence written here in plain 64-bit modular arithmetic (no Schrage
// factorisation), including the ends of its range and a wrapped start-up seed. The draws are checked
// statistically with fixed seeds, so the tests are deterministic: sample mean and variance against the
// distribution's own moments within five standard errors, and the Kolmogorov-Smirnov distance of the
// whole sample from the distribution function below its 0.1% critical value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "distrib/distrib.h"
#include "tests/distrib/agreement.h"

namespace {

using distrib::Extended;
using namespace distrib::literals;
using namespace distrib::functions;
using distrib_test::Format;

constexpr std::int64_t kModulus1 = 2147483563, kMultiplier1 = 40014;
constexpr std::int64_t kModulus2 = 2147483399, kMultiplier2 = 40692;
const Extended kScale = 4.656613e-10_x;
const Extended kLowest = 1 * kScale;            // Z = 1
const Extended kHighest = 2147483562 * kScale;  // Z = 2147483562, about 0.9999999872

std::int64_t Mod(std::int64_t value, std::int64_t modulus) { return ((value % modulus) + modulus) % modulus; }

std::int64_t PowerMod(std::int64_t base, std::int64_t exponent, std::int64_t modulus) {
    std::int64_t result = 1;
    base = Mod(base, modulus);
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1) result = result * base % modulus;
        base = base * base % modulus;
    }
    return result;
}

// L'Ecuyer's combined generator: two multiplicative congruential generators, their difference folded
// into 1 .. 2147483562 and scaled by the decimal constant 4.656613e-10.
class ReferenceGenerator {
public:
    ReferenceGenerator(std::int64_t seed1, std::int64_t seed2) : s1_(seed1), s2_(seed2) {}
    Extended Next() {
        s1_ = Mod(kMultiplier1 * s1_, kModulus1);
        s2_ = Mod(kMultiplier2 * s2_, kModulus2);
        std::int64_t z = s1_ - s2_;
        if (z < 1) z += kModulus1 - 1;
        return static_cast<Extended>(z) * kScale;
    }

private:
    std::int64_t s1_, s2_;
};

// The seed whose next word is Word (both moduli are prime, so the multiplier has an inverse).
std::int32_t SeedBefore(std::int64_t word, std::int64_t multiplier, std::int64_t modulus) {
    return static_cast<std::int32_t>(Mod(word * PowerMod(multiplier, modulus - 2, modulus), modulus));
}

TEST(UniformRandom, FollowsTheCombinedRecurrence) {
    struct Seeds {
        std::int32_t seed1, seed2;
    };
    const std::vector<Seeds> rows = {
        {1, 1},
        {12345, 67890},
        {2147483562, 2147483398},  // the largest words of the two moduli
        {2147483647, 2147483647},  // a start-up seed above the moduli
        {INT32_MIN, INT32_MIN},    // a start-up draw of 2147483647 gives 2^31, held wrapped in the word
        {987654321, 1},
    };
    for (const auto& row : rows) {
        distrib::testing::SetUniformSeeds(row.seed1, row.seed2);
        ReferenceGenerator reference(row.seed1, row.seed2);
        for (int i = 1; i <= 1000; ++i) {
            const Extended expected = reference.Next();
            const Extended computed = distrib::UniformRandom();
            ASSERT_EQ(computed, expected) << "seeds " << row.seed1 << ", " << row.seed2 << ", draw " << i;
        }
    }
}

TEST(UniformRandom, ReachesBothEndsOfItsRangeAndNeverZeroOrOne) {
    // Seeds whose next words give Z = 1 (2 - 1) and Z = 2147483562 (equal words, folded).
    distrib::testing::SetUniformSeeds(SeedBefore(2, kMultiplier1, kModulus1), SeedBefore(1, kMultiplier2, kModulus2));
    EXPECT_EQ(distrib::UniformRandom(), kLowest);
    distrib::testing::SetUniformSeeds(SeedBefore(5, kMultiplier1, kModulus1), SeedBefore(5, kMultiplier2, kModulus2));
    EXPECT_EQ(distrib::UniformRandom(), kHighest);
    EXPECT_GT(kLowest, 0.0_x);
    EXPECT_LT(kHighest, 1.0_x);
    EXPECT_NEAR(static_cast<double>(kHighest), 0.9999999872, 1e-10);

    for (const auto& seeds : {std::pair{1, 2}, std::pair{INT32_MIN, INT32_MIN}, std::pair{2147483647, 123}}) {
        distrib::testing::SetUniformSeeds(seeds.first, seeds.second);
        Extended lowest = 1.0_x, highest = 0.0_x;
        for (int i = 0; i < 200000; ++i) {
            const Extended u = distrib::UniformRandom();
            lowest = std::min(lowest, u);
            highest = std::max(highest, u);
        }
        EXPECT_GE(lowest, kLowest) << seeds.first << ", " << seeds.second;
        EXPECT_LE(highest, kHighest) << seeds.first << ", " << seeds.second;
        EXPECT_LT(lowest, 1e-4_x) << "the draws should spread over (0, 1)";
        EXPECT_GT(highest, 1.0_x - 1e-4_x) << "the draws should spread over (0, 1)";
    }
}

// Draws of one distribution with a fixed seed and the statistics of the sample.
struct Sample {
    std::vector<Extended> values;
    Extended mean = 0.0_x, variance = 0.0_x, fourthCentralMoment = 0.0_x;
};

Sample Draw(const distrib::Distribution& d, int count, std::int32_t seed1, std::int32_t seed2) {
    distrib::testing::SetUniformSeeds(seed1, seed2);
    Sample sample;
    sample.values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) sample.values.push_back(d.RandomVariate());
    Extended sum = 0.0_x;
    for (const Extended& v : sample.values) sum += v;
    sample.mean = sum / count;
    Extended m2 = 0.0_x, m4 = 0.0_x;
    for (const Extended& v : sample.values) {
        const Extended d2 = (v - sample.mean) * (v - sample.mean);
        m2 += d2;
        m4 += d2 * d2;
    }
    sample.variance = m2 / (count - 1);
    sample.fourthCentralMoment = m4 / count;
    return sample;
}

// The Kolmogorov-Smirnov distance between the sample and the distribution function.
Extended KolmogorovSmirnov(std::vector<Extended> values, const distrib::Distribution& d) {
    std::sort(values.begin(), values.end());
    const Extended n = static_cast<Extended>(values.size());
    Extended distance = 0.0_x;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Extended F = d.DistributionFunction(values[i]);
        distance = std::max({distance, F - static_cast<Extended>(i) / n, static_cast<Extended>(i + 1) / n - F});
    }
    return distance;
}

struct DrawCase {
    std::string name;
    std::function<std::unique_ptr<distrib::Distribution>()> make;
    int count;
    bool checkMean;      // the mean exists
    bool checkVariance;  // the fourth moment exists, so the sample variance has a standard error
};

void CheckDraws(const DrawCase& c, std::int32_t seed1, std::int32_t seed2) {
    SCOPED_TRACE(c.name);
    const auto d = c.make();
    const Sample sample = Draw(*d, c.count, seed1, seed2);
    const Extended n = c.count;
    for (const Extended& v : sample.values) ASSERT_TRUE(d->InSupport(v)) << Format(v);

    const Extended critical = 1.9495_x / sqrt(n);  // 0.1% level
    const Extended ks = KolmogorovSmirnov(sample.values, *d);
    EXPECT_LT(ks, critical) << "Kolmogorov-Smirnov distance " << Format(ks);

    if (c.checkMean) {
        const Extended standardError = sqrt(d->Variance() / n);
        EXPECT_LT(fabs(sample.mean - d->Mean()), 5.0_x * standardError)
            << "sample mean " << Format(sample.mean) << ", mean " << Format(d->Mean());
    }
    if (c.checkVariance) {
        const Extended standardError = sqrt((sample.fourthCentralMoment - sample.variance * sample.variance) / n);
        EXPECT_LT(fabs(sample.variance - d->Variance()), 5.0_x * standardError)
            << "sample variance " << Format(sample.variance) << ", variance " << Format(d->Variance());
    }
}

// Each case draws from its own fixed pair of seeds.
void CheckAll(const std::vector<DrawCase>& cases, std::int32_t firstSeed) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto step = static_cast<std::int32_t>(i + 1);
        CheckDraws(cases[i], firstSeed + 7919 * step, 2 * firstSeed + 104729 * step);
    }
}

template <typename D, typename... Args>
std::function<std::unique_ptr<distrib::Distribution>()> Maker(Args... args) {
    return [=] { return std::make_unique<D>(static_cast<Extended>(args)...); };
}

TEST(RandomVariate, NormalAndGammaDrawsFollowTheirDistributions) {
    const std::vector<DrawCase> cases = {
        {"N(0, 1)", Maker<distrib::NormalDistribution>(0, 1), 20000, true, true},
        {"N(3, 4)", Maker<distrib::NormalDistribution>(3, 4), 20000, true, true},
        // The three gamma generators: Ahrens-Dieter below shape 1, inversion at 1, ratio of uniforms above.
        {"Gamma(0.5, 1)", Maker<distrib::GammaDistribution>(0.5_x, 1), 20000, true, true},
        {"Gamma(0.2, 2)", Maker<distrib::GammaDistribution>(0.2_x, 2), 20000, true, true},
        {"Gamma(1, 1)", Maker<distrib::GammaDistribution>(1, 1), 20000, true, true},
        {"Gamma(1, 3)", Maker<distrib::GammaDistribution>(1, 3), 20000, true, true},
        {"Gamma(2.5, 1)", Maker<distrib::GammaDistribution>(2.5_x, 1), 20000, true, true},
        {"Gamma(1.01, 0.5)", Maker<distrib::GammaDistribution>(1.01_x, 0.5_x), 20000, true, true},
        {"Gamma(50, 1)", Maker<distrib::GammaDistribution>(50, 1), 20000, true, true},
        {"Gamma(50, 4)", Maker<distrib::GammaDistribution>(50, 4), 20000, true, true},
    };
    CheckAll(cases, 1000);
}

TEST(RandomVariate, TDrawsFollowTheTDistribution) {
    // nu = 1 and 3: polar pairs; nu = 0.5: a normal over the root of a gamma; otherwise ratio of uniforms.
    // Without a mean (nu <= 1) or a fourth moment (nu <= 4) only the distance of the whole sample counts.
    const std::vector<DrawCase> cases = {
        {"t(0.5)", Maker<distrib::TDistribution>(0.5_x), 20000, false, false},
        {"t(0.9)", Maker<distrib::TDistribution>(0.9_x), 20000, false, false},
        {"t(1)", Maker<distrib::TDistribution>(1), 20000, false, false},
        {"t(1.5)", Maker<distrib::TDistribution>(1.5_x), 20000, false, false},
        {"t(2)", Maker<distrib::TDistribution>(2), 20000, false, false},
        {"t(3)", Maker<distrib::TDistribution>(3), 20000, true, false},
        {"t(5)", Maker<distrib::TDistribution>(5), 20000, true, true},
        {"t(30)", Maker<distrib::TDistribution>(30), 20000, true, true},
    };
    CheckAll(cases, 5000);
}

// Where the t has no mean or variance, the sample's quantiles are compared with closed forms: the median
// is 0 for every nu, the quartiles are -1 and 1 for the Cauchy distribution (nu = 1) and -sqrt(2/3) and
// sqrt(2/3) for nu = 2, whose F(x) = 1/2 + x / (2 sqrt(2 + x^2)).
TEST(RandomVariate, TDrawsHaveTheClosedFormQuartilesWhereThereAreNoMoments) {
    struct Row {
        Extended nu, x, p;
    };
    const Extended q2 = sqrt(2.0_x / 3.0_x);
    const std::vector<Row> rows = {
        {0.5_x, 0.0_x, 0.5_x}, {1.0_x, -1.0_x, 0.25_x}, {1.0_x, 0.0_x, 0.5_x}, {1.0_x, 1.0_x, 0.75_x},
        {2.0_x, -q2, 0.25_x}, {2.0_x, 0.0_x, 0.5_x},   {2.0_x, q2, 0.75_x},
    };
    Extended drawnNu = -1.0_x;
    std::vector<Extended> sorted;
    for (const auto& row : rows) {
        if (row.nu != drawnNu) {
            sorted = Draw(distrib::TDistribution(row.nu), 20000, 424242, 171717).values;
            std::sort(sorted.begin(), sorted.end());
            drawnNu = row.nu;
        }
        const Extended n = static_cast<Extended>(sorted.size());
        const Extended below =
            static_cast<Extended>(std::lower_bound(sorted.begin(), sorted.end(), row.x) - sorted.begin()) / n;
        EXPECT_LT(fabs(below - row.p), 5.0_x * sqrt(row.p * (1.0_x - row.p) / n))
            << "t(" << Format(row.nu) << "): fraction below " << Format(row.x) << " is " << Format(below);
    }
}

TEST(RandomVariate, NonCentralTDrawsAreQuantilesOfUniformDraws) {
    const distrib::NoncentralTDistribution nct(10.0_x, 1.0_x);
    distrib::testing::SetUniformSeeds(31337, 27182);
    const Extended u = distrib::UniformRandom();
    distrib::testing::SetUniformSeeds(31337, 27182);
    EXPECT_EQ(nct.RandomVariate(), nct.Quantile(u));

    const std::vector<DrawCase> cases = {
        {"noncentral t(10, 1)", Maker<distrib::NoncentralTDistribution>(10, 1), 2000, true, true},
        {"noncentral t(38, -11.4)", Maker<distrib::NoncentralTDistribution>(38, -11.4_x), 2000, true, true},
        {"noncentral t(3, 2)", Maker<distrib::NoncentralTDistribution>(3, 2), 2000, true, false},
        {"noncentral t(1, 3)", Maker<distrib::NoncentralTDistribution>(1, 3), 2000, false, false},
    };
    CheckAll(cases, 777);
}

TEST(RandomVariate, ExponentialDrawIsMinusTheLogOfOneUniformOverTheRate) {
    const distrib::GammaDistribution exponential(1.0_x, 3.0_x);
    for (const auto& seeds : {std::pair{1, 1}, std::pair{55555, 99999}}) {
        distrib::testing::SetUniformSeeds(seeds.first, seeds.second);
        const Extended u = distrib::UniformRandom();
        distrib::testing::SetUniformSeeds(seeds.first, seeds.second);
        EXPECT_EQ(exponential.RandomVariate(), -log(u) / 3.0_x);
    }
}

}  // namespace
