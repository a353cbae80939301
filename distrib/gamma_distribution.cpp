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
const Extended kWilsonHilfertyShape = 500.0_x;  // above this shape the series would be slow
}

// The qualified call binds to this class's own version, and the ranges are declared first; the
// third value is a filler for a two-parameter distribution.
GammaDistribution::GammaDistribution(Extended Shape, Extended Rate) {
    parameterCount_ = 2;
    DeclareParameter(1, 0.0_x, kUnbounded);
    DeclareParameter(2, 0.0_x, kUnbounded);
    GammaDistribution::SetParameters(Shape, Rate, 0.0_x);
}

// Everything the other methods read is derived here. At a = 1 the two generator constants keep
// their old values, which RandomVariate does not read for that shape.
bool GammaDistribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    FloatingPointScope scope;
    const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
    const Extended a = P1;
    shape_ = a;
    rate_ = P2;
    logDensityConstant_ = a * log(P2) - LnGamma(a);
    supportLow_ = 0.0_x;
    supportHigh_ = kUnbounded;
    if (a > 1.0_x) {
        // The offsets from the mode a - 1 that bound v are 1 - s and 1 + s. For a = 5, s = 3 gives
        // offsets -2 and 4, so v runs from about -1.36 to 2.17.
        const Extended s = sqrt(2.0_x * a - 1.0_x);
        GenConst1 = (1.0_x - s) * sqrt(exp((a - 1.0_x) * (log(a - s) - log(a - 1.0_x)) + s - 1.0_x));
        GenConst2 = (1.0_x + s) * sqrt(exp((a - 1.0_x) * (log(a + s) - log(a - 1.0_x)) - s - 1.0_x));
    } else if (a < 1.0_x) {
        const Extended e = exp(1.0_x);
        GenConst1 = (e + a) / e;
        GenConst2 = 1.0_x / a;
    }
    return scope.Checked(result);
}

bool GammaDistribution::InSupport(Extended X) const {
    // Below shape 1 the density grows without bound towards 0, so 0 itself is left out.
    if (shape_ < 1.0_x) return ContinuousDistribution::InSupport(X) && X > supportLow_;
    return ContinuousDistribution::InSupport(X);
}

Extended GammaDistribution::Density(Extended X) const {
    FloatingPointScope scope;
    if (InSupport(X) && X > 0.0_x)
        return scope.Checked(exp((shape_ - 1.0_x) * log(X) + logDensityConstant_ - rate_ * X));
    // X = 0 is kept from log(X) above; only at shape 1 is the density there not 0, but the rate.
    if (NearlyEqual(1.0_x, shape_) && X == 0.0_x) return rate_;
    return 0.0_x;
}

Extended GammaDistribution::DistributionFunction(Extended X) const {
    FloatingPointScope scope;
    if (!InSupport(X)) return X <= 0.0_x ? 0.0_x : 1.0_x;
    const Extended a = shape_;
    if (a <= kWilsonHilfertyShape) return scope.Checked(IncompleteGammaP(X * rate_, a));
    // The cube root of X rate / a is nearly normal with mean 1 - 1/(9a) and variance 1/(9a); w is
    // its distance from that mean. g is the probability within |w| on both sides, hence the
    // halving. With X rate = a = 900, w = 1/8100 and the result is about 0.504.
    const Extended w = RealPower(X * rate_ / a, 1.0_x / 3.0_x) - 1.0_x + 1.0_x / (9.0_x * a);
    const Extended g = IncompleteGammaP(4.5_x * a * w * w, 0.5_x);
    return scope.Checked(w >= 0.0_x ? (1.0_x + g) / 2.0_x : (1.0_x - g) / 2.0_x);
}

Extended GammaDistribution::Mean() const { return shape_ / rate_; }

Extended GammaDistribution::Variance() const { return shape_ / (rate_ * rate_); }

Extended GammaDistribution::RandomVariate() const {
    FloatingPointScope scope;
    const Extended a = shape_;
    Extended y;
    if (a == 1.0_x) {
        y = -log(UniformRandom());
    } else if (a > 1.0_x) {
        for (;;) {  // accepts with probability above 0.5 per pass for every a > 1
            const Extended u = UniformRandom();
            const Extended v = UniformRandom() * (GenConst2 - GenConst1) + GenConst1;
            const Extended x = v / u;
            y = x + a - 1.0_x;
            const Extended q = x * x;
            const Extended wq = -2.0_x * u * u + 8.0_x * u - 6.0_x;
            if (x >= 0.0_x) {
                // Quick acceptance, then quick rejection, without logarithms; draws that neither
                // settles go on to the exact test.
                if (-q * (x + y) >= wq * y * y) break;
                if (-u * q <= (2.0_x * u * u - 2.0_x) * y) continue;
            } else {
                if (-q >= wq * y) break;
                if (-u * q <= (2.0_x * u * u - 2.0_x) * (a - 1.0_x)) continue;
            }
            // Must precede the exact test, whose second logarithm has the argument y / (a - 1).
            if (y <= 0.0_x) continue;
            if (x + 2.0_x * log(u) > (a - 1.0_x) * log(1.0_x + x / (a - 1.0_x))) continue;
            break;
        }
    } else {
        for (;;) {  // accepts with probability above 0.7 per pass for every a < 1
            const Extended p = GenConst1 * UniformRandom();
            const Extended u2 = UniformRandom();
            if (p <= 1.0_x) {
                // For a = 0.5, p = 0.5 gives y = 0.25, kept with probability exp(-0.25), about
                // 0.78.
                y = RealPower(p, GenConst2);
                if (log(u2) <= -y) break;
            } else {
                // The tail piece, y > 1: p just above 1 gives y just above 1.
                y = -log((GenConst1 - p) * GenConst2);
                if (u2 <= RealPower(y, a - 1.0_x)) break;
            }
        }
    }
    // All three branches draw at rate 1; dividing rescales.
    return scope.Checked(y / rate_);
}

}  // namespace distrib
