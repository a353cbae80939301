#pragma once

#include "distrib/distribution.h"

namespace distrib {

// The gamma distribution with shape a and rate lambda (mean a / lambda).
class GammaDistribution : public ContinuousDistribution {
public:
    GammaDistribution(Extended Shape, Extended Rate);

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    bool InSupport(Extended X) const override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended RandomVariate() const override;

    Extended Shape() const { return shape_; }

private:
    Extended shape_ = 0.0_x;
    Extended rate_ = 0.0_x;
    Extended logDensityConstant_ = 0.0_x;  // a ln lambda - ln Gamma(a)
    Extended GenConst1 = 0.0_x;            // a > 1: least v of the ratio-of-uniforms region; a < 1: (e + a) / e
    Extended GenConst2 = 0.0_x;            // a > 1: greatest v of that region; a < 1: 1 / a
};

}  // namespace distrib
