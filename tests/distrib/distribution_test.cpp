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
using namespace distrib::literals;
using namespace distrib::functions;
using distrib_test::Agrees;
using distrib_test::Format;
using distrib_test::MessageOf;

std::string ArgumentMessage(int id, const std::string& bound = "") { return distrib::ErrorText(id) + bound; }

// The logistic distribution with location Mu and scale 1, F(x) = 1 / (1 + exp(-(x - Mu))), with an
// optional point mass and switchable moments, recording every call the generic algorithms make.
class LogisticProbe : public distrib::ContinuousDistribution {
public:
    LogisticProbe(Extended mu, bool hasMean, bool hasVariance, Extended pointMass = 0.0_x)
        : hasMean_(hasMean), hasVariance_(hasVariance), pointMass_(pointMass) {
        parameterCount_ = 1;
        DeclareParameter(1, -distrib::kUnbounded, distrib::kUnbounded);
        LogisticProbe::SetParameters(mu, 0.0_x, 0.0_x);
    }

    bool SetParameters(Extended P1, Extended P2, Extended P3) override {
        const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
        mu_ = P1;
        return result;
    }
    Extended Density(Extended X) const override {
        ++densityCalls;
        const Extended e = exp(-(X - mu_));
        return e / ((1.0_x + e) * (1.0_x + e));
    }
    Extended PointProbability(Extended) const override { return pointMass_; }
    Extended DistributionFunction(Extended X) const override {
        cdfArguments.push_back(X);
        return 1.0_x / (1.0_x + exp(-(X - mu_)));
    }
    bool HasMean() const override { return hasMean_; }
    bool HasVariance() const override { return hasVariance_; }
    Extended Mean() const override {
        ++meanCalls;
        return mu_;
    }
    Extended Variance() const override {
        ++varianceCalls;
        return std::numbers::pi_v<Extended> * std::numbers::pi_v<Extended> / 3.0_x;
    }

    Extended ExactQuantile(Extended p) const { return mu_ + log(p / (1.0_x - p)); }

    mutable std::vector<Extended> cdfArguments;
    mutable int densityCalls = 0;
    mutable int meanCalls = 0;
    mutable int varianceCalls = 0;

private:
    Extended mu_ = 0.0_x;
    bool hasMean_, hasVariance_;
    Extended pointMass_;
};

// A distribution that overrides nothing but the constructor: the abstract operations must say so.
class Unfinished : public distrib::Distribution {
public:
    Unfinished() { SetParameters(0.0_x, 0.0_x, 0.0_x); }
};

TEST(GenericQuantile, AnswersTheEndsOfTheSupportWithoutEvaluatingAnything) {
    for (const Extended& p : {0.0_x, 3e-12_x, 1.0_x, 1.0_x - 3e-12_x}) {
        const LogisticProbe probe(5.0_x, true, true);
        const Extended expected = p < 0.5_x ? probe.SupportLow() : probe.SupportHigh();
        EXPECT_EQ(probe.Quantile(p), expected) << Format(p);
        EXPECT_TRUE(probe.cdfArguments.empty()) << Format(p);
        EXPECT_EQ(probe.densityCalls + probe.meanCalls + probe.varianceCalls, 0) << Format(p);
    }
}

TEST(GenericQuantile, RefusesProbabilitiesOutsideZeroToOne) {
    const LogisticProbe probe(0.0_x, true, true);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.Quantile(-0.1_x); }), ArgumentMessage(1302, "0"));
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.Quantile(1.5_x); }), ArgumentMessage(1315, "1"));
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.Quantile(1.0_x + 1e-11_x); }), ArgumentMessage(1315, "1"));
}

