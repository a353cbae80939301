// Cross-check of the normal, t and noncentral t distributions against Boost.Math (Extended) over a
// grid of parameters and arguments. The arguments are Boost's own quantiles at probabilities from 1e-9
// to 1 - 1e-9, so every grid point lies in the bulk or a tail of its distribution, never where the
// values are all 0 or 1. Each test prints, per function, the largest absolute and relative disagreement
// and the largest disagreement in units of its tolerance.
//
// Tolerances follow what each algorithm promises:
// - normal: the incomplete gamma series and continued fraction are relative (5e-12), and LnGamma(1/2)
//   is good to about 4e-12, so the smaller tail min(F, 1 - F) agrees to 1e-10 relative; the lower tail
//   is formed as 1/2 - P/2, which leaves an absolute floor of about 1e-19;
// - t: the incomplete beta function's continued fraction is relative too, but its prefactor carries the
//   LnGamma error (about 1e-10 absolute per call), so again 1e-9 relative on the smaller tail;
// - noncentral t: the series stops on absolute tolerances (2.5e-12 for F, 5e-12 per density term), and
//   every Poisson weight inherits the LnGamma error of the starting weight (about 1e-10 relative of a
//   sum near 1/2), so F and the density are compared with an absolute bound of 2e-10 (3e-10 for the
//   density, whose truncation error grows with the noncentrality) and 1e-9 relative;
// - quantiles converge to 5e-12 in X on our own F, so they inherit F's error divided by the density.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdio>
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

// Probabilities that place the grid's arguments across both tails and the centre.
const Extended kProbabilities[] = {1e-9_x, 1e-6_x,  1e-3_x,  0.025_x,       0.2_x,        0.5_x,
                                   0.8_x,  0.975_x, 0.999_x, 1.0_x - 1e-6_x, 1.0_x - 1e-9_x};
const Extended kDegreesOfFreedom[] = {0.5_x, 1.0_x, 1.5_x, 2.0_x, 3.0_x, 4.7_x, 10.0_x, 38.0_x, 100.0_x, 1000.0_x};
const Extended kNoncentralities[] = {-60.0_x, -20.0_x, -11.4_x, -5.0_x, -1.0_x, 0.3_x,
                                     1.0_x,   3.0_x,   10.0_x,  20.0_x, 40.0_x, 60.0_x};

// Our support ends at +-2147483647; Boost's heavy-tailed quantiles can lie beyond it.
bool InsideOurSupport(Extended x) { return fabs(x) < distrib::kUnbounded; }

// The largest disagreement seen for one function of one class, printed at the end of the test: over all
// points, and over the bulk (probabilities from 0.001 to 0.999) alone.
class Disagreement {
public:
    explicit Disagreement(std::string label) : label_(std::move(label)) {}

    // Checks one point and records its error.
    void Check(const std::string& at, Extended p, Extended reference, Extended computed, Extended allowed) {
        EXPECT_TRUE(Agrees(label_ + ", " + at, reference, computed, Tolerance{allowed, 0.0_x}));
        const std::string detail =
            at + ": expected " + Format(reference) + ", computed " + Format(computed) + ", allowed " + Format(allowed);
        all_.Add(detail, reference, computed, allowed);
        if (p >= 0.001_x && p <= 0.999_x) bulk_.Add(detail, reference, computed, allowed);
    }

    void Skip() { ++skipped_; }

    void Report() const {
        const std::string summary = "all " + all_.Summary() + "; bulk " + bulk_.Summary() + "; " +
                                    std::to_string(skipped_) + " beyond our support skipped";
        std::printf("[ boost    ] %s: %s\n", label_.c_str(), summary.c_str());
        std::printf("[ boost    ]   largest error: %s\n", all_.largestError.c_str());
        std::printf("[ boost    ]   closest to its tolerance: %s\n", all_.closestToTolerance.c_str());
        ::testing::Test::RecordProperty(label_, summary);
    }

private:
    struct Statistics {
        int points = 0;
        Extended maxAbsolute = 0.0_x, maxRelative = 0.0_x, maxRatio = 0.0_x;
        std::string largestError = "none", closestToTolerance = "none";

