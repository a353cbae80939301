// Behaviour shared by the distribution family: the generic quantile, interval probability, standard
// deviation and random draw of the base classes (tested on a small logistic distribution defined here,
// whose quantile is known in closed form), and the parameter checks, moments, supports and edge answers
// of the four concrete classes.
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
using distrib_test::Agrees;
using distrib_test::Format;
using distrib_test::MessageOf;

std::string ArgumentMessage(int id, const std::string& bound = "") { return distrib::ErrorText(id) + bound; }

// The logistic distribution with location Mu and scale 1, F(x) = 1 / (1 + exp(-(x - Mu))), with an
// optional point mass and switchable moments, recording every call the generic algorithms make.
class LogisticProbe : public distrib::ContinuousDistribution {
public:
    LogisticProbe(Extended mu, bool hasMean, bool hasVariance, Extended pointMass = 0.0L)
        : hasMean_(hasMean), hasVariance_(hasVariance), pointMass_(pointMass) {
        parameterCount_ = 1;
        DeclareParameter(1, -distrib::kUnbounded, distrib::kUnbounded);
        LogisticProbe::SetParameters(mu, 0.0L, 0.0L);
    }

    bool SetParameters(Extended P1, Extended P2, Extended P3) override {
        const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
        mu_ = P1;
        return result;
    }
    Extended Density(Extended X) const override {
        ++densityCalls;
        const Extended e = std::exp(-(X - mu_));
        return e / ((1.0L + e) * (1.0L + e));
    }
    Extended PointProbability(Extended) const override { return pointMass_; }
    Extended DistributionFunction(Extended X) const override {
        cdfArguments.push_back(X);
        return 1.0L / (1.0L + std::exp(-(X - mu_)));
    }
    bool HasMean() const override { return hasMean_; }
    bool HasVariance() const override { return hasVariance_; }
    Extended Mean() const override {
        ++meanCalls;
        return mu_;
    }
    Extended Variance() const override {
        ++varianceCalls;
        return std::numbers::pi_v<Extended> * std::numbers::pi_v<Extended> / 3.0L;
    }

    Extended ExactQuantile(Extended p) const { return mu_ + std::log(p / (1.0L - p)); }

    mutable std::vector<Extended> cdfArguments;
    mutable int densityCalls = 0;
    mutable int meanCalls = 0;
    mutable int varianceCalls = 0;

private:
    Extended mu_ = 0.0L;
    bool hasMean_, hasVariance_;
    Extended pointMass_;
};

// A distribution that overrides nothing but the constructor: the abstract operations must say so.
class Unfinished : public distrib::Distribution {
public:
    Unfinished() { SetParameters(0.0L, 0.0L, 0.0L); }
};

TEST(GenericQuantile, AnswersTheEndsOfTheSupportWithoutEvaluatingAnything) {
    for (const Extended p : {0.0L, 3e-12L, 1.0L, 1.0L - 3e-12L}) {
        const LogisticProbe probe(5.0L, true, true);
        const Extended expected = p < 0.5L ? probe.SupportLow() : probe.SupportHigh();
        EXPECT_EQ(probe.Quantile(p), expected) << Format(p);
        EXPECT_TRUE(probe.cdfArguments.empty()) << Format(p);
        EXPECT_EQ(probe.densityCalls + probe.meanCalls + probe.varianceCalls, 0) << Format(p);
    }
}

TEST(GenericQuantile, RefusesProbabilitiesOutsideZeroToOne) {
    const LogisticProbe probe(0.0L, true, true);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.Quantile(-0.1L); }), ArgumentMessage(1302, "0"));
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.Quantile(1.5L); }), ArgumentMessage(1315, "1"));
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.Quantile(1.0L + 1e-11L); }), ArgumentMessage(1315, "1"));
}

