// Reference values of the normal, gamma, t and noncentral t distributions, each row with its own
// tolerance, and the identities the noncentral t must satisfy: reflection, the density as the slope of
// the distribution function, quantile round trips, and the normal limit for very many degrees of freedom.
// Sources: published tables (the standard normal function and its 97.5% point, Student t critical
// values), closed forms (exponential, chi-square with one degree of freedom, Cauchy, t with two degrees
// of freedom, the noncentral t moments), and published reference values of the noncentral t function
// and of two of its quantiles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "distrib/distrib.h"
#include "tests/distrib/agreement.h"

namespace {

using distrib::Extended;
using namespace distrib::literals;
using namespace distrib::functions;
using distrib_test::Agrees;
using distrib_test::Format;
using distrib_test::Tolerance;

const Extended kPi = std::numbers::pi_v<Extended>;

// One reference row: a quantity of a distribution with its expected value and tolerance.
struct Row {
    std::string name;
    std::function<Extended()> compute;
    Extended expected;
    Tolerance tolerance;
};

void CheckRows(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        Extended computed = 0.0_x;
        ASSERT_NO_THROW(computed = row.compute()) << row.name;
        EXPECT_TRUE(Agrees(row.name, row.expected, computed, row.tolerance));
    }
}

template <typename D, typename... Args>
std::shared_ptr<D> Make(Args... args) {
    return std::make_shared<D>(static_cast<Extended>(args)...);
}

TEST(NormalReference, MatchesThePublishedStandardNormalTable) {
    brindle::testing::RecordValidation("the published standard normal table", "per row, as the table rounds");
    const auto standard = Make<distrib::NormalDistribution>(0, 1);
    const auto shifted = Make<distrib::NormalDistribution>(3, 4);  // mean 3, variance 4
    const Tolerance bulk{1e-15_x, 1e-10_x};
    const auto F = [](auto d, Extended x) { return [d, x] { return d->DistributionFunction(x); }; };
    const auto f = [](auto d, Extended x) { return [d, x] { return d->Density(x); }; };
    const auto Q = [](auto d, Extended p) { return [d, p] { return d->Quantile(p); }; };
    CheckRows({
        {"Phi(0)", F(standard, 0), 0.5_x, {0.0_x, 0.0_x}},
        {"Phi(1)", F(standard, 1), 0.841344746068542949_x, bulk},
        {"Phi(-1)", F(standard, -1), 0.158655253931457051_x, bulk},
        {"Phi(2.5)", F(standard, 2.5_x), 0.993790334674223865_x, bulk},
        {"Phi(-3)", F(standard, -3), 0.00134989803163009453_x, bulk},
        {"Phi(-6)", F(standard, -6), 9.8658764503769814e-10_x, bulk},
        // The lower tail is 1/2 - P(1/2, z^2/2) / 2: absolute accuracy only, about 1e-19.
        {"Phi(-10)", F(standard, -10), 7.6198530241605260e-24_x, {1e-18_x, 0.0_x}},
        {"Phi(1.959964)", F(standard, 1.959964_x), 0.975_x, {1e-8_x, 0.0_x}},
        {"Phi(-1.959964)", F(standard, -1.959964_x), 0.025_x, {1e-8_x, 0.0_x}},
        {"phi(0)", f(standard, 0), 1.0_x / sqrt(2.0_x * kPi), bulk},
        {"phi(1)", f(standard, 1), 0.241970724519143350_x, bulk},
        {"97.5% point", Q(standard, 0.975_x), 1.95996398454005424_x, {1e-10_x, 0.0_x}},
        {"2.5% point", Q(standard, 0.025_x), -1.95996398454005424_x, {1e-10_x, 0.0_x}},
        {"N(3, 4): F(5) = Phi(1)", F(shifted, 5), 0.841344746068542949_x, bulk},
        {"N(3, 4): f(3) = phi(0) / 2", f(shifted, 3), 0.5_x / sqrt(2.0_x * kPi), bulk},
        {"N(3, 4): 97.5% point", Q(shifted, 0.975_x), 3.0_x + 2.0_x * 1.95996398454005424_x, {1e-10_x, 0.0_x}},
    });
}