// The first bracket lies about the mean (or the support's midpoint 0 without one), two standard
// deviations wide (or 8 without a variance); the first evaluation is at its upper end. Every moment
// configuration converges to the exact quantile.
TEST(GenericQuantile, StartsFromTheMomentsItHasAndConvergesFromThere) {
    const Extended twoSd = 2.0_x * std::numbers::pi_v<Extended> / sqrt(3.0_x);
    struct Row {
        bool hasMean, hasVariance;
        Extended firstArgument;
    };
    const std::vector<Row> rows = {
        {true, true, 5.0_x + twoSd},
        {true, false, 5.0_x + 8.0_x},
        {false, true, 0.0_x + twoSd},
        {false, false, 0.0_x + 8.0_x},
    };
    for (const auto& row : rows) {
        for (const Extended& p : {1e-9_x, 1e-6_x, 0.025_x, 0.5_x, 0.9_x, 1.0_x - 1e-6_x, 1.0_x - 1e-9_x}) {
            const LogisticProbe probe(5.0_x, row.hasMean, row.hasVariance);
            const std::string name = std::string("mean ") + (row.hasMean ? "yes" : "no") + ", variance " +
                                     (row.hasVariance ? "yes" : "no") + ", p " + Format(p);
            EXPECT_TRUE(Agrees(name, probe.ExactQuantile(p), probe.Quantile(p), {1e-10_x, 0.0_x}));
            ASSERT_FALSE(probe.cdfArguments.empty()) << name;
            EXPECT_TRUE(
                Agrees(name + ", first evaluation", row.firstArgument, probe.cdfArguments.front(), {1e-15_x, 0.0_x}));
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
    const auto sign = [](Extended v) { return (v > 0.0_x) - (v < 0.0_x); };
    for (const Extended& p : {1e-6_x, 0.025_x, 0.5_x, 0.95_x, 0.0_x, 1.0_x}) {
        const LogisticProbe probe(5.0_x, true, true);
        const Extended q = probe.Quantile(p);
        const std::size_t quantileEvaluations = probe.cdfArguments.size();
        for (const Extended& x : {q, nextafter(q, -INFINITY), nextafter(q, INFINITY), q - 1e-9_x, q + 1e-9_x,
                                 q - 3.0_x, q + 3.0_x, -1e6_x, 1e6_x}) {
            const std::string name = "p " + Format(p) + ", x " + Format(x);
            probe.cdfArguments.clear();
            EXPECT_EQ(probe.CompareWithQuantile(x, p), sign(x - q)) << name;
            EXPECT_LE(probe.cdfArguments.size(), quantileEvaluations) << name;
            if (p != 0.5_x && p > 0.0_x && p < 1.0_x && fabs(x - q) >= 3.0_x) {  // at 0.5 the start is the answer
                EXPECT_LT(probe.cdfArguments.size(), quantileEvaluations) << name;
            }
        }
        EXPECT_EQ(probe.CompareWithQuantile(NAN, p), 0) << Format(p);
    }
    const distrib::NoncentralTDistribution t(2.0_x, -300.0_x);
    for (const Extended& p : {0.05_x, 0.95_x}) {
        const Extended q = t.Quantile(p);
        for (const Extended& x : {q, nextafter(q, -INFINITY), nextafter(q, INFINITY), q * (1.0_x - 1e-12_x),
                                 q * (1.0_x + 1e-12_x), q - 100.0_x, q + 100.0_x}) {
            EXPECT_EQ(t.CompareWithQuantile(x, p), sign(x - q)) << "p " << Format(p) << ", x " << Format(x);
        }
    }
    const LogisticProbe probe(0.0_x, true, true);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.CompareWithQuantile(0.0_x, -0.1_x); }),
              ArgumentMessage(1302, "0"));
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { probe.CompareWithQuantile(0.0_x, 1.5_x); }),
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
        if (side == 0 || width * twin_.Density(x) > fabs(2.0_x * (twin_.DistributionFunction(x) - p_))) return 0;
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
    const auto sign = [](Extended v) { return (v > 0.0_x) - (v < 0.0_x); };
    int halvings = 0;
    // Far in the tails, so that the first bracket widens several times on either side and the refinement
    // halves it before its Newton steps take over.
    for (const Extended& p : {1e-9_x, 1e-6_x, 0.3_x, 1.0_x - 1e-6_x, 1.0_x - 1e-9_x}) {
        const LogisticProbe probe(5.0_x, true, true);
        const Extended q = probe.Quantile(p);
        for (const Extended& x : {q, nextafter(q, INFINITY), q - 1e-9_x, q + 30.0_x}) {
            const std::string name = "p " + Format(p) + ", x " + Format(x);
            probe.cdfArguments.clear();
            TwinHints evaluating(5.0_x, p, false);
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
            TwinHints knowing(5.0_x, p, true);
            EXPECT_EQ(probe.CompareWithQuantile(x, p, &knowing), sign(x - q)) << name;
            EXPECT_EQ(knowing.evaluated.size(), probe.cdfArguments.size()) << name;
            EXPECT_LT(probe.cdfArguments.size(), unhinted) << name;
            halvings += knowing.halvings;
        }
    }
    EXPECT_GT(halvings, 0);
}

