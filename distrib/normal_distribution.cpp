// The normal distribution: density in closed form, distribution function through the incomplete gamma
// function (Phi(z) = 1/2 + P(1/2, z^2/2)/2 for z >= 0), random draws by Kinderman and Monahan's
// ratio of uniforms with two polynomial squeezes.
#include "distrib/normal_distribution.h"

#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
constexpr Extended kTwoPi = 6.283185307179586L;
}

NormalDistribution::NormalDistribution(Extended Mean, Extended Variance) {
    parameterCount_ = 2;
    DeclareParameter(1, -kUnbounded, kUnbounded);
    DeclareParameter(2, 0.0L, kUnbounded);
    NormalDistribution::SetParameters(Mean, Variance, 0.0L);
}

bool NormalDistribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    FloatingPointScope scope;
    const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
    mean_ = P1;
    variance_ = P2;
    sigma_ = std::sqrt(P2);
    logDensityConstant_ = -(std::log(kTwoPi) + std::log(P2)) / 2.0L;
    ratioOfUniformsBound_ = std::sqrt(2.0L / std::exp(1.0L));
    return scope.Checked(result);
}

Extended NormalDistribution::Density(Extended X) const {
    FloatingPointScope scope;
    if (!InSupport(X)) return 0.0L;
    const Extended deviation = X - mean_;
    return scope.Checked(std::exp(logDensityConstant_ - deviation * deviation / (2.0L * variance_)));
}

Extended NormalDistribution::DistributionFunction(Extended X) const {
    FloatingPointScope scope;
    const Extended z = (X - mean_) / sigma_;
    if (!InSupport(X)) return scope.Checked(ContinuousDistribution::DistributionFunction(X));
    const Extended g = 0.5L * IncompleteGammaP(z * z * 0.5L, 0.5L);
    return scope.Checked(z >= 0.0L ? g + 0.5L : 0.5L - g);
}

Extended NormalDistribution::Mean() const { return mean_; }

Extended NormalDistribution::Variance() const { return variance_; }

Extended NormalDistribution::RandomVariate() const {
    FloatingPointScope scope;
    Extended x;
    for (;;) {  // accepts with probability about 0.73 per pass
        const Extended u = UniformRandom();
        const Extended v = (2.0L * UniformRandom() - 1.0L) * ratioOfUniformsBound_;
        x = v / u;
        const Extended q = x * x;
        if (q <= 2.0L * u * u - 8.0L * u + 6.0L) break;
        if (q >= 2.0L / u - 2.0L * u) continue;
        if (q <= -4.0L * std::log(u)) break;
    }
    return scope.Checked(x * sigma_ + mean_);
}

}  // namespace distrib