TEST(GammaReference, MatchesClosedForms) {
    brindle::testing::RecordValidation("closed forms of the gamma distribution (exponential, chi-square with one df)", "per row");
    const auto exponential = Make<distrib::GammaDistribution>(1, 3);
    const auto shape2 = Make<distrib::GammaDistribution>(2, 0.5_x);
    const auto shape3 = Make<distrib::GammaDistribution>(3, 2);
    const auto chiSquare1 = Make<distrib::GammaDistribution>(0.5_x, 0.5_x);  // chi-square, one degree of freedom
    const Tolerance tolerance{1e-11_x, 1e-9_x};
    const auto F = [](auto d, Extended x) { return [d, x] { return d->DistributionFunction(x); }; };
    const auto f = [](auto d, Extended x) { return [d, x] { return d->Density(x); }; };
    const auto Q = [](auto d, Extended p) { return [d, p] { return d->Quantile(p); }; };
    // The chi-square variable with one degree of freedom is Z^2: F(z^2) = Phi(z) - Phi(-z).
    const Extended phi1 = 0.841344746068542949_x, phi196 = 0.975_x;
    CheckRows({
        {"Exp(3): F(0.1)", F(exponential, 0.1_x), 1.0_x - exp(-0.3_x), tolerance},
        {"Exp(3): F(1)", F(exponential, 1), 1.0_x - exp(-3.0_x), tolerance},
        {"Exp(3): F(2)", F(exponential, 2), 1.0_x - exp(-6.0_x), tolerance},
        {"Exp(3): f(0.5)", f(exponential, 0.5_x), 3.0_x * exp(-1.5_x), tolerance},
        {"Exp(3): median", Q(exponential, 0.5_x), log(2.0_x) / 3.0_x, {1e-10_x, 0.0_x}},
        {"Gamma(2, 0.5): F(3)", F(shape2, 3), 1.0_x - exp(-1.5_x) * 2.5_x, tolerance},
        {"Gamma(2, 0.5): f(3)", f(shape2, 3), 0.75_x * exp(-1.5_x), tolerance},
        {"Gamma(3, 2): F(1)", F(shape3, 1), 1.0_x - 5.0_x * exp(-2.0_x), tolerance},
        {"Gamma(3, 2): F(4)", F(shape3, 4), 1.0_x - 41.0_x * exp(-8.0_x), tolerance},
        {"chi-square(1): F(1)", F(chiSquare1, 1), 2.0_x * phi1 - 1.0_x, tolerance},
        {"chi-square(1): F(1.959964^2)", F(chiSquare1, 1.959964_x * 1.959964_x), 2.0_x * phi196 - 1.0_x, {1e-8_x, 0.0_x}},
        {"chi-square(1): 95% point", Q(chiSquare1, 0.95_x), 1.95996398454005424_x * 1.95996398454005424_x, {1e-9_x, 0.0_x}},
    });
}

TEST(GammaReference, UsesTheWilsonHilfertyApproximationAboveShape500) {
    const distrib::GammaDistribution gamma(1000.0_x, 1.0_x);
    EXPECT_LT(gamma.DistributionFunction(900.0_x), 0.01_x);
    EXPECT_GT(gamma.DistributionFunction(1100.0_x), 0.99_x);
    // The median of Gamma(1000) is 999.66669 (shape - 1/3 + 8 / (405 shape)).
    EXPECT_TRUE(Agrees("Gamma(1000): F(median)", 0.5_x, gamma.DistributionFunction(999.666686_x), {1e-5_x, 0.0_x}));
}

