#include "distrib/distribution.h"

#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
const Extended kExpansionFactor = 8.0_x;      // geometric widening of the bracket about the centre
// The refinement keeps X inside a shrinking bracket, halving it whenever a Newton step would not stay
// well inside; from any bracket within the support, 64-bit mantissas exhaust it in well under 200
// halvings. The cap only guards against a distribution function too noisy to settle.
constexpr int kRefinementPassCap = 1000;
}  // namespace

void Distribution::DeclareParameter(int i, Extended lowerBound, Extended upperBound, bool isInteger) {
    auto& parameter = parameters_[i - 1];
    parameter.lowerBound = lowerBound;
    parameter.upperBound = upperBound;
    parameter.isInteger = isInteger;
}

bool Distribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    parameters_[0].value = P1;
    parameters_[1].value = P2;
    parameters_[2].value = P3;
    for (int i = 1; i <= parameterCount_; ++i) ValidateParameter(i);
    supportLow_ = -kUnbounded;
    supportHigh_ = kUnbounded;
    return true;
}

void Distribution::ValidateParameter(int i) const {
    const auto& parameter = parameters_[i - 1];
    if (!parameter.isInteger) {
        CheckArgument(ParameterErrorId(i, ParameterCheck::Above), parameter.value, parameter.lowerBound);
        CheckArgument(kParameterAboveBoundId, parameter.value, parameter.upperBound);
        return;
    }
    // A whole-numbered parameter must also lie above its lower bound, like every other parameter.
    CheckArgument(ParameterErrorId(i, ParameterCheck::Above), parameter.value, parameter.lowerBound);
    CheckArgument(ParameterErrorId(i, ParameterCheck::Below), parameter.value, parameter.upperBound);
    ArgumentErrorIf(!IsWholeNumber(parameter.value), ParameterErrorId(i, ParameterCheck::WholeNumber));
}

bool Distribution::InSupport(Extended X) const { return supportLow_ <= X && X <= supportHigh_; }

Extended Distribution::Density(Extended) const { return 0.0_x; }

Extended Distribution::PointProbability(Extended) const { return 0.0_x; }

Extended Distribution::DistributionFunction(Extended X) const {
    if (X < supportLow_) return 0.0_x;
    if (X >= supportHigh_) return 1.0_x;
    return IntervalProbability(supportLow_, X);
}

Extended Distribution::IntervalProbability(Extended A, Extended B) const {
    FloatingPointScope scope;
    if (A < supportLow_) A = supportLow_;
    if (B > supportHigh_) B = supportHigh_;
    Extended r;
    if (B >= kUnbounded)
        r = (1.0_x - DistributionFunction(A)) + PointProbability(A);
    else if (A <= -kUnbounded)
        r = DistributionFunction(B);
    else
        r = (DistributionFunction(B) - DistributionFunction(A)) + PointProbability(A);
    if (r < 0.0_x) r = 0.0_x;
    if (r > 1.0_x) r = 1.0_x;
    return scope.Checked(r);
}

Extended Distribution::Quantile(const Extended&) const { throw AbstractOperationError(); }

bool Distribution::HasMean() const { return true; }

bool Distribution::HasVariance() const { return true; }

Extended Distribution::Mean() const { throw AbstractOperationError(); }

Extended Distribution::Variance() const { throw AbstractOperationError(); }

Extended Distribution::StandardDeviation() const {
    FloatingPointScope scope;
    ArgumentErrorIf(!HasVariance(), kNoVarianceId);
    return scope.Checked(sqrt(Variance()));
}

Extended Distribution::RandomVariate() const {
    const Extended u = UniformRandom();
    return Quantile(u);
}

Extended ContinuousDistribution::Quantile(const Extended& P) const { return *SearchQuantile(P, nullptr, nullptr); }