TEST(GenericIntervalProbability, CombinesTheDistributionFunctionWithThePointMassAtA) {
    const auto F = [](Extended x) { return 1.0_x / (1.0_x + exp(-x)); };
    struct Row {
        Extended pointMass, a, b, expected;
    };
    const std::vector<Row> rows = {
        {0.0_x, -1.0_x, 2.0_x, F(2.0_x) - F(-1.0_x)},
        {0.25_x, -1.0_x, 2.0_x, F(2.0_x) - F(-1.0_x) + 0.25_x},
        {0.0_x, 2.0_x, -1.0_x, 0.0_x},  // A above B: the negative difference is limited to 0
        {0.0_x, -1.0_x, 2147483647.0_x, 1.0_x - F(-1.0_x)},
        {0.0_x, -1.0_x, 3e9_x, 1.0_x - F(-1.0_x)},  // B beyond the support is brought back to its end
        {0.1_x, -1.0_x, 3e9_x, 1.0_x - F(-1.0_x) + 0.1_x},
        {0.25_x, -3.0_x, 3e9_x, 1.0_x},              // 1 - F(-3) + 0.25 is above 1: limited to 1
        {0.25_x, -2147483647.0_x, 2.0_x, F(2.0_x)},  // the lower end of the support takes no point mass
        {0.25_x, -3e9_x, 2.0_x, F(2.0_x)},
    };
    for (const auto& row : rows) {
        const LogisticProbe probe(0.0_x, true, true, row.pointMass);
        EXPECT_TRUE(Agrees(
            "IntervalProbability(" + Format(row.a) + ", " + Format(row.b) + "), point mass " + Format(row.pointMass),
            row.expected, probe.IntervalProbability(row.a, row.b), {1e-18_x, 0.0_x}));
    }
}

TEST(GenericStandardDeviation, IsTheRootOfTheVarianceAndRefusesWithoutOne) {
    const LogisticProbe withVariance(0.0_x, true, true);
    EXPECT_TRUE(Agrees("logistic standard deviation", std::numbers::pi_v<Extended> / sqrt(3.0_x),
                       withVariance.StandardDeviation(), {0.0_x, 1e-18_x}));
    const LogisticProbe withoutVariance(0.0_x, true, false);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { withoutVariance.StandardDeviation(); }), ArgumentMessage(1363));
    EXPECT_EQ(withoutVariance.varianceCalls, 0);
}

TEST(GenericRandomVariate, IsTheQuantileOfOneUniformDraw) {
    const LogisticProbe probe(2.0_x, true, true);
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
    EXPECT_EQ(MessageOf<distrib::AbstractOperationError>([&] { unfinished.Quantile(0.5_x); }), "Abstract Error");
    distrib::testing::SetUniformSeeds(1, 1);
    EXPECT_EQ(MessageOf<distrib::AbstractOperationError>([&] { unfinished.RandomVariate(); }), "Abstract Error");
    EXPECT_EQ(unfinished.Density(0.0_x), 0.0_x);
    EXPECT_EQ(unfinished.PointProbability(0.0_x), 0.0_x);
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
        {"normal(0, 0)", Normal(0.0_x, 0.0_x), ArgumentMessage(1305, "0")},
        {"normal(0, -1)", Normal(0.0_x, -1.0_x), ArgumentMessage(1305, "0")},
        {"normal(-2147483647, 1)", Normal(-2147483647.0_x, 1.0_x), ArgumentMessage(1301, "-2147483647")},
        {"normal(2147483647, 1)", Normal(2147483647.0_x, 1.0_x), ArgumentMessage(1303, "2147483647")},
        {"normal(0, 2147483647)", Normal(0.0_x, 2147483647.0_x), ArgumentMessage(1303, "2147483647")},
        {"gamma(0, 1)", Gamma(0.0_x, 1.0_x), ArgumentMessage(1301, "0")},
        {"gamma(1, 0)", Gamma(1.0_x, 0.0_x), ArgumentMessage(1305, "0")},
        {"gamma(0, 0)", Gamma(0.0_x, 0.0_x), ArgumentMessage(1301, "0")},  // parameter 1 is checked first
        {"gamma(2147483647, 1)", Gamma(2147483647.0_x, 1.0_x), ArgumentMessage(1303, "2147483647")},
        {"gamma(1, 3e9)", Gamma(1.0_x, 3e9_x), ArgumentMessage(1303, "2147483647")},
        {"t(0)", T(0.0_x), ArgumentMessage(1301, "0")},
        {"t(-1)", T(-1.0_x), ArgumentMessage(1301, "0")},
        {"t(2147483647)", T(2147483647.0_x), ArgumentMessage(1303, "2147483647")},
        {"noncentral t(0, 1)", NonCentralT(0.0_x, 1.0_x), ArgumentMessage(1301, "0")},
        {"noncentral t(-1, 0)", NonCentralT(-1.0_x, 0.0_x), ArgumentMessage(1301, "0")},
        {"noncentral t(10, 3e9)", NonCentralT(10.0_x, 3e9_x), ArgumentMessage(1303, "2147483647")},
        {"noncentral t(10, -2147483647)", NonCentralT(10.0_x, -2147483647.0_x), ArgumentMessage(1305, "-2147483647")},
    };
    for (const auto& row : rows) EXPECT_EQ(MessageOf<distrib::ArgumentError>(row.make), row.message) << row.name;

    // The full texts, as a user meets them.
    EXPECT_EQ(MessageOf<distrib::ArgumentError>(T(0.0_x)),
              "The first parameter of the distribution must be greater than 0");
    EXPECT_EQ(MessageOf<distrib::ArgumentError>(NonCentralT(10.0_x, 3e9_x)),
              "The parameter of the distribution must be less than 2147483647");
}