TEST(TReference, MatchesClosedFormsAndPublishedCriticalValues) {
    brindle::testing::RecordValidation("closed forms (Cauchy, t with 2 df) and published critical values of Student's t", "per row");
    const auto F = [](Extended nu, Extended x) {
        return [nu, x] { return distrib::TDistribution(nu).DistributionFunction(x); };
    };
    const auto f = [](Extended nu, Extended x) { return [nu, x] { return distrib::TDistribution(nu).Density(x); }; };
    const auto Q = [](Extended nu, Extended p) { return [nu, p] { return distrib::TDistribution(nu).Quantile(p); }; };
    const Tolerance tolerance{1e-12_x, 1e-9_x};
    const Tolerance point{1e-9_x, 0.0_x};
    CheckRows({
        {"Cauchy f(0)", f(1, 0), 1.0_x / kPi, tolerance},
        {"Cauchy F(1)", F(1, 1), 0.75_x, tolerance},
        {"Cauchy F(-7)", F(1, -7), 0.5_x + std::atan(-7.0_x) / kPi, tolerance},
        {"Cauchy F(250)", F(1, 250), 0.5_x + std::atan(250.0_x) / kPi, tolerance},
        {"t(2) F(1.5)", F(2, 1.5_x), 0.5_x + 1.5_x / (2.0_x * sqrt(2.0_x + 2.25_x)), tolerance},
        {"t(2) F(-30)", F(2, -30), 0.5_x - 30.0_x / (2.0_x * sqrt(2.0_x + 900.0_x)), tolerance},
        {"t(2) f(1)", f(2, 1), 1.0_x / pow(3.0_x, 1.5_x), tolerance},
        {"t(10) 97.5% point", Q(10, 0.975_x), 2.22813885198627422_x, point},
        {"t(38) 97.5% point", Q(38, 0.975_x), 2.02439416391196923_x, point},
        {"t(5) 99.5% point", Q(5, 0.995_x), 4.03214298355522718_x, point},
        {"t(3) 95% point", Q(3, 0.95_x), 2.35336343480182290_x, point},
        {"t(30) 90% point", Q(30, 0.9_x), 1.31041502539139571_x, point},
        {"t(1000) 97.5% point", Q(1000, 0.975_x), 1.96233908082640810_x, point},
        {"t(1) 97.5% point (no moments)", Q(1, 0.975_x), std::tan(kPi * 0.475_x), point},
        {"t(10) F(2.228138852)", F(10, 2.22813885198627422_x), 0.975_x, {1e-11_x, 0.0_x}},
        // Above 1000 degrees of freedom the normal function is used.
        {"t(1000.5) F(1.959964)", F(1000.5_x, 1.959964_x), 0.975_x, {1e-6_x, 0.0_x}},
        {"t(5000) F(-3)", F(5000, -3), 0.00134989803163009453_x, {1e-18_x, 1e-9_x}},
    });
    for (const Extended& nu : {0.5_x, 1.0_x, 2.0_x, 10.0_x, 1000.0_x, 1000.5_x}) {
        const distrib::TDistribution t(nu);
        EXPECT_EQ(t.DistributionFunction(0.0_x), 0.5_x) << Format(nu);
        for (const Extended& x : {0.3_x, 1.0_x, 4.0_x, 40.0_x})
            EXPECT_TRUE(Agrees("t(" + Format(nu) + ") F(x) + F(-x) at " + Format(x), 1.0_x,
                               t.DistributionFunction(x) + t.DistributionFunction(-x), {1e-15_x, 0.0_x}));
    }
}