        void Add(const std::string& detail, Extended reference, Extended computed, Extended allowed) {
            const Extended error = fabs(computed - reference);
            ++points;
            if (!(error <= maxAbsolute)) {
                maxAbsolute = error;
                largestError = detail;
            }
            if (reference != 0.0_x && !(error / fabs(reference) <= maxRelative))
                maxRelative = error / fabs(reference);
            const Extended ratio = error / allowed;
            if (!(ratio <= maxRatio)) {
                maxRatio = ratio;
                closestToTolerance = detail;
            }
        }
        std::string Summary() const {
            char text[160];
            std::snprintf(text, sizeof text,
                          "%d points: max |error| %.3Le, max relative %.3Le, max error/tolerance %.3Lg", points,
                          static_cast<long double>(maxAbsolute), static_cast<long double>(maxRelative),
                          static_cast<long double>(maxRatio));
            return text;
        }
    };

    std::string label_;
    int skipped_ = 0;
    Statistics all_, bulk_;
};

// Allowed error of a distribution function value: relative on the smaller tail, at least absolute.
Extended DistributionTolerance(Extended reference, Extended absolute, Extended relative) {
    return std::max(absolute, relative * std::min(reference, 1.0_x - reference));
}

// Allowed error of a quantile: the error allowed to F at that point divided by the density (F's error
// moves the root by that much), with a floor for the quantile's own stopping rule (5e-12 absolute).
Extended QuantileTolerance(Extended distributionTolerance, Extended density, Extended x) {
    return 1.5_x * distributionTolerance / density + 1e-11_x + 1e-15_x * fabs(x);
}

std::string Point(const std::string& parameters, Extended p, Extended x) {
    return parameters + ", p " + Format(p) + ", x " + Format(x);
}

TEST(BoostCrossCheck, Normal) {
    brindle::testing::RecordValidation("Boost.Math normal distribution: F, density and quantile over a grid of parameters and arguments", "smaller tail 1e-10 relative (absolute floor 1e-19)");
    Disagreement cdf("normal DistributionFunction"), pdf("normal Density"), quantile("normal Quantile");
    struct Parameters {
        Extended mean, variance;
    };
    const std::vector<Parameters> grid = {{0.0_x, 1.0_x}, {3.0_x, 4.0_x}, {-40.0_x, 0.01_x}, {1000.0_x, 2.5e5_x}};
    const Extended kRelative = 1e-10_x, kAbsolute = 1e-18_x;
    for (const auto& [mean, variance] : grid) {
        const distrib::NormalDistribution ours(mean, variance);
        const boost::math::normal_distribution<Extended> boost(mean, sqrt(variance));
        const std::string parameters = "N(" + Format(mean) + ", " + Format(variance) + ")";
        for (const Extended& z :
             {-30.0_x, -12.0_x, -8.0_x, -5.0_x, -3.0_x, -1.5_x, -0.5_x, 0.0_x, 0.3_x, 1.0_x, 2.0_x, 4.0_x, 7.0_x, 10.0_x, 20.0_x}) {
            const Extended x = mean + z * sqrt(variance);
            const std::string at = parameters + ", z " + Format(z);
            const Extended F = boost::math::cdf(boost, x);
            cdf.Check(at, F, F, ours.DistributionFunction(x), DistributionTolerance(F, kAbsolute, kRelative));
            const Extended f = boost::math::pdf(boost, x);
            pdf.Check(at, F, f, ours.Density(x), 1e-13_x * f);
        }
        for (const Extended& p : kProbabilities) {
            const Extended x = boost::math::quantile(boost, p);
            quantile.Check(
                Point(parameters, p, x), p, x, ours.Quantile(p),
                QuantileTolerance(DistributionTolerance(p, kAbsolute, kRelative), boost::math::pdf(boost, x), x));
        }
    }
    cdf.Report();
    pdf.Report();
    quantile.Report();
}

TEST(BoostCrossCheck, StudentT) {
    brindle::testing::RecordValidation("Boost.Math Student's t: F, density and quantile, df from 1 to 1000", "smaller tail 1e-9 relative");
    Disagreement cdf("t DistributionFunction"), pdf("t Density"), quantile("t Quantile");
    const Extended kRelative = 1e-9_x, kAbsolute = 1e-18_x;
    for (const Extended& nu : kDegreesOfFreedom) {
        const distrib::TDistribution ours(nu);
        const boost::math::students_t_distribution<Extended> boost(nu);
        const std::string parameters = "t(" + Format(nu) + ")";
        for (const Extended& p : kProbabilities) {
            const Extended x = boost::math::quantile(boost, p);
            const std::string at = Point(parameters, p, x);
            if (!InsideOurSupport(x)) {
                cdf.Skip();
                pdf.Skip();
                quantile.Skip();
                continue;
            }
            const Extended F = boost::math::cdf(boost, x), f = boost::math::pdf(boost, x);
            cdf.Check(at, p, F, ours.DistributionFunction(x), DistributionTolerance(F, kAbsolute, kRelative));
            pdf.Check(at, p, f, ours.Density(x), 1e-9_x * f);
            quantile.Check(at, p, x, ours.Quantile(p),
                           QuantileTolerance(DistributionTolerance(p, kAbsolute, kRelative), f, x));
        }
    }
    cdf.Report();
    pdf.Report();
    quantile.Report();
}