TEST(ConcreteClasses, KeepTheirDerivedValuesWhenNewParametersAreRefused) {
    distrib::NormalDistribution normal(1.0_x, 4.0_x);
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { normal.SetParameters(5.0_x, 0.0_x, 0.0_x); }),
              ArgumentMessage(1305, "0"));
    // The refused values were stored, the distribution itself is unchanged.
    EXPECT_EQ(normal.Parameter(1).value, 5.0_x);
    EXPECT_EQ(normal.Parameter(2).value, 0.0_x);
    EXPECT_EQ(normal.Mean(), 1.0_x);
    EXPECT_EQ(normal.Variance(), 4.0_x);
    EXPECT_EQ(normal.DistributionFunction(1.0_x), 0.5_x);

    distrib::NoncentralTDistribution nct(10.0_x, 1.0_x);
    const Extended before = nct.DistributionFunction(1.0_x);
    EXPECT_THROW(nct.SetParameters(10.0_x, 3e9_x, 0.0_x), distrib::ArgumentError);
    EXPECT_EQ(nct.DistributionFunction(1.0_x), before);
    ASSERT_NO_THROW(nct.SetParameters(4.0_x, 1.0_x, 0.0_x));
    EXPECT_TRUE(Agrees("noncentral t(4, 1) mean after a refused change", sqrt(std::numbers::pi_v<Extended> / 2.0_x),
                       nct.Mean(), {1e-9_x, 0.0_x}));
}

TEST(ConcreteClasses, StoreButNeverCheckTheParametersTheyDoNotUse) {
    distrib::NormalDistribution normal(0.0_x, 1.0_x);
    EXPECT_TRUE(normal.SetParameters(0.0_x, 1.0_x, -1e30_x));
    EXPECT_EQ(normal.Parameter(3).value, -1e30_x);
    EXPECT_EQ(normal.ParameterCount(), 2);

    distrib::NoncentralTDistribution nct(10.0_x, 1.0_x);
    EXPECT_TRUE(nct.SetParameters(10.0_x, 1.0_x, 3e9_x));
    EXPECT_EQ(nct.Parameter(3).value, 3e9_x);

    distrib::TDistribution t(10.0_x);
    EXPECT_TRUE(t.SetParameters(10.0_x, -5.0_x, 3e9_x));
    EXPECT_EQ(t.Parameter(2).value, -5.0_x);
    EXPECT_EQ(t.ParameterCount(), 1);
}