// The first bracket lies about the mean (or the support's midpoint 0 without one), two standard
// deviations wide (or 8 without a variance); the first evaluation is at its upper end. Every moment
// configuration converges to the exact quantile.
TEST(GenericQuantile, StartsFromTheMomentsItHasAndConvergesFromThere) {
    const Extended twoSd = 2.0L * std::numbers::pi_v<Extended> / std::sqrt(3.0L);
    struct Row {
        bool hasMean, hasVariance;
        Extended firstArgument;
    };
    const std::vector<Row> rows = {
        {true, true, 5.0L + twoSd},
        {true, false, 5.0L + 8.0L},
        {false, true, 0.0L + twoSd},
        {false, false, 0.0L + 8.0L},
    };
    for (const auto& row : rows) {
        for (const Extended p : {1e-9L, 1e-6L, 0.025L, 0.5L, 0.9L, 1.0L - 1e-6L, 1.0L - 1e-9L}) {
            const LogisticProbe probe(5.0L, row.hasMean, row.hasVariance);
            const std::string name = std::string("mean ") + (row.hasMean ? "yes" : "no") + ", variance " +
                                     (row.hasVariance ? "yes" : "no") + ", p " + Format(p);
            EXPECT_TRUE(Agrees(name, probe.ExactQuantile(p), probe.Quantile(p), {1e-10L, 0.0L}));
            ASSERT_FALSE(probe.cdfArguments.empty()) << name;
            EXPECT_TRUE(
                Agrees(name + ", first evaluation", row.firstArgument, probe.cdfArguments.front(), {1e-15L, 0.0L}));
            if (!row.hasMean) {
                EXPECT_EQ(probe.meanCalls, 0) << name;
            }
            if (!row.hasVariance) {
                EXPECT_EQ(probe.varianceCalls, 0) << name;
            }
        }
    }
}

// CompareWithQuantile answers the sign of X - Quantile(P) bit for bit, at the quantile itself and one
// bit either side included, and stops its search once the bracket has passed X: a far X costs fewer
// evaluations than the quantile, a near one as many.
TEST(GenericQuantile, ComparesWithTheQuantileStoppingOnceItsBracketHasPassedX) {
    const auto sign = [](Extended v) { return (v > 0.0L) - (v < 0.0L); };
    for (const Extended p : {1e-6L, 0.025L, 0.5L, 0.95L, 0.0L, 1.0L}) {
        const LogisticProbe probe(5.0L, true, true);
        const Extended q = probe.Quantile(p);
        const std::size_t quantileEvaluations = probe.cdfArguments.size();
        for (const Extended x : {q, std::nextafter(q, -INFINITY), std::nextafter(q, INFINITY), q - 1e-9L, q + 1e-9L,
                                 q - 3.0L, q + 3.0L, -1e6L, 1e6L}) {
            const std::string name = "p " + Format(p) + ", x " + Format(x);
            probe.cdfArguments.clear();
            EXPECT_EQ(probe.CompareWithQuantile(x, p), sign(x - q)) << name;
            EXPECT_LE(probe.cdfArguments.size(), quantileEvaluations) << name;
            if (p != 0.5L && p > 0.0L && p < 1.0L && std::fabs(x - q) >= 3.0L) {  // at 0.5 the start is the answer
                EXPECT_LT(probe.cdfArguments.size(), quantileEvaluations) << name;
            }
        }
        EXPECT_EQ(probe.CompareWithQuantile(NAN, p), 0) << Format(p);
    }
    const distrib::NoncentralTDistribution t(2.0L, -300.0L);
    for (const Extended p : {0.05L, 0.95L}) {
        const Extended q = t.Quantile(p);
        for (const Extended x : {q, std::nextafter(q, -INFINITY), std::nextafter(q, INFINITY), q * (1.0L - 1e-12L),
                                 q * (1.0L + 1e-12L), q - 100.0L, q + 100.0L}) {
            EXPECT_EQ(t.CompareWithQuantile(x, p), sign(x - q)) << "p " << Format(p) << ", x " << Format(x);
        }
    }
    const LogisticProbe probe(0.0L, true, true);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.CompareWithQuantile(0.0L, -0.1L); }),
              ArgumentMessage(1302, "0"));
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.CompareWithQuantile(0.0L, 1.5L); }),
              ArgumentMessage(1315, "1"));
}

// Hints that know F(x) - P and the density from a twin of the distribution, and so the sign at every point
// and every pass that halves its bracket (unless told they know nothing), and record what the search
// evaluated.
class TwinHints : public distrib::QuantileHints {
public:
    TwinHints(Extended mu, Extended p, bool know) : twin_(mu, true, true), p_(p), know_(know) {}
    int KnownSide(Extended x) const override {
        if (!know_) return 0;
        const Extended F = twin_.DistributionFunction(x);
        return (F > p_) - (F < p_);
    }
    int HalvingSide(Extended x, Extended lo, Extended hi) const override {
        const int side = KnownSide(x);
        const Extended width = side > 0 ? x - lo : hi - x;
        if (side == 0 || width * twin_.Density(x) > std::fabs(2.0L * (twin_.DistributionFunction(x) - p_))) return 0;
        ++halvings;
        return side;
    }
    void Evaluated(Extended x, Extended F) override { evaluated.emplace_back(x, F); }
    std::vector<std::pair<Extended, Extended>> evaluated;
    mutable int halvings = 0;

private:
    LogisticProbe twin_;
    Extended p_;
    bool know_;
};