// Above 1000 degrees of freedom the t's distribution function is the normal one (its density stays the
// exact t density): it matches Boost's normal tightly and Boost's t within the approximation's error,
// phi(x) (x^3 + x) / (4 nu) to first order, at most 0.158 / nu (near x = 1.55).
TEST(BoostCrossCheck, StudentTAboveOneThousandDegreesOfFreedom) {
    brindle::testing::RecordValidation("Boost.Math Student's t above 1000 degrees of freedom", "smaller tail 1e-9 relative");
    Disagreement normalCdf("t above 1000 df, DistributionFunction vs the normal"),
        tCdf("t above 1000 df, DistributionFunction vs the t"), pdf("t above 1000 df, Density");
    const boost::math::normal_distribution<Extended> normal;
    for (const Extended& nu : {1000.5_x, 5000.0_x, 1e6_x}) {
        const distrib::TDistribution ours(nu);
        const boost::math::students_t_distribution<Extended> boost(nu);
        for (const Extended& p : kProbabilities) {
            const Extended x = boost::math::quantile(boost, p);
            const std::string at = Point("t(" + Format(nu) + ")", p, x);
            const Extended Fnormal = boost::math::cdf(normal, x), Ft = boost::math::cdf(boost, x);
            const Extended f = boost::math::pdf(boost, x);
            normalCdf.Check(at, p, Fnormal, ours.DistributionFunction(x),
                            DistributionTolerance(Fnormal, 1e-18_x, 1e-9_x));
            tCdf.Check(at, p, Ft, ours.DistributionFunction(x), 0.16_x / nu);
            pdf.Check(at, p, f, ours.Density(x), 1e-9_x * f);
        }
    }
    normalCdf.Report();
    tCdf.Report();
    pdf.Report();
}

// Boost's noncentral t density (1.74) loses its accuracy where its two series nearly cancel: in the
// lower tail at small positive arguments with a larger noncentrality (nu 100, delta 5, x 0.25 gives
// 2.69e-6 against the true 4.96e-6). Where Boost's density disagrees with the slope of Boost's own
// distribution function, the slope is the better reference, and the point is counted and reported.
Extended BoostSlope(const boost::math::non_central_t_distribution<Extended>& boost, Extended x) {
    const Extended h = 1e-5_x * std::max(1.0_x, fabs(x));
    const Extended F = boost::math::cdf(boost, x);
    if (F < 0.5_x) return (boost::math::cdf(boost, x + h) - boost::math::cdf(boost, x - h)) / (2.0_x * h);
    return (boost::math::cdf(boost::math::complement(boost, x - h)) -
            boost::math::cdf(boost::math::complement(boost, x + h))) /
           (2.0_x * h);
}

// Boost's density at x, or the slope of Boost's F where the two differ by more than 1e-6 of the slope (far
// out in some tails Boost's density is unreliable).
struct BoostDensity {
    Extended value;
    bool reliable;
};
BoostDensity ReferenceDensity(const boost::math::non_central_t_distribution<Extended>& boost, Extended x) {
    const Extended boostPdf = boost::math::pdf(boost, x), slope = BoostSlope(boost, x);
    const bool reliable = fabs(boostPdf - slope) <= 1e-6_x * slope + 1e-15_x;
    return {reliable ? boostPdf : slope, reliable};
}

// One point of the noncentral t grid: x is Boost's p-quantile of nct(nu, delta).
struct GridPoint {
    const distrib::NoncentralTDistribution& ours;
    const boost::math::non_central_t_distribution<Extended>& boost;
    Extended nu, delta, p, x;
    std::string at;
};

template <typename Visit>
void ForEachNoncentralTGridPoint(const Visit& visit) {
    for (const Extended& nu : kDegreesOfFreedom)
        for (const Extended& delta : kNoncentralities) {
            const distrib::NoncentralTDistribution ours(nu, delta);
            const boost::math::non_central_t_distribution<Extended> boost(nu, delta);
            const std::string parameters = "nct(" + Format(nu) + ", " + Format(delta) + ")";
            for (const Extended& p : kProbabilities) {
                const Extended x = boost::math::quantile(boost, p);
                visit(GridPoint{ours, boost, nu, delta, p, x, Point(parameters, p, x)});
            }
        }
}