TEST(ConcreteClasses, AnswerTheEndsOfTheQuantile) {
    struct Row {
        const char* name;
        Factory make;
    };
    const std::vector<Row> rows = {
        {"normal(0, 1)", Normal(0.0_x, 1.0_x)},
        {"gamma(2, 0.5)", Gamma(2.0_x, 0.5_x)},
        {"t(1)", T(1.0_x)},
        {"t(4)", T(4.0_x)},
        {"noncentral t(10, 1)", NonCentralT(10.0_x, 1.0_x)},
        {"noncentral t(1, -3)", NonCentralT(1.0_x, -3.0_x)},
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->Quantile(0.0_x), d->SupportLow()) << row.name;
        EXPECT_EQ(d->Quantile(3e-12_x), d->SupportLow()) << row.name;
        EXPECT_EQ(d->Quantile(1.0_x), d->SupportHigh()) << row.name;
        EXPECT_EQ(d->Quantile(1.0_x - 3e-12_x), d->SupportHigh()) << row.name;
        EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Quantile(-0.1_x); }), ArgumentMessage(1302, "0"))
            << row.name;
        EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Quantile(1.5_x); }), ArgumentMessage(1315, "1"))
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
        {"normal(3, 4)", Normal(3.0_x, 4.0_x), true, true, 3.0_x, kNoError, 4.0_x, kNoError},
        {"gamma(2, 0.5)", Gamma(2.0_x, 0.5_x), true, true, 4.0_x, kNoError, 8.0_x, kNoError},
        {"gamma(1, 3)", Gamma(1.0_x, 3.0_x), true, true, 1.0_x / 3.0_x, kNoError, 1.0_x / 9.0_x, kNoError},
        {"t(1)", T(1.0_x), false, false, 0.0_x, 1362, 0.0_x, 1363},
        {"t(1.5)", T(1.5_x), true, false, 0.0_x, kNoError, 0.0_x, 1363},
        {"t(2)", T(2.0_x), true, false, 0.0_x, kNoError, 0.0_x, 1363},
        {"t(2.5)", T(2.5_x), true, true, 0.0_x, kNoError, 5.0_x, kNoError},
        {"t(4)", T(4.0_x), true, true, 0.0_x, kNoError, 2.0_x, kNoError},
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->HasMean(), row.hasMean) << row.name;
        EXPECT_EQ(d->HasVariance(), row.hasVariance) << row.name;
        if (row.meanError == kNoError) {
            EXPECT_TRUE(Agrees(std::string(row.name) + " mean", row.mean, d->Mean(), {0.0_x, 1e-18_x}));
        } else {
            EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Mean(); }), ArgumentMessage(row.meanError))
                << row.name;
        }
        if (row.varianceError == kNoError) {
            EXPECT_TRUE(Agrees(std::string(row.name) + " variance", row.variance, d->Variance(), {0.0_x, 1e-18_x}));
            EXPECT_TRUE(Agrees(std::string(row.name) + " standard deviation", sqrt(row.variance),
                               d->StandardDeviation(), {0.0_x, 1e-18_x}));
        } else {
            EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->Variance(); }), ArgumentMessage(row.varianceError))
                << row.name;
            EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { d->StandardDeviation(); }),
                      ArgumentMessage(row.varianceError))
                << row.name;
        }
    }
    // The noncentral t leaves the checks to its callers; the standard deviation makes its own.
    for (const Extended& nu : {0.5_x, 1.0_x, 2.0_x}) {
        const distrib::NoncentralTDistribution nct(nu, 1.0_x);
        EXPECT_EQ(nct.HasMean(), nu > 1.0_x) << Format(nu);
        EXPECT_FALSE(nct.HasVariance()) << Format(nu);
        EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { nct.StandardDeviation(); }), ArgumentMessage(1363))
            << Format(nu);
    }
    EXPECT_TRUE(distrib::NoncentralTDistribution(2.5_x, 1.0_x).HasVariance());
}

TEST(ConcreteClasses, HaveClosedSupportsWithTheGammaExcludingZeroBelowShapeOne) {
    struct Row {
        const char* name;
        Factory make;
        Extended low, high;
        bool lowEndInside;
    };
    const std::vector<Row> rows = {
        {"normal(0, 1)", Normal(0.0_x, 1.0_x), -2147483647.0_x, 2147483647.0_x, true},
        {"t(3)", T(3.0_x), -2147483647.0_x, 2147483647.0_x, true},
        {"noncentral t(3, 2)", NonCentralT(3.0_x, 2.0_x), -2147483647.0_x, 2147483647.0_x, true},
        {"gamma(2, 1)", Gamma(2.0_x, 1.0_x), 0.0_x, 2147483647.0_x, true},
        {"gamma(1, 3)", Gamma(1.0_x, 3.0_x), 0.0_x, 2147483647.0_x, true},
        {"gamma(0.5, 1)", Gamma(0.5_x, 1.0_x), 0.0_x, 2147483647.0_x, false},  // the density is unbounded at 0
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->SupportLow(), row.low) << row.name;
        EXPECT_EQ(d->SupportHigh(), row.high) << row.name;
        EXPECT_EQ(d->InSupport(row.low), row.lowEndInside) << row.name;
        EXPECT_TRUE(d->InSupport(row.high)) << row.name;
        EXPECT_TRUE(d->InSupport(nextafter(row.low, 1.0_x))) << row.name;
        EXPECT_FALSE(d->InSupport(nextafter(row.low, -3e9_x))) << row.name;
        EXPECT_FALSE(d->InSupport(nextafter(row.high, 3e9_x))) << row.name;
    }
}