TEST(GenericQuantile, TakesTheSignsOfTheWideningAndTheHalvingsFromHints) {
    const auto sign = [](Extended v) { return (v > 0.0L) - (v < 0.0L); };
    int halvings = 0;
    // Far in the tails, so that the first bracket widens several times on either side and the refinement
    // halves it before its Newton steps take over.
    for (const Extended p : {1e-9L, 1e-6L, 0.3L, 1.0L - 1e-6L, 1.0L - 1e-9L}) {
        const LogisticProbe probe(5.0L, true, true);
        const Extended q = probe.Quantile(p);
        for (const Extended x : {q, std::nextafter(q, INFINITY), q - 1e-9L, q + 30.0L}) {
            const std::string name = "p " + Format(p) + ", x " + Format(x);
            probe.cdfArguments.clear();
            TwinHints evaluating(5.0L, p, false);
            EXPECT_EQ(probe.CompareWithQuantile(x, p, &evaluating), sign(x - q)) << name;
            const std::size_t unhinted = probe.cdfArguments.size();
            // Every evaluation is reported, with its value.
            EXPECT_EQ(evaluating.evaluated.size(), unhinted) << name;
            for (const auto& [at, F] : evaluating.evaluated) {
                EXPECT_EQ(F, probe.DistributionFunction(at)) << name;
            }

            // Knowing, the search ends on the same side of the quantile (to the bit, at q and one step
            // above it) and evaluates F only at the passes that take a Newton step.
            probe.cdfArguments.clear();
            TwinHints knowing(5.0L, p, true);
            EXPECT_EQ(probe.CompareWithQuantile(x, p, &knowing), sign(x - q)) << name;
            EXPECT_EQ(knowing.evaluated.size(), probe.cdfArguments.size()) << name;
            EXPECT_LT(probe.cdfArguments.size(), unhinted) << name;
            halvings += knowing.halvings;
        }
    }
    EXPECT_GT(halvings, 0);
}

TEST(GenericIntervalProbability, CombinesTheDistributionFunctionWithThePointMassAtA) {
    const auto F = [](Extended x) { return 1.0L / (1.0L + std::exp(-x)); };
    struct Row {
        Extended pointMass, a, b, expected;
    };
    const std::vector<Row> rows = {
        {0.0L, -1.0L, 2.0L, F(2.0L) - F(-1.0L)},
        {0.25L, -1.0L, 2.0L, F(2.0L) - F(-1.0L) + 0.25L},
        {0.0L, 2.0L, -1.0L, 0.0L},  // A above B: the negative difference is limited to 0
        {0.0L, -1.0L, 2147483647.0L, 1.0L - F(-1.0L)},
        {0.0L, -1.0L, 3e9L, 1.0L - F(-1.0L)},  // B beyond the support is brought back to its end
        {0.1L, -1.0L, 3e9L, 1.0L - F(-1.0L) + 0.1L},
        {0.25L, -3.0L, 3e9L, 1.0L},              // 1 - F(-3) + 0.25 is above 1: limited to 1
        {0.25L, -2147483647.0L, 2.0L, F(2.0L)},  // the lower end of the support takes no point mass
        {0.25L, -3e9L, 2.0L, F(2.0L)},
    };
    for (const auto& row : rows) {
        const LogisticProbe probe(0.0L, true, true, row.pointMass);
        EXPECT_TRUE(Agrees(
            "IntervalProbability(" + Format(row.a) + ", " + Format(row.b) + "), point mass " + Format(row.pointMass),
            row.expected, probe.IntervalProbability(row.a, row.b), {1e-18L, 0.0L}));
    }
}