TEST(BoostCrossCheck, NonCentralT) {
    brindle::testing::RecordValidation("Boost.Math noncentral t: F, density and quantile over df and noncentrality", "2e-10 absolute (density 3e-10) or 1e-9 relative");
    Disagreement cdf("noncentral t DistributionFunction"), pdf("noncentral t Density"),
        quantile("noncentral t Quantile"), extremeQuantile("noncentral t Quantile, answers with x^2 / nu above 1e12"),
        extremeCdf("noncentral t DistributionFunction, arguments with x^2 / nu above 1e12"),
        farTailPdf("noncentral t Density below 1e-8 in the tail on the side of delta"),
        boostPdfUnreliable("noncentral t Density where Boost's density is unreliable (vs the slope of Boost's F)");
    const Extended kRelative = 1e-9_x, kCdfAbsolute = 2e-10_x, kPdfAbsolute = 3e-10_x;
    ForEachNoncentralTGridPoint([&](const GridPoint& point) {
        const auto& [ours, boost, nu, delta, p, x, at] = point;
        if (!InsideOurSupport(x)) {
            cdf.Skip();
            pdf.Skip();
            quantile.Skip();
            return;
        }
        const Extended F = boost::math::cdf(boost, x);
        // With x^2 / nu above 1e12, 1 - y = nu / (nu + x^2) keeps fewer than 7 of its digits when taken
        // from y = x^2 / (nu + x^2), and F's error grows to about 1e-8.
        const bool extremeArgument = x * x / nu > 1e12_x;
        if (extremeArgument)
            extremeCdf.Check(at, p, F, ours.DistributionFunction(x), 1e-8_x);
        else
            cdf.Check(at, p, F, ours.DistributionFunction(x), DistributionTolerance(F, kCdfAbsolute, kRelative));

        // The density's upward sweep stops at the first even term below 5e-12. Far in the tail on the side
        // of delta the terms still grow after that one, and where the density is itself below 1e-8 it can
        // come out too small by up to its own size.
        const auto [f, boostReliable] = ReferenceDensity(boost, x);
        const bool sideOfDelta = delta > 0.0_x ? F > 0.5_x : F < 0.5_x;
        if (!boostReliable)
            boostPdfUnreliable.Check(at, p, f, ours.Density(x), std::max(kPdfAbsolute, 1e-6_x * f));
        else if (sideOfDelta && f < 1e-8_x)
            farTailPdf.Check(at, p, f, ours.Density(x), 1e-8_x);
        else
            pdf.Check(at, p, f, ours.Density(x), std::max(kPdfAbsolute, kRelative * f));

        const Extended allowedF = extremeArgument ? 1e-8_x : DistributionTolerance(p, kCdfAbsolute, kRelative);
        (extremeArgument ? extremeQuantile : quantile)
            .Check(at, p, x, ours.Quantile(p), QuantileTolerance(allowedF, f, x));
    });
    cdf.Report();
    extremeCdf.Report();
    pdf.Report();
    farTailPdf.Report();
    boostPdfUnreliable.Report();
    quantile.Report();
    extremeQuantile.Report();
}

// The bound on the density must hold wherever it is finite: it bounds the density itself, so Boost's
// density, or the slope of Boost's F where that density is unreliable, within 1e-6 of itself and 1e-12
// absolute. Far in the tails Boost's values carry absolute errors up to about 1e-13: it gives 3.9e-20 at
// nu 0.5, delta -20 on the far side of 0, where the density is below phi(20) = 5.5e-88.
TEST(BoostCrossCheck, NonCentralTDensityBoundHolds) {
    brindle::testing::RecordValidation("Boost.Math noncentral t density, against the bound the search relies on", "the bound is never below the density");
    int bounded = 0, points = 0;
    ForEachNoncentralTGridPoint([&](const GridPoint& point) {
        for (const Extended& x : {point.x, -point.x}) {
            if (!InsideOurSupport(x)) continue;
            ++points;
            const Extended bound = point.ours.DensityBound(x);
            if (!isfinite(bound)) continue;
            ++bounded;
            EXPECT_GE(bound, ReferenceDensity(point.boost, x).value * (1.0_x - 1e-6_x) - 1e-12_x)
                << point.at << ", at " << Format(x);
        }
    });
    EXPECT_GT(bounded, points / 4);
}

}  // namespace
