// The gamma distribution: density in closed form; distribution function through the incomplete gamma
// function up to shape 500 and by the Wilson-Hilferty normal approximation above; random draws by the
// ratio of uniforms on the density shifted by its mode (a > 1), Ahrens and Dieter's GS method (a < 1)
// and inversion (a = 1).
#include "distrib/gamma_distribution.h"

#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
constexpr Extended kWilsonHilfertyShape = 500.0L;  // above this shape the series would be slow
}

GammaDistribution::GammaDistribution(Extended Shape, Extended Rate) {
    parameterCount_ = 2;
    DeclareParameter(1, 0.0L, kUnbounded);
    DeclareParameter(2, 0.0L, kUnbounded);
    GammaDistribution::SetParameters(Shape, Rate, 0.0L);
}

bool GammaDistribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    FloatingPointScope scope;
    const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
    const Extended a = P1;
    shape_ = a;
    rate_ = P2;
    logDensityConstant_ = a * std::log(P2) - LnGamma(a);
    supportLow_ = 0.0L;
    supportHigh_ = kUnbounded;
    if (a > 1.0L) {
        const Extended s = std::sqrt(2.0L * a - 1.0L);
        GenConst1 = (1.0L - s) * std::sqrt(std::exp((a - 1.0L) * (std::log(a - s) - std::log(a - 1.0L)) + s - 1.0L));
        GenConst2 = (1.0L + s) * std::sqrt(std::exp((a - 1.0L) * (std::log(a + s) - std::log(a - 1.0L)) - s - 1.0L));
    } else if (a < 1.0L) {
        const Extended e = std::exp(1.0L);
        GenConst1 = (e + a) / e;
        GenConst2 = 1.0L / a;
    }
    return scope.Checked(result);
}

bool GammaDistribution::InSupport(Extended X) const {
    if (shape_ < 1.0L) return ContinuousDistribution::InSupport(X) && X > supportLow_;
    return ContinuousDistribution::InSupport(X);
}

Extended GammaDistribution::Density(Extended X) const {
    FloatingPointScope scope;
    if (InSupport(X) && X > 0.0L)
        return scope.Checked(std::exp((shape_ - 1.0L) * std::log(X) + logDensityConstant_ - rate_ * X));
    if (NearlyEqual(1.0L, shape_) && X == 0.0L) return rate_;
    return 0.0L;
}

Extended GammaDistribution::DistributionFunction(Extended X) const {
    FloatingPointScope scope;
    if (!InSupport(X)) return X <= 0.0L ? 0.0L : 1.0L;
    const Extended a = shape_;
    if (a <= kWilsonHilfertyShape) return scope.Checked(IncompleteGammaP(X * rate_, a));
    const Extended w = RealPower(X * rate_ / a, 1.0L / 3.0L) - 1.0L + 1.0L / (9.0L * a);
    const Extended g = IncompleteGammaP(4.5L * a * w * w, 0.5L);
    return scope.Checked(w >= 0.0L ? (1.0L + g) / 2.0L : (1.0L - g) / 2.0L);
}

Extended GammaDistribution::Mean() const { return shape_ / rate_; }

Extended GammaDistribution::Variance() const { return shape_ / (rate_ * rate_); }

Extended GammaDistribution::RandomVariate() const {
    FloatingPointScope scope;
    const Extended a = shape_;
    Extended y;
    if (a == 1.0L) {
        y = -std::log(UniformRandom());
    } else if (a > 1.0L) {
        for (;;) {  // accepts with probability above 0.5 per pass for every a > 1
            const Extended u = UniformRandom();
            const Extended v = UniformRandom() * (GenConst2 - GenConst1) + GenConst1;
            const Extended x = v / u;
            y = x + a - 1.0L;
            const Extended q = x * x;
            const Extended wq = -2.0L * u * u + 8.0L * u - 6.0L;
            if (x >= 0.0L) {
                if (-q * (x + y) >= wq * y * y) break;
                if (-u * q <= (2.0L * u * u - 2.0L) * y) continue;
            } else {
                if (-q >= wq * y) break;
                if (-u * q <= (2.0L * u * u - 2.0L) * (a - 1.0L)) continue;
            }
            if (y <= 0.0L) continue;
            if (x + 2.0L * std::log(u) > (a - 1.0L) * std::log(1.0L + x / (a - 1.0L))) continue;
            break;
        }
    } else {
        for (;;) {  // accepts with probability above 0.7 per pass for every a < 1
            const Extended p = GenConst1 * UniformRandom();
            const Extended u2 = UniformRandom();
            if (p <= 1.0L) {
                y = RealPower(p, GenConst2);
                if (std::log(u2) <= -y) break;
            } else {
                y = -std::log((GenConst1 - p) * GenConst2);
                if (u2 <= RealPower(y, a - 1.0L)) break;
            }
        }
    }
    return scope.Checked(y / rate_);
}

}  // namespace distrib