TEST(GenericStandardDeviation, IsTheRootOfTheVarianceAndRefusesWithoutOne) {
    const LogisticProbe withVariance(0.0L, true, true);
    EXPECT_TRUE(Agrees("logistic standard deviation", std::numbers::pi_v<Extended> / std::sqrt(3.0L),
                       withVariance.StandardDeviation(), {0.0L, 1e-18L}));
    const LogisticProbe withoutVariance(0.0L, true, false);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { withoutVariance.StandardDeviation(); }), ArgumentMessage(1363));
    EXPECT_EQ(withoutVariance.varianceCalls, 0);
}

TEST(GenericRandomVariate, IsTheQuantileOfOneUniformDraw) {
    const LogisticProbe probe(2.0L, true, true);
    for (const auto& seeds : {std::pair{12345, 67890}, std::pair{1, 1}, std::pair{2147483562, 2147483398}}) {
        distrib::testing::SetUniformSeeds(seeds.first, seeds.second);
        const Extended u = distrib::UniformRandom();
        distrib::testing::SetUniformSeeds(seeds.first, seeds.second);
        EXPECT_EQ(probe.RandomVariate(), probe.Quantile(u)) << seeds.first << ", " << seeds.second;
    }
}

TEST(AbstractOperations, RaiseTheAbstractCallError) {
    const Unfinished unfinished;
    EXPECT_EQ(MessageOf<distrib::AbstractOperationError>([&] { unfinished.Mean(); }), "Abstract Error");
    EXPECT_EQ(MessageOf<distrib::AbstractOperationError>([&] { unfinished.Variance(); }), "Abstract Error");
    EXPECT_EQ(MessageOf<distrib::AbstractOperationError>([&] { unfinished.StandardDeviation(); }), "Abstract Error");
    EXPECT_EQ(MessageOf<distrib::AbstractOperationError>([&] { unfinished.Quantile(0.5L); }), "Abstract Error");
    distrib::testing::SetUniformSeeds(1, 1);
    EXPECT_EQ(MessageOf<distrib::AbstractOperationError>([&] { unfinished.RandomVariate(); }), "Abstract Error");
    EXPECT_EQ(unfinished.Density(0.0L), 0.0L);
    EXPECT_EQ(unfinished.PointProbability(0.0L), 0.0L);
}

// Factories for the concrete classes, so that one table can name any of them.
using Factory = std::function<std::unique_ptr<distrib::Distribution>()>;

Factory Normal(Extended mean, Extended variance) {
    return [=] { return std::make_unique<distrib::NormalDistribution>(mean, variance); };
}
Factory Gamma(Extended shape, Extended rate) {
    return [=] { return std::make_unique<distrib::GammaDistribution>(shape, rate); };
}
Factory T(Extended nu) {
    return [=] { return std::make_unique<distrib::TDistribution>(nu); };
}
Factory NonCentralT(Extended nu, Extended delta) {
    return [=] { return std::make_unique<distrib::NoncentralTDistribution>(nu, delta); };
}

TEST(ConcreteClasses, RefuseParametersOutsideTheirRangesNamingTheBound) {
    struct Row {
        const char* name;
        Factory make;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"normal(0, 0)", Normal(0.0L, 0.0L), ArgumentMessage(1305, "0")},
        {"normal(0, -1)", Normal(0.0L, -1.0L), ArgumentMessage(1305, "0")},
        {"normal(-2147483647, 1)", Normal(-2147483647.0L, 1.0L), ArgumentMessage(1301, "-2147483647")},
        {"normal(2147483647, 1)", Normal(2147483647.0L, 1.0L), ArgumentMessage(1303, "2147483647")},
        {"normal(0, 2147483647)", Normal(0.0L, 2147483647.0L), ArgumentMessage(1303, "2147483647")},
        {"gamma(0, 1)", Gamma(0.0L, 1.0L), ArgumentMessage(1301, "0")},
        {"gamma(1, 0)", Gamma(1.0L, 0.0L), ArgumentMessage(1305, "0")},
        {"gamma(0, 0)", Gamma(0.0L, 0.0L), ArgumentMessage(1301, "0")},  // parameter 1 is checked first
        {"gamma(2147483647, 1)", Gamma(2147483647.0L, 1.0L), ArgumentMessage(1303, "2147483647")},
        {"gamma(1, 3e9)", Gamma(1.0L, 3e9L), ArgumentMessage(1303, "2147483647")},
        {"t(0)", T(0.0L), ArgumentMessage(1301, "0")},
        {"t(-1)", T(-1.0L), ArgumentMessage(1301, "0")},
        {"t(2147483647)", T(2147483647.0L), ArgumentMessage(1303, "2147483647")},
        {"noncentral t(0, 1)", NonCentralT(0.0L, 1.0L), ArgumentMessage(1301, "0")},
        {"noncentral t(-1, 0)", NonCentralT(-1.0L, 0.0L), ArgumentMessage(1301, "0")},
        {"noncentral t(10, 3e9)", NonCentralT(10.0L, 3e9L), ArgumentMessage(1303, "2147483647")},
        {"noncentral t(10, -2147483647)", NonCentralT(10.0L, -2147483647.0L), ArgumentMessage(1305, "-2147483647")},
    };
    for (const auto& row : rows) EXPECT_EQ(MessageOf<distrib::ArgumentError>(row.make), row.message) << row.name;

    // The full texts, as a user meets them.
    EXPECT_EQ(MessageOf<distrib::ArgumentError>(T(0.0L)),
              "The first parameter of the distribution must be greater than 0");
    EXPECT_EQ(MessageOf<distrib::ArgumentError>(NonCentralT(10.0L, 3e9L)),
              "The parameter of the distribution must be less than 2147483647");
}