TEST(NonCentralTReference, MatchesPublishedValues) {
    brindle::testing::RecordValidation("published reference values of the noncentral t distribution function and quantiles", "per row");
    const auto F = [](Extended nu, Extended delta, Extended x) {
        return [=] { return distrib::NoncentralTDistribution(nu, delta).DistributionFunction(x); };
    };
    const auto f = [](Extended nu, Extended delta, Extended x) {
        return [=] { return distrib::NoncentralTDistribution(nu, delta).Density(x); };
    };
    const auto Q = [](Extended nu, Extended delta, Extended p) {
        return [=] { return distrib::NoncentralTDistribution(nu, delta).Quantile(p); };
    };
    const Tolerance tenPlaces{1e-10_x, 0.0_x};
    const Tolerance fivePlaces{5e-6_x, 0.0_x};
    CheckRows({
        {"F(1; 10, 1)", F(10, 1, 1), 0.4902400514_x, tenPlaces},
        {"F(-1; 10, 1)", F(10, 1, -1), 0.0268018568_x, tenPlaces},
        {"F(1; 10, -1)", F(10, -1, 1), 0.9731981432_x, tenPlaces},
        {"F(2.5; 5, 3)", F(5, 3, 2.5_x), 0.3076754253_x, tenPlaces},
        {"F(12; 30, 10)", F(30, 10, 12), 0.8494793222_x, tenPlaces},
        {"F(3; 4, 10)", F(4, 10, 3), 0.0000020453_x, tenPlaces},
        {"F(0; 7, 1.5) = Phi(-1.5)", F(7, 1.5_x, 0), 0.0668072013_x, tenPlaces},
        {"F(0; 7, -1.5) = Phi(1.5)", F(7, -1.5_x, 0), 1.0_x - 0.0668072013_x, tenPlaces},
        {"f(0; 7, 1.5)", f(7, 1.5_x, 0), 0.1249884244_x, tenPlaces},
        {"f(1; 10, 1)", f(10, 1, 1), 0.3798405262_x, tenPlaces},
        {"97.5% point, nu 38, delta -11.398795", Q(38, -11.398795_x, 0.975_x), -8.66928_x, fivePlaces},
        {"2.5% point, nu 38, delta -5.880417", Q(38, -5.880417_x, 0.025_x), -8.66928_x, fivePlaces},
    });
}

TEST(NonCentralTReference, HasTheClosedFormMoments) {
    brindle::testing::RecordValidation("the closed-form mean and variance of the noncentral t", "per row");
    // Mean = delta sqrt(nu / 2) Gamma((nu - 1) / 2) / Gamma(nu / 2); Variance = (1 + delta^2) nu / (nu - 2) -
    // Mean^2.
    const distrib::NoncentralTDistribution nu4(4.0_x, 1.0_x), nu3(3.0_x, 1.0_x), nu10(10.0_x, -2.5_x);
    const Extended mean3 = 2.0_x * sqrt(1.5_x / kPi);
    const Extended mean10 = -2.5_x * sqrt(5.0_x) * std::tgamma(4.5_x) / std::tgamma(5.0_x);
    const Tolerance tolerance{0.0_x, 1e-9_x};
    CheckRows({
        {"Mean(4, 1)", [&] { return nu4.Mean(); }, sqrt(kPi / 2.0_x), tolerance},
        {"Variance(4, 1)", [&] { return nu4.Variance(); }, 4.0_x - kPi / 2.0_x, tolerance},
        {"Mean(3, 1)", [&] { return nu3.Mean(); }, mean3, tolerance},
        {"Variance(3, 1)", [&] { return nu3.Variance(); }, 6.0_x - mean3 * mean3, tolerance},
        {"Mean(10, -2.5)", [&] { return nu10.Mean(); }, mean10, tolerance},
        {"Variance(10, -2.5)", [&] { return nu10.Variance(); }, 7.25_x * 10.0_x / 8.0_x - mean10 * mean10, tolerance},
        {"StandardDeviation(4, 1)", [&] { return nu4.StandardDeviation(); }, sqrt(4.0_x - kPi / 2.0_x), tolerance},
    });
    EXPECT_TRUE(Agrees("Mean(3, 1) published", 1.3819766_x, nu3.Mean(), {1e-7_x, 0.0_x}));
    EXPECT_TRUE(Agrees("Variance(3, 1) published", 4.0901407_x, nu3.Variance(), {1e-7_x, 0.0_x}));
}

// Grid of the identities below: small, fractional and large degrees of freedom, noncentralities of both
// signs, arguments in both tails and the centre.
const Extended kGridNu[] = {0.5_x, 1.0_x, 3.0_x, 10.0_x, 38.0_x, 300.0_x};
const Extended kGridDelta[] = {-11.4_x, -1.0_x, 0.3_x, 3.0_x, 10.0_x};

