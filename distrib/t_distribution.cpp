// Student's t distribution: density in closed form; distribution function through the incomplete beta
// function, I_(nu/(nu+x^2))(nu/2, 1/2), switching to the normal above 1000 degrees of freedom; random
// draws by the polar method (nu = 1, 3), the ratio of uniforms (nu > 1) or a normal over the root of a
// gamma (nu < 1).
#include "distrib/t_distribution.h"

#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
const Extended kPi = 3.14159265358979323846264338327950288_x;
const Extended kNormalDf = 1000.0_x;  // above this nu the normal is used in place of the t
}  // namespace

TDistribution::TDistribution(Extended Df) {
    parameterCount_ = 1;
    DeclareParameter(1, 0.0_x, kUnbounded);
    normalGenerator_ = std::make_unique<NormalDistribution>(0.0_x, 1.0_x);
    gammaGenerator_ = std::make_unique<GammaDistribution>(Df / 2.0_x, 1.0_x);
    TDistribution::SetParameters(Df, 0.0_x, 0.0_x);
}

bool TDistribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    FloatingPointScope scope;
    const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
    const Extended nu = P1;
    df_ = nu;
    logDensityConstant_ = LnGamma((nu + 1.0_x) / 2.0_x) - LnGamma(nu / 2.0_x) - log(nu * kPi) / 2.0_x;
    if (nu == 1.0_x) {
        ratioOfUniformsBound_ = 1.0_x;
    } else if (nu > 1.0_x) {
        // (nu-1)^((nu-1)/4) sqrt(2 nu) / (nu+1)^((nu+1)/4), taken through logarithms: the two powers
        // alone overflow the extended range from nu of about 5400 on.
        ratioOfUniformsBound_ = exp((nu - 1.0_x) / 4.0_x * log(nu - 1.0_x) + 0.5_x * log(2.0_x * nu) -
                                         (nu + 1.0_x) / 4.0_x * log(nu + 1.0_x));
    } else {
        ratioOfUniformsBound_ = sqrt(nu / 2.0_x);
        gammaGenerator_->SetParameters(nu / 2.0_x, 1.0_x, 0.0_x);
    }
    return scope.Checked(result);
}

Extended TDistribution::Density(Extended X) const {
    FloatingPointScope scope;
    if (!InSupport(X)) return 0.0_x;
    const Extended nu = df_;
    return scope.Checked(exp(logDensityConstant_ + ((nu + 1.0_x) / 2.0_x) * log(nu / (nu + X * X))));
}

Extended TDistribution::DistributionFunction(Extended X) const {
    FloatingPointScope scope;
    if (!InSupport(X)) return scope.Checked(ContinuousDistribution::DistributionFunction(X));
    const Extended nu = df_;
    if (nu > kNormalDf) {
        const Extended g = IncompleteGammaP(X * X / 2.0_x, 0.5_x);
        return scope.Checked(X > 0.0_x ? (1.0_x + g) / 2.0_x : (1.0_x - g) / 2.0_x);
    }
    const Extended b = IncompleteBeta(nu / (nu + X * X), nu / 2.0_x, 0.5_x);
    return scope.Checked(X >= 0.0_x ? 1.0_x - b / 2.0_x : b / 2.0_x);
}

bool TDistribution::HasMean() const { return df_ > 1.0_x; }

bool TDistribution::HasVariance() const { return df_ > 2.0_x; }

Extended TDistribution::Mean() const {
    ArgumentErrorIf(!HasMean(), kNoMeanId);
    return 0.0_x;
}

Extended TDistribution::Variance() const {
    ArgumentErrorIf(!HasVariance(), kNoVarianceId);
    return df_ / (df_ - 2.0_x);
}

Extended TDistribution::RandomVariate() const {
    FloatingPointScope scope;
    const Extended nu = df_;
    if (nu == 1.0_x || nu == 3.0_x) {
        Extended u, v;
        do {  // the unit disc covers pi/4 of the square
            u = 2.0_x * UniformRandom() - 1.0_x;
            v = 2.0_x * UniformRandom() - 1.0_x;
        } while (u * u + v * v > 1.0_x);
        return scope.Checked(nu == 1.0_x ? v / u : sqrt(3.0_x) * v / (u + 1.0_x));
    }
    if (nu > 1.0_x) {
        Extended r;
        for (;;) {  // the region fills more than half of its box for every nu > 1
            const Extended u = UniformRandom();
            const Extended v = (2.0_x * UniformRandom() - 1.0_x) * ratioOfUniformsBound_;
            r = v / u;
            const Extended c = (RealPower(u, -4.0_x / (nu + 1.0_x)) - 1.0_x) * nu;
            if (c >= r * r) break;
        }
        return scope.Checked(r);
    }
    const Extended z = normalGenerator_->RandomVariate();
    const Extended g = gammaGenerator_->RandomVariate();
    return scope.Checked(z * ratioOfUniformsBound_ / sqrt(g));
}

}  // namespace distrib