TEST(ConcreteClasses, KeepTheirDerivedValuesWhenNewParametersAreRefused) {
    distrib::NormalDistribution normal(1.0L, 4.0L);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { normal.SetParameters(5.0L, 0.0L, 0.0L); }),
              ArgumentMessage(1305, "0"));
    // The refused values were stored, the distribution itself is unchanged.
    EXPECT_EQ(normal.Parameter(1).value, 5.0L);
    EXPECT_EQ(normal.Parameter(2).value, 0.0L);
    EXPECT_EQ(normal.Mean(), 1.0L);
    EXPECT_EQ(normal.Variance(), 4.0L);
    EXPECT_EQ(normal.DistributionFunction(1.0L), 0.5L);

    distrib::NoncentralTDistribution nct(10.0L, 1.0L);
    const Extended before = nct.DistributionFunction(1.0L);
    EXPECT_THROW(nct.SetParameters(10.0L, 3e9L, 0.0L), distrib::ArgumentError);
    EXPECT_EQ(nct.DistributionFunction(1.0L), before);
    ASSERT_NO_THROW(nct.SetParameters(4.0L, 1.0L, 0.0L));
    EXPECT_TRUE(Agrees("noncentral t(4, 1) mean after a refused change", std::sqrt(std::numbers::pi_v<Extended> / 2.0L),
                       nct.Mean(), {1e-9L, 0.0L}));
}

TEST(ConcreteClasses, StoreButNeverCheckTheParametersTheyDoNotUse) {
    distrib::NormalDistribution normal(0.0L, 1.0L);
    EXPECT_TRUE(normal.SetParameters(0.0L, 1.0L, -1e30L));
    EXPECT_EQ(normal.Parameter(3).value, -1e30L);
    EXPECT_EQ(normal.ParameterCount(), 2);

    distrib::NoncentralTDistribution nct(10.0L, 1.0L);
    EXPECT_TRUE(nct.SetParameters(10.0L, 1.0L, 3e9L));
    EXPECT_EQ(nct.Parameter(3).value, 3e9L);

    distrib::TDistribution t(10.0L);
    EXPECT_TRUE(t.SetParameters(10.0L, -5.0L, 3e9L));
    EXPECT_EQ(t.Parameter(2).value, -5.0L);
    EXPECT_EQ(t.ParameterCount(), 1);
}

TEST(ConcreteClasses, AnswerTheEndsOfTheQuantile) {
    struct Row {
        const char* name;
        Factory make;
    };
    const std::vector<Row> rows = {
        {"normal(0, 1)", Normal(0.0L, 1.0L)},
        {"gamma(2, 0.5)", Gamma(2.0L, 0.5L)},
        {"t(1)", T(1.0L)},
        {"t(4)", T(4.0L)},
        {"noncentral t(10, 1)", NonCentralT(10.0L, 1.0L)},
        {"noncentral t(1, -3)", NonCentralT(1.0L, -3.0L)},
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->Quantile(0.0L), d->SupportLow()) << row.name;
        EXPECT_EQ(d->Quantile(3e-12L), d->SupportLow()) << row.name;
        EXPECT_EQ(d->Quantile(1.0L), d->SupportHigh()) << row.name;
        EXPECT_EQ(d->Quantile(1.0L - 3e-12L), d->SupportHigh()) << row.name;
        EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Quantile(-0.1L); }), ArgumentMessage(1302, "0"))
            << row.name;
        EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Quantile(1.5L); }), ArgumentMessage(1315, "1"))
            << row.name;
    }
}