TEST(NonCentralTIdentities, ReflectionOfArgumentAndNoncentrality) {
    for (const Extended& nu : kGridNu)
        for (const Extended& delta : kGridDelta) {
            const distrib::NoncentralTDistribution d(nu, delta), mirrored(nu, -delta);
            for (const Extended& x : {-15.0_x, -2.0_x, -0.5_x, 0.0_x, 0.7_x, 3.0_x, 12.0_x}) {
                const std::string name = "nu " + Format(nu) + ", delta " + Format(delta) + ", x " + Format(x);
                EXPECT_TRUE(Agrees("F(x; nu, delta) + F(-x; nu, -delta), " + name, 1.0_x,
                                   d.DistributionFunction(x) + mirrored.DistributionFunction(-x), {1e-15_x, 0.0_x}));
                EXPECT_TRUE(Agrees("f(x; nu, delta) = f(-x; nu, -delta), " + name, d.Density(x), mirrored.Density(-x),
                                   {1e-18_x, 1e-15_x}));
            }
        }
}

// The density is the derivative of the distribution function: central differences agree to about eight
// places, at arguments from the 1% to the 99% point. The step is 1e-5, relative to |x| beyond 1: the
// heavy tails of small nu reach x of 1e5, where a fixed step would leave a difference of F smaller than
// the series' own truncation (2.5e-12). The density's own truncation allows 3e-10 absolute.
TEST(NonCentralTIdentities, DensityIsTheSlopeOfTheDistributionFunction) {
    for (const Extended& nu : kGridNu)
        for (const Extended& delta : kGridDelta) {
            const distrib::NoncentralTDistribution d(nu, delta);
            for (const Extended& p : {0.01_x, 0.1_x, 0.3_x, 0.5_x, 0.7_x, 0.9_x, 0.99_x}) {
                const Extended x = d.Quantile(p);
                const Extended h = 1e-5_x * std::fmax(1.0_x, fabs(x));
                const Extended slope = (d.DistributionFunction(x + h) - d.DistributionFunction(x - h)) / (2.0_x * h);
                EXPECT_TRUE(Agrees("slope at the " + Format(p) + " point, nu " + Format(nu) + ", delta " +
                                       Format(delta) + ", x " + Format(x),
                                   slope, d.Density(x), {3e-10_x, 1e-8_x}));
            }
        }
}

// Far from delta's centre the density is spread over tens of thousands of series terms, each below the
// absolute size at which the sum used to stop. With nu = 2, V/2 is a standard exponential E, so
// f(x) = E[sqrt(E) phi(x sqrt(E) - delta)] = integral over u > 0 of 2 u^2 exp(-u^2) phi(x u - delta) du,
// which Simpson's rule gives to far better than 1e-9 over the few widths of phi about u = delta / x.
Extended DensityAtTwoDegreesByQuadrature(Extended x, Extended delta) {
    const Extended centre = delta / x, halfWidth = 40.0_x / fabs(x);
    const Extended a = std::fmax(0.0_x, centre - halfWidth), b = centre + halfWidth;
    const int intervals = 20000;
    const Extended h = (b - a) / intervals;
    Extended sum = 0.0_x;
    for (int i = 0; i <= intervals; ++i) {
        const Extended u = a + i * h, z = x * u - delta;
        const Extended g = 2.0_x * u * u * exp(-u * u - z * z / 2.0_x) / sqrt(2.0_x * kPi);
        sum += (i == 0 || i == intervals ? 1.0_x : (i % 2 == 1 ? 4.0_x : 2.0_x)) * g;
    }
    return sum * h / 3.0_x;
}