TEST(ConcreteClasses, AnswerOutsideTheSupportAndAtItsEdgeDirectly) {
    struct Row {
        const char* name;
        Factory make;
        Extended x, density, distributionFunction;
    };
    const std::vector<Row> rows = {
        {"normal(0, 1)", Normal(0.0_x, 1.0_x), -3e9_x, 0.0_x, 0.0_x},
        {"normal(0, 1)", Normal(0.0_x, 1.0_x), 3e9_x, 0.0_x, 1.0_x},
        {"t(5)", T(5.0_x), -3e9_x, 0.0_x, 0.0_x},
        {"t(5)", T(5.0_x), 3e9_x, 0.0_x, 1.0_x},
        {"t(5000)", T(5000.0_x), 3e9_x, 0.0_x, 1.0_x},
        {"noncentral t(5, 0)", NonCentralT(5.0_x, 0.0_x), -3e9_x, 0.0_x, 0.0_x},
        {"noncentral t(5, 0)", NonCentralT(5.0_x, 0.0_x), 3e9_x, 0.0_x, 1.0_x},
        {"noncentral t(5, 2)", NonCentralT(5.0_x, 2.0_x), -3e9_x, 0.0_x, 0.0_x},
        {"noncentral t(5, 2)", NonCentralT(5.0_x, 2.0_x), 3e9_x, 0.0_x, 1.0_x},
        {"noncentral t(5, -2)", NonCentralT(5.0_x, -2.0_x), -3e9_x, 0.0_x, 0.0_x},
        {"noncentral t(5, -2)", NonCentralT(5.0_x, -2.0_x), 3e9_x, 0.0_x, 1.0_x},
        {"gamma(2, 0.5)", Gamma(2.0_x, 0.5_x), -1.0_x, 0.0_x, 0.0_x},
        {"gamma(2, 0.5)", Gamma(2.0_x, 0.5_x), 0.0_x, 0.0_x, 0.0_x},
        {"gamma(2, 0.5)", Gamma(2.0_x, 0.5_x), 3e9_x, 0.0_x, 1.0_x},
        {"gamma(1, 3)", Gamma(1.0_x, 3.0_x), 0.0_x, 3.0_x, 0.0_x},  // the exponential density at 0 is the rate
        {"gamma(0.5, 1)", Gamma(0.5_x, 1.0_x), 0.0_x, 0.0_x, 0.0_x},
    };
    for (const auto& row : rows) {
        const auto d = row.make();
        EXPECT_EQ(d->Density(row.x), row.density) << row.name << " at " << Format(row.x);
        EXPECT_EQ(d->DistributionFunction(row.x), row.distributionFunction) << row.name << " at " << Format(row.x);
    }
}

