#include "distrib/distribution.h"

#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
constexpr Extended kQuantileTolerance = 5e-12L;  // absolute change of X that ends the refinement
constexpr Extended kExpansionFactor = 8.0L;      // geometric widening of the bracket about the centre
// The refinement keeps X inside a shrinking bracket, halving it whenever a Newton step would not stay
// well inside; from any bracket within the support, 64-bit mantissas exhaust it in well under 200
// halvings. The cap only guards against a distribution function too noisy to settle.
constexpr int kRefinementPassCap = 1000;
}  // namespace

void tDistribution::DeclareParameter(int i, Extended lowerBound, Extended upperBound, bool isInteger) {
    auto& parameter = Parameters_[i - 1];
    parameter.LowerBound = lowerBound;
    parameter.UpperBound = upperBound;
    parameter.IsInteger = isInteger;
}

bool tDistribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    Parameters_[0].Value = P1;
    Parameters_[1].Value = P2;
    Parameters_[2].Value = P3;
    for (int i = 1; i <= ParameterCount_; ++i) ValidateParameter(i);
    SupportLow_ = -kUnbounded;
    SupportHigh_ = kUnbounded;
    return true;
}

void tDistribution::ValidateParameter(int i) const {
    const auto& parameter = Parameters_[i - 1];
    if (!parameter.IsInteger) {
        CheckArgument(1296 + 4 * i + 1, parameter.Value, parameter.LowerBound);
        CheckArgument(1303, parameter.Value, parameter.UpperBound);
        return;
    }
    // A whole-numbered parameter must also lie above its lower bound, like every other parameter.
    CheckArgument(1296 + 4 * i + 1, parameter.Value, parameter.LowerBound);
    CheckArgument(1296 + 4 * i + 3, parameter.Value, parameter.UpperBound);
    ArgumentErrorIf(!IsWholeNumber(parameter.Value), 1296 + 4 * i + 4);
}

bool tDistribution::InSupport(Extended X) const { return SupportLow_ <= X && X <= SupportHigh_; }

Extended tDistribution::Density(Extended) const { return 0.0L; }

Extended tDistribution::PointProbability(Extended) const { return 0.0L; }

Extended tDistribution::DistributionFunction(Extended X) const {
    if (X < SupportLow_) return 0.0L;
    if (X >= SupportHigh_) return 1.0L;
    return IntervalProbability(SupportLow_, X);
}

Extended tDistribution::IntervalProbability(Extended A, Extended B) const {
    FloatingPointScope scope;
    if (A < SupportLow_) A = SupportLow_;
    if (B > SupportHigh_) B = SupportHigh_;
    Extended r;
    if (B >= kUnbounded)
        r = (1.0L - DistributionFunction(A)) + PointProbability(A);
    else if (A <= -kUnbounded)
        r = DistributionFunction(B);
    else
        r = (DistributionFunction(B) - DistributionFunction(A)) + PointProbability(A);
    if (r < 0.0L) r = 0.0L;
    if (r > 1.0L) r = 1.0L;
    return scope.Checked(r);
}

Extended tDistribution::Quantile(const Extended&) const { throw EAbstractError(); }

bool tDistribution::HasMean() const { return true; }

bool tDistribution::HasVariance() const { return true; }

Extended tDistribution::Mean() const { throw EAbstractError(); }

Extended tDistribution::Variance() const { throw EAbstractError(); }

Extended tDistribution::StandardDeviation() const {
    FloatingPointScope scope;
    ArgumentErrorIf(!HasVariance(), 1363);
    return scope.Checked(std::sqrt(Variance()));
}

Extended tDistribution::RandomVariate() const {
    const Extended u = UniformRandom();
    return Quantile(u);
}

Extended tContinuous_distribution::Quantile(const Extended& P) const {
    FloatingPointScope scope;
    CheckArgument(1302, P, 0.0L);
    if (NearlyEqual(0.0L, P)) return SupportLow_;
    CheckArgument(1315, P, 1.0L);
    if (NearlyEqual(1.0L, P)) return SupportHigh_;

    Extended lo = SupportLow_;
    Extended hi = SupportHigh_;
    const Extended c = HasMean() ? Mean() : (lo + hi) / 2.0L;
    const Extended s = HasVariance() ? 2.0L * StandardDeviation() : 8.0L;
    if (hi > c + s) hi = c + s;
    if (lo < c - s) lo = c - s;

    // Each expansion multiplies the distance from the centre by 8 and stops at the end of the support,
    // where a heavy tail may still leave F below P (or above it): the refinement then settles there. So
    // the end is reached within log8(support / s) passes, unless the distance cannot grow: a spread lost
    // in the rounding of the centre (a normal with mean 1e9 and variance 1e-40 looped here for ever), or
    // one that underflowed to 0. An end that did not move goes straight to the end of the support.
    while (DistributionFunction(hi) < P && hi < SupportHigh_) {
        lo = hi;
        hi = c + (hi - c) * kExpansionFactor;
        if (!(hi > lo) || hi > SupportHigh_) hi = SupportHigh_;
        CheckFloatingPoint();
    }
    if (NearlyEqual(hi - lo, 2.0L * s)) {  // the bracket still has its starting width
        while (DistributionFunction(lo) > P && lo > SupportLow_) {
            hi = lo;
            lo = c + (lo - c) * kExpansionFactor;
            if (!(lo < hi) || lo < SupportLow_) lo = SupportLow_;
            CheckFloatingPoint();
        }
    }

    Extended x = (lo + hi) / 2.0L;
    for (int pass = 0; pass < kRefinementPassCap; ++pass) {
        const Extended f = DistributionFunction(x) - P;
        const Extended d = Density(x);
        const Extended xold = x;
        if (f <= 0.0L) lo = x;
        if (f >= 0.0L) hi = x;
        if ((hi - lo) * d > std::fabs(2.0L * f))
            x = x - f / d;
        else
            x = (lo + hi) / 2.0L;
        CheckFloatingPoint();
        if (std::fabs(x - xold) < kQuantileTolerance) break;
    }
    return scope.Checked(x);
}

}  // namespace distrib