TEST(NonCentralTReference, DensityFarFromTheCentreMatchesQuadrature) {
    brindle::testing::RecordValidation("numerical quadrature of the noncentral t density", "per row");
    struct Case {
        Extended delta, x;
    };
    // Near the 5% and 95% points of noncentralities the confidence limits reach thousands of standard
    // errors from the line; the first was 29% low, the second 0.5%.
    for (const Case& c : std::vector<Case>{{-32700.078_x, -144383.8_x},
                                           {-7000.0_x, -30000.0_x},
                                           {-700.0_x, -3000.0_x},
                                           {-32633.36_x, -18854.3_x},
                                           {-3.0_x, -5.0_x},
                                           {40.0_x, 60.0_x}}) {
        const distrib::NoncentralTDistribution d(2.0_x, c.delta);
        const Extended expected = DensityAtTwoDegreesByQuadrature(c.x, c.delta);
        EXPECT_TRUE(Agrees("f(" + Format(c.x) + "; 2, " + Format(c.delta) + ")", expected, d.Density(c.x),
                           {1e-18_x, 2e-8_x}));
    }
}

// Far out in a tail the bound on the density is close to it, which is what lets a quantile's halvings
// there go unevaluated; where x and delta differ in sign it is phi(delta); at x = delta, where
// X sqrt(V / nu) - delta can be 0 at the commonest V, there is none.
TEST(NonCentralTReference, DensityBoundIsCloseFarFromTheCentre) {
    struct Case {
        Extended delta, x, largestRatio;
    };
    // The quantile's halvings at nu 2 and delta -32633.36 (its 95% point is near -18854), and points
    // farther from the centre at smaller deltas, where the bound is looser; nearer the bulk (delta -40, x
    // -120) the narrower stretches keep it within 1.3 times the density (a stretch of 40 / |x| gave 2.9).
    for (const Case& c : std::vector<Case>{{-32633.36_x, -10737.13_x, 1.03_x},
                                           {-32633.36_x, -25073.13_x, 1.01_x},
                                           {-32633.36_x, -39000.0_x, 1.01_x},
                                           {-7000.0_x, -2000.0_x, 1.2_x},
                                           {-700.0_x, -4000.0_x, 1.2_x},
                                           {-40.0_x, -120.0_x, 1.3_x},
                                           {40.0_x, 1000.0_x, 5.0_x}}) {
        const distrib::NoncentralTDistribution d(2.0_x, c.delta);
        const Extended f = DensityAtTwoDegreesByQuadrature(c.x, c.delta), bound = d.DensityBound(c.x);
        const std::string at = "(" + Format(c.delta) + ", " + Format(c.x) + ")";
        EXPECT_GE(bound, f) << at;
        EXPECT_LE(bound, c.largestRatio * f) << at;
    }
    const Extended phi = exp(-0.5_x * 30.0_x * 30.0_x) / sqrt(2.0_x * kPi);
    for (const Extended& x : {0.0_x, 1.0_x, 1e6_x}) {
        EXPECT_TRUE(Agrees("bound at " + Format(x) + ", delta -30", phi,
                           distrib::NoncentralTDistribution(2.0_x, -30.0_x).DensityBound(x), {0.0_x, 1e-15_x}));
    }
    for (const Extended& delta : {-32633.36_x, -3.0_x, 0.5_x, 40.0_x}) {
        EXPECT_EQ(distrib::NoncentralTDistribution(2.0_x, delta).DensityBound(delta), INFINITY) << Format(delta);
    }
    EXPECT_EQ(distrib::NoncentralTDistribution(2.0_x, 1.0_x).DensityBound(NAN), INFINITY);
}

// F(Quantile(p)) = p, within 1e-11 plus what the quantile's stopping rule (a step below 5e-12 in x)
// leaves, 5e-12 times the density. Where the answer lies beyond the support (heavy tails at p near 0
// or 1), the quantile stops at the support's end, and F there must still fall short of p.
void ExpectRoundTrip(const std::string& name, const distrib::Distribution& d, Extended p) {
    const Extended x = d.Quantile(p);
    const Extended F = d.DistributionFunction(x);
    if (x == d.SupportLow()) {
        EXPECT_GE(F, p) << name << ": stopped at the lower end of the support";
    } else if (x == d.SupportHigh()) {
        EXPECT_LE(F, p) << name << ": stopped at the upper end of the support";
    } else {
        EXPECT_TRUE(Agrees(name + ", x " + Format(x), p, F, {1e-11_x + 5e-12_x * d.Density(x), 0.0_x}));
    }
}