TEST(ConcreteClasses, HaveTheirMomentsOnlyWhereTheyExist) {
    constexpr int kNoError = 0;
    struct Row {
        const char* name;
        Factory make;
        bool hasMean, hasVariance;
        Extended mean;
        int meanError;
        Extended variance;
        int varianceError;  // also the error of the standard deviation
    };
    const std::vector<Row> rows = {
        {"normal(3, 4)", Normal(3.0L, 4.0L), true, true, 3.0L, kNoError, 4.0L, kNoError},
        {"gamma(2, 0.5)", Gamma(2.0L, 0.5L), true, true, 4.0L, kNoError, 8.0L, kNoError},
        {"gamma(1, 3)", Gamma(1.0L, 3.0L), true, true, 1.0L / 3.0L, kNoError, 1.0L / 9.0L, kNoError},
        {"t(1)", T(1.0L), false, false, 0.0L, 1362, 0.0L, 1363},
        {"t(1.5)", T(1.5L), true, false, 0.0L, kNoError, 0.0L, 1363},
        {"t(2)", T(2.0L), true, false, 0.0L, kNoError, 0.0L, 1363},
        {"t(2.5)", T(2.5L), true, true, 0.0L, kNoError, 5.0L, kNoError},
        {"t(4)", T(4.0L), true, true, 0.0L, kNoError, 2.0L, kNoError},
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->HasMean(), row.hasMean) << row.name;
        EXPECT_EQ(d->HasVariance(), row.hasVariance) << row.name;
        if (row.meanError == kNoError) {
            EXPECT_TRUE(Agrees(std::string(row.name) + " mean", row.mean, d->Mean(), {0.0L, 1e-18L}));
        } else {
            EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Mean(); }), ArgumentMessage(row.meanError))
                << row.name;
        }
        if (row.varianceError == kNoError) {
            EXPECT_TRUE(Agrees(std::string(row.name) + " variance", row.variance, d->Variance(), {0.0L, 1e-18L}));
            EXPECT_TRUE(Agrees(std::string(row.name) + " standard deviation", std::sqrt(row.variance),
                               d->StandardDeviation(), {0.0L, 1e-18L}));
        } else {
            EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Variance(); }), ArgumentMessage(row.varianceError))
                << row.name;
            EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->StandardDeviation(); }),
                      ArgumentMessage(row.varianceError))
                << row.name;
        }
    }
    // The noncentral t leaves the checks to its callers; the standard deviation makes its own.
    for (const Extended nu : {0.5L, 1.0L, 2.0L}) {
        const distrib::NoncentralTDistribution nct(nu, 1.0L);
        EXPECT_EQ(nct.HasMean(), nu > 1.0L) << Format(nu);
        EXPECT_FALSE(nct.HasVariance()) << Format(nu);
        EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { nct.StandardDeviation(); }), ArgumentMessage(1363))
            << Format(nu);
    }
    EXPECT_TRUE(distrib::NoncentralTDistribution(2.5L, 1.0L).HasVariance());
}

TEST(ConcreteClasses, HaveClosedSupportsWithTheGammaExcludingZeroBelowShapeOne) {
    struct Row {
        const char* name;
        Factory make;
        Extended low, high;
        bool lowEndInside;
    };
    const std::vector<Row> rows = {
        {"normal(0, 1)", Normal(0.0L, 1.0L), -2147483647.0L, 2147483647.0L, true},
        {"t(3)", T(3.0L), -2147483647.0L, 2147483647.0L, true},
        {"noncentral t(3, 2)", NonCentralT(3.0L, 2.0L), -2147483647.0L, 2147483647.0L, true},
        {"gamma(2, 1)", Gamma(2.0L, 1.0L), 0.0L, 2147483647.0L, true},
        {"gamma(1, 3)", Gamma(1.0L, 3.0L), 0.0L, 2147483647.0L, true},
        {"gamma(0.5, 1)", Gamma(0.5L, 1.0L), 0.0L, 2147483647.0L, false},  // the density is unbounded at 0
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->SupportLow(), row.low) << row.name;
        EXPECT_EQ(d->SupportHigh(), row.high) << row.name;
        EXPECT_EQ(d->InSupport(row.low), row.lowEndInside) << row.name;
        EXPECT_TRUE(d->InSupport(row.high)) << row.name;
        EXPECT_TRUE(d->InSupport(std::nextafter(row.low, 1.0L))) << row.name;
        EXPECT_FALSE(d->InSupport(std::nextafter(row.low, -3e9L))) << row.name;
        EXPECT_FALSE(d->InSupport(std::nextafter(row.high, 3e9L))) << row.name;
    }
}