TEST(NonCentralT, HandsNearlyZeroNoncentralityToTheCentralT) {
    for (const Extended& nu : {0.5_x, 3.0_x, 38.0_x, 2000.0_x}) {
        const distrib::TDistribution central(nu);
        for (const Extended& x : {-3.0_x, -0.5_x, 0.0_x, 1.0_x, 2.5_x}) {
            const std::string at = "nu " + Format(nu) + ", x " + Format(x);
            for (const Extended& delta : {0.0_x, 4e-12_x, -4e-12_x}) {
                const distrib::NoncentralTDistribution nct(nu, delta);
                EXPECT_EQ(nct.DistributionFunction(x), central.DistributionFunction(x))
                    << at << ", delta " << Format(delta);
                EXPECT_EQ(nct.Density(x), central.Density(x)) << at << ", delta " << Format(delta);
            }
            if (nu > 1000.0_x) continue;  // the central t switches to the normal there; the series does not
            for (const Extended& delta : {6e-12_x, -6e-12_x}) {
                const distrib::NoncentralTDistribution nct(nu, delta);
                EXPECT_TRUE(Agrees(at + ", series at delta " + Format(delta), central.DistributionFunction(x),
                                   nct.DistributionFunction(x), {1e-11_x, 0.0_x}));
                EXPECT_TRUE(Agrees(at + ", series density at delta " + Format(delta), central.Density(x),
                                   nct.Density(x), {1e-11_x, 0.0_x}));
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
        {38.0_x, 7.2_x, -3.0_x},
        {38.0_x, 7.2000001_x, -3.0_x},
        {38.0_x, 7.27_x, -3.0_x},
        {38.0_x, 7.29_x, -3.0_x},
        {38.0_x, 7.28_x, -3.0_x},
        {38.0_x, 7.28_x, 3.0_x},
        {38.0_x, -7.28_x, 3.0_x},
        {12.0_x, -7.28_x, 3.0_x},
        {12.0_x, -7.280001_x, 3.0_x},
        {12.0_x, 0.5_x, 3.0_x},
        {12.0_x, 0.5_x, 2.9_x},
        {2.0_x, -900.0_x, -880.0_x},
        {2.0_x, -900.001_x, -880.0_x},
        {2.0_x, -899.999_x, -880.0_x},
        {2.0_x, 1e-3_x, -880.0_x},
        {2.0_x, 3.0_x, -880.0_x},
        {2.0_x, 1.5_x, 2.0_x},
        {8.0_x, 1.5_x, 4.0_x},  // the same y = 2/3 with another nu
        // A run of arguments at one |delta|, as a quantile asks: the second records the weights (with a
        // short upward sweep), later ones read them back and carry on past them, also after a reflection.
        {5.0_x, -300.0_x, 0.01_x},
        {5.0_x, -300.0_x, 0.01_x},
        {5.0_x, -300.0_x, -400.0_x},
        {5.0_x, -300.0_x, 300.0_x},
        {5.0_x, 300.0_x, 280.0_x},
        {5.0_x, -300.0000001_x, -280.0_x},
        {5.0_x, -300.0_x, -280.0_x},
        {7.0_x, -300.0_x, -280.0_x},
        // Recorded at the first evaluation, in the room kept from -300 and then in more room.
        {7.0_x, 200.0_x, 190.0_x, true},
        {7.0_x, 200.0_x, 210.0_x},
        {7.0_x, -400.0_x, -390.0_x, true},
        {7.0_x, -400.0_x, -410.0_x, true},
        {7.0_x, -400.0_x, -405.0_x},
    };
    distrib::NoncentralTDistribution reused(1.0_x, 1.0_x);
    for (const Step& step : steps) {
        const std::string at = "nu " + Format(step.nu) + ", delta " + Format(step.delta) + ", x " + Format(step.x);
        reused.SetParameters(step.nu, step.delta, 0.0_x);
        if (step.expectMany) reused.ExpectManyArguments();
        const distrib::NoncentralTDistribution fresh(step.nu, step.delta);
        EXPECT_EQ(reused.DistributionFunction(step.x), fresh.DistributionFunction(step.x)) << at;
        EXPECT_EQ(reused.Density(step.x), fresh.Density(step.x)) << at;
    }
}

TEST(NonCentralT, PassesNewDegreesOfFreedomToItsCentralT) {
    distrib::NoncentralTDistribution nct(10.0_x, 0.0_x);
    nct.SetParameters(3.0_x, 0.0_x, 0.0_x);
    const distrib::TDistribution t3(3.0_x);
    EXPECT_EQ(nct.DistributionFunction(1.5_x), t3.DistributionFunction(1.5_x));
    EXPECT_EQ(nct.Density(1.5_x), t3.Density(1.5_x));
}

TEST(TDistribution, UpdatesItsGammaGeneratorOnlyBelowOneDegreeOfFreedom) {
    distrib::TDistribution t(10.0_x);
    EXPECT_EQ(t.Gamma().Shape(), 5.0_x);
    t.SetParameters(0.5_x, 0.0_x, 0.0_x);
    EXPECT_EQ(t.Gamma().Shape(), 0.25_x);
    t.SetParameters(4.0_x, 0.0_x, 0.0_x);
    EXPECT_EQ(t.Gamma().Shape(), 0.25_x);  // draws at nu = 4 do not use it
    EXPECT_EQ(t.Variance(), 2.0_x);
}

}  // namespace