int ContinuousDistribution::CompareWithQuantile(const Extended& X, const Extended& P, QuantileHints* hints) const {
    int side = 0;
    // Inside the search the comparisons are quiet, so that an X that is not a number raises nothing there;
    // the comparison with the answer is the caller's own, as if it had asked for the quantile.
    const std::optional<Extended> quantile = SearchQuantile(P, [&](Extended lo, Extended hi) {
        side = isgreater(X, hi) - isless(X, lo);
        return side != 0;
    }, hints);
    if (!quantile) return side;
    return (X > *quantile) - (X < *quantile);
}

int ContinuousDistribution::ExpansionSide(Extended x, const Extended& P, QuantileHints* hints) const {
    if (hints != nullptr) {
        if (const int side = hints->KnownSide(x); side != 0) return side;
    }
    const Extended F = DistributionFunction(x);
    if (hints != nullptr) hints->Evaluated(x, F);
    return (F > P) - (F < P);
}

// The refinement keeps its iterate inside [lo, hi], and the bracket only narrows: a Newton step is taken
// only when it moves less than half the bracket, inward from the end just set, and otherwise the bracket
// is halved. So the answer lies in every bracket the refinement passes through.
std::optional<Extended> ContinuousDistribution::SearchQuantile(const Extended& P, const BracketTest& settled,
                                                               QuantileHints* hints) const {
    FloatingPointScope scope;
    CheckArgument(kArgumentBelowBoundId, P, 0.0_x);
    if (NearlyEqual(0.0_x, P)) return supportLow_;
    CheckArgument(kProbabilityAboveBoundId, P, 1.0_x);
    if (NearlyEqual(1.0_x, P)) return supportHigh_;

    Extended lo = supportLow_;
    Extended hi = supportHigh_;
    const Extended c = HasMean() ? Mean() : (lo + hi) / 2.0_x;
    const Extended s = HasVariance() ? 2.0_x * StandardDeviation() : 8.0_x;
    if (hi > c + s) hi = c + s;
    if (lo < c - s) lo = c - s;

    // Each expansion multiplies the distance from the centre by 8 and stops at the end of the support,
    // where a heavy tail may still leave F below P (or above it): the refinement then settles there. So
    // the end is reached within log8(support / s) passes, unless the distance cannot grow: a spread lost
    // in the rounding of the centre (a normal with mean 1e9 and variance 1e-40 looped here for ever), or
    // one that underflowed to 0. An end that did not move goes straight to the end of the support.
    while (ExpansionSide(hi, P, hints) < 0 && hi < supportHigh_) {
        lo = hi;
        hi = c + (hi - c) * kExpansionFactor;
        if (!(hi > lo) || hi > supportHigh_) hi = supportHigh_;
        CheckFloatingPoint();
    }
    if (NearlyEqual(hi - lo, 2.0_x * s)) {  // the bracket still has its starting width
        while (ExpansionSide(lo, P, hints) > 0 && lo > supportLow_) {
            hi = lo;
            lo = c + (lo - c) * kExpansionFactor;
            if (!(lo < hi) || lo < supportLow_) lo = supportLow_;
            CheckFloatingPoint();
        }
    }

    Extended x = (lo + hi) / 2.0_x;
    for (int pass = 0; pass < kRefinementPassCap; ++pass) {
        const Extended xold = x;
        if (const int side = hints != nullptr ? hints->HalvingSide(x, lo, hi) : 0; side != 0) {
            (side > 0 ? hi : lo) = x;
            if (settled && settled(lo, hi)) return std::nullopt;
            x = (lo + hi) / 2.0_x;
        } else {
            const Extended F = DistributionFunction(x);
            if (hints != nullptr) hints->Evaluated(x, F);
            const Extended f = F - P;
            if (f <= 0.0_x) lo = x;
            if (f >= 0.0_x) hi = x;
            if (settled && settled(lo, hi)) return std::nullopt;
            const Extended d = Density(x);
            if ((hi - lo) * d > fabs(2.0_x * f))
                x = x - f / d;
            else
                x = (lo + hi) / 2.0_x;
        }
        CheckFloatingPoint();
        if (fabs(x - xold) < kQuantileTolerance) break;
    }
    return scope.Checked(x);
}

}  // namespace distrib