TEST(ConcreteClasses, AnswerOutsideTheSupportAndAtItsEdgeDirectly) {
    struct Row {
        const char* name;
        Factory make;
        Extended x, density, distributionFunction;
    };
    const std::vector<Row> rows = {
        {"normal(0, 1)", Normal(0.0L, 1.0L), -3e9L, 0.0L, 0.0L},
        {"normal(0, 1)", Normal(0.0L, 1.0L), 3e9L, 0.0L, 1.0L},
        {"t(5)", T(5.0L), -3e9L, 0.0L, 0.0L},
        {"t(5)", T(5.0L), 3e9L, 0.0L, 1.0L},
        {"t(5000)", T(5000.0L), 3e9L, 0.0L, 1.0L},
        {"noncentral t(5, 0)", NonCentralT(5.0L, 0.0L), -3e9L, 0.0L, 0.0L},
        {"noncentral t(5, 0)", NonCentralT(5.0L, 0.0L), 3e9L, 0.0L, 1.0L},
        {"noncentral t(5, 2)", NonCentralT(5.0L, 2.0L), -3e9L, 0.0L, 0.0L},
        {"noncentral t(5, 2)", NonCentralT(5.0L, 2.0L), 3e9L, 0.0L, 1.0L},
        {"noncentral t(5, -2)", NonCentralT(5.0L, -2.0L), -3e9L, 0.0L, 0.0L},
        {"noncentral t(5, -2)", NonCentralT(5.0L, -2.0L), 3e9L, 0.0L, 1.0L},
        {"gamma(2, 0.5)", Gamma(2.0L, 0.5L), -1.0L, 0.0L, 0.0L},
        {"gamma(2, 0.5)", Gamma(2.0L, 0.5L), 0.0L, 0.0L, 0.0L},
        {"gamma(2, 0.5)", Gamma(2.0L, 0.5L), 3e9L, 0.0L, 1.0L},
        {"gamma(1, 3)", Gamma(1.0L, 3.0L), 0.0L, 3.0L, 0.0L},  // the exponential density at 0 is the rate
        {"gamma(0.5, 1)", Gamma(0.5L, 1.0L), 0.0L, 0.0L, 0.0L},
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->Density(row.x), row.density) << row.name << " at " << Format(row.x);
        EXPECT_EQ(d->DistributionFunction(row.x), row.distributionFunction) << row.name << " at " << Format(row.x);
    }
}

TEST(NonCentralT, HandsNearlyZeroNoncentralityToTheCentralT) {
    for (const Extended nu : {0.5L, 3.0L, 38.0L, 2000.0L}) {
        const distrib::TDistribution central(nu);
        for (const Extended x : {-3.0L, -0.5L, 0.0L, 1.0L, 2.5L}) {
            const std::string at = "nu " + Format(nu) + ", x " + Format(x);
            for (const Extended delta : {0.0L, 4e-12L, -4e-12L}) {
                const distrib::NoncentralTDistribution nct(nu, delta);
                EXPECT_EQ(nct.DistributionFunction(x), central.DistributionFunction(x))
                    << at << ", delta " << Format(delta);
                EXPECT_EQ(nct.Density(x), central.Density(x)) << at << ", delta " << Format(delta);
            }
            if (nu > 1000.0L) continue;  // the central t switches to the normal there; the series does not
            for (const Extended delta : {6e-12L, -6e-12L}) {
                const distrib::NoncentralTDistribution nct(nu, delta);
                EXPECT_TRUE(Agrees(at + ", series at delta " + Format(delta), central.DistributionFunction(x),
                                   nct.DistributionFunction(x), {1e-11L, 0.0L}));
                EXPECT_TRUE(Agrees(at + ", series density at delta " + Format(delta), central.Density(x),
                                   nct.Density(x), {1e-11L, 0.0L}));
            }
        }
    }
}

