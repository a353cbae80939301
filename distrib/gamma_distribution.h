#pragma once

#include "distrib/distribution.h"

namespace distrib {

// The gamma distribution with shape a and rate lambda (mean a / lambda).
class tGamma_distribution : public tContinuous_distribution {
public:
    tGamma_distribution(Extended Shape, Extended Rate);

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    bool InSupport(Extended X) const override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended RandomVariate() const override;

    Extended Shape() const { return ShapeParam; }

private:
    Extended ShapeParam = 0.0L;
    Extended RateParam = 0.0L;
    Extended LogDensityConst = 0.0L;  // a ln lambda - ln Gamma(a)
    Extended GenConst1 = 0.0L;        // a > 1: least v of the ratio-of-uniforms region; a < 1: (e + a) / e
    Extended GenConst2 = 0.0L;        // a > 1: greatest v of that region; a < 1: 1 / a
};

}  // namespace distrib