// Arguments with x^2 / nu above 1e12 are left out: there 1 - y = nu / (nu + x^2), taken from
// y = x^2 / (nu + x^2), keeps too few digits for F to be good to 1e-11 (see the Boost cross-check).
TEST(NonCentralTIdentities, QuantileInvertsTheDistributionFunction) {
    for (const Extended& nu : kGridNu)
        for (const Extended& delta : kGridDelta) {
            const distrib::NoncentralTDistribution d(nu, delta);
            for (const Extended& p : {1e-6_x, 0.001_x, 0.025_x, 0.5_x, 0.975_x, 0.999_x, 1.0_x - 1e-6_x}) {
                const Extended x = d.Quantile(p);
                if (x * x / nu > 1e12_x && fabs(x) < distrib::kUnbounded) continue;
                ExpectRoundTrip("F(Quantile(" + Format(p) + ")), nu " + Format(nu) + ", delta " + Format(delta), d, p);
            }
        }
}

TEST(OtherQuantiles, InvertTheirDistributionFunctions) {
    struct Case {
        std::string name;
        std::shared_ptr<distrib::Distribution> d;
        Extended lowestP;
    };
    const std::vector<Case> cases = {
        {"N(0, 1)", Make<distrib::NormalDistribution>(0, 1), 1e-6_x},
        {"N(-40, 0.01)", Make<distrib::NormalDistribution>(-40, 0.01_x), 1e-6_x},
        // The incomplete gamma series answers 0 for arguments below 5e-12, where P(1/2, x) is still
        // 2.5e-6: the 1e-6 point of Gamma(0.5, 1), 7.9e-13, lies inside that flat stretch.
        {"Gamma(0.5, 1)", Make<distrib::GammaDistribution>(0.5_x, 1), 1e-5_x},
        {"Gamma(2.5, 4)", Make<distrib::GammaDistribution>(2.5_x, 4), 1e-6_x},
        {"Gamma(50, 0.1)", Make<distrib::GammaDistribution>(50, 0.1_x), 1e-6_x},
        {"t(0.5)", Make<distrib::TDistribution>(0.5_x), 1e-6_x},
        {"t(1)", Make<distrib::TDistribution>(1), 1e-6_x},
        {"t(2)", Make<distrib::TDistribution>(2), 1e-6_x},
        {"t(30)", Make<distrib::TDistribution>(30), 1e-6_x},
        {"t(2000)", Make<distrib::TDistribution>(2000), 1e-6_x},
    };
    for (const auto& c : cases)
        for (const Extended& p : {1e-6_x, 1e-5_x, 0.001_x, 0.025_x, 0.3_x, 0.5_x, 0.8_x, 0.975_x, 0.999_x, 1.0_x - 1e-6_x})
            if (p >= c.lowestP) ExpectRoundTrip(c.name + ": F(Quantile(" + Format(p) + "))", *c.d, p);
}

// For very many degrees of freedom the noncentral t approaches the normal distribution N(delta, 1); the
// difference is of the order (x^2 + delta^2) / nu.
TEST(NonCentralTIdentities, ApproachesTheNormalForVeryManyDegreesOfFreedom) {
    brindle::testing::RecordValidation("the normal limit for very many degrees of freedom", "per row");
    const distrib::NormalDistribution standard(0.0_x, 1.0_x);
    for (const Extended& delta : {-2.0_x, 1.0_x, 3.0_x})
        for (const Extended& z : {-2.0_x, 0.0_x, 1.5_x}) {
            const distrib::NoncentralTDistribution d(1e6_x, delta);
            const Extended x = delta + z;
            EXPECT_TRUE(Agrees("nu 1e6, delta " + Format(delta) + ", x " + Format(x), standard.DistributionFunction(z),
                               d.DistributionFunction(x), {1e-5_x, 0.0_x}));
            EXPECT_TRUE(Agrees("density, nu 1e6, delta " + Format(delta) + ", x " + Format(x), standard.Density(z),
                               d.Density(x), {1e-5_x, 0.0_x}));
        }
}

}  // namespace