// One object answering a run of noncentralities at one argument, as the limits' search asks it, keeps the
// start of the series that depends only on the argument, nu and the starting index. Every answer must be
// the one a fresh object gives: through a step of the starting index (lambda 26.5 at delta 7.28), a
// change of nu (also to one that gives the same y), the argument's reflection (x and -x share y), and a
// negative delta.
TEST(NonCentralT, AnswersARunOfNoncentralitiesAsFreshObjectsDo) {
    struct Step {
        Extended nu, delta, x;
        bool expectMany = false;  // ExpectManyArguments before: the first evaluation records
    };
    const Step steps[] = {
        {38.0L, 7.2L, -3.0L},
        {38.0L, 7.2000001L, -3.0L},
        {38.0L, 7.27L, -3.0L},
        {38.0L, 7.29L, -3.0L},
        {38.0L, 7.28L, -3.0L},
        {38.0L, 7.28L, 3.0L},
        {38.0L, -7.28L, 3.0L},
        {12.0L, -7.28L, 3.0L},
        {12.0L, -7.280001L, 3.0L},
        {12.0L, 0.5L, 3.0L},
        {12.0L, 0.5L, 2.9L},
        {2.0L, -900.0L, -880.0L},
        {2.0L, -900.001L, -880.0L},
        {2.0L, -899.999L, -880.0L},
        {2.0L, 1e-3L, -880.0L},
        {2.0L, 3.0L, -880.0L},
        {2.0L, 1.5L, 2.0L},
        {8.0L, 1.5L, 4.0L},  // the same y = 2/3 with another nu
        // A run of arguments at one |delta|, as a quantile asks: the second records the weights (with a
        // short upward sweep), later ones read them back and carry on past them, also after a reflection.
        {5.0L, -300.0L, 0.01L},
        {5.0L, -300.0L, 0.01L},
        {5.0L, -300.0L, -400.0L},
        {5.0L, -300.0L, 300.0L},
        {5.0L, 300.0L, 280.0L},
        {5.0L, -300.0000001L, -280.0L},
        {5.0L, -300.0L, -280.0L},
        {7.0L, -300.0L, -280.0L},
        // Recorded at the first evaluation, in the room kept from -300 and then in more room.
        {7.0L, 200.0L, 190.0L, true},
        {7.0L, 200.0L, 210.0L},
        {7.0L, -400.0L, -390.0L, true},
        {7.0L, -400.0L, -410.0L, true},
        {7.0L, -400.0L, -405.0L},
    };
    distrib::NoncentralTDistribution reused(1.0L, 1.0L);
    for (const Step& step : steps) {
        const std::string at = "nu " + Format(step.nu) + ", delta " + Format(step.delta) + ", x " + Format(step.x);
        reused.SetParameters(step.nu, step.delta, 0.0L);
        if (step.expectMany) reused.ExpectManyArguments();
        const distrib::NoncentralTDistribution fresh(step.nu, step.delta);
        EXPECT_EQ(reused.DistributionFunction(step.x), fresh.DistributionFunction(step.x)) << at;
        EXPECT_EQ(reused.Density(step.x), fresh.Density(step.x)) << at;
    }
}

TEST(NonCentralT, PassesNewDegreesOfFreedomToItsCentralT) {
    distrib::NoncentralTDistribution nct(10.0L, 0.0L);
    nct.SetParameters(3.0L, 0.0L, 0.0L);
    const distrib::TDistribution t3(3.0L);
    EXPECT_EQ(nct.DistributionFunction(1.5L), t3.DistributionFunction(1.5L));
    EXPECT_EQ(nct.Density(1.5L), t3.Density(1.5L));
}

TEST(TDistribution, UpdatesItsGammaGeneratorOnlyBelowOneDegreeOfFreedom) {
    distrib::TDistribution t(10.0L);
    EXPECT_EQ(t.Gamma().Shape(), 5.0L);
    t.SetParameters(0.5L, 0.0L, 0.0L);
    EXPECT_EQ(t.Gamma().Shape(), 0.25L);
    t.SetParameters(4.0L, 0.0L, 0.0L);
    EXPECT_EQ(t.Gamma().Shape(), 0.25L);  // draws at nu = 4 do not use it
    EXPECT_EQ(t.Variance(), 2.0L);
}

}  // namespace
