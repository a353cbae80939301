// The normal distribution: density in closed form, distribution function through the incomplete gamma
// function (Phi(z) = 1/2 + P(1/2, z^2/2)/2 for z >= 0), random draws by Kinderman and Monahan's
// ratio of uniforms with two polynomial squeezes.
#include "distrib/normal_distribution.h"

#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
const Extended kTwoPi = 6.283185307179586_x;
}

// Both parameter ranges are declared before SetParameters runs, since that call hands the values
// to the base class, which knows the ranges only from these declarations.
NormalDistribution::NormalDistribution(Extended Mean, Extended Variance) {
    parameterCount_ = 2;
    DeclareParameter(1, -kUnbounded, kUnbounded);
    DeclareParameter(2, 0.0_x, kUnbounded);
    NormalDistribution::SetParameters(Mean, Variance, 0.0_x);
}

// Density, DistributionFunction and RandomVariate read the fields cached here, so a change of mean
// or variance has to pass through this method. P3 goes to the base class only.
bool NormalDistribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    FloatingPointScope scope;
    const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
    mean_ = P1;
    variance_ = P2;
    sigma_ = sqrt(P2);
    logDensityConstant_ = -(log(kTwoPi) + log(P2)) / 2.0_x;
    ratioOfUniformsBound_ = sqrt(2.0_x / exp(1.0_x));
    return scope.Checked(result);
}

Extended NormalDistribution::Density(Extended X) const {
    FloatingPointScope scope;
    if (!InSupport(X)) return 0.0_x;
    const Extended deviation = X - mean_;
    // The density is summed as a logarithm and raised once. For N(0, 1) at X = 0 the exponent is
    // -0.9189, which gives 0.3989.
    return scope.Checked(exp(logDensityConstant_ - deviation * deviation / (2.0_x * variance_)));
}

Extended NormalDistribution::DistributionFunction(Extended X) const {
    FloatingPointScope scope;
    const Extended z = (X - mean_) / sigma_;
    if (!InSupport(X)) return scope.Checked(ContinuousDistribution::DistributionFunction(X));
    // Squaring drops the sign of z, so g is the probability between the mean and X on either side.
    // For z = 1, g is 0.3413 and the result 0.8413; for z = -1 it is 0.1587.
    const Extended g = 0.5_x * IncompleteGammaP(z * z * 0.5_x, 0.5_x);
    return scope.Checked(z >= 0.0_x ? g + 0.5_x : 0.5_x - g);
}

Extended NormalDistribution::Mean() const { return mean_; }

Extended NormalDistribution::Variance() const { return variance_; }

Extended NormalDistribution::RandomVariate() const {
    FloatingPointScope scope;
    Extended x;
    for (;;) {  // accepts with probability about 0.73 per pass
        const Extended u = UniformRandom();
        const Extended v = (2.0_x * UniformRandom() - 1.0_x) * ratioOfUniformsBound_;
        x = v / u;
        const Extended q = x * x;
        // The two polynomials bracket the exact bound -4 ln u and spare most logarithms. At u =
        // 0.5, q up to 2.5 is accepted and q from 3 on rejected; only between them is the exact
        // bound, 2.7726, computed.
        if (q <= 2.0_x * u * u - 8.0_x * u + 6.0_x) break;
        if (q >= 2.0_x / u - 2.0_x * u) continue;
        if (q <= -4.0_x * log(u)) break;
    }
    return scope.Checked(x * sigma_ + mean_);
}

}  // namespace distrib
