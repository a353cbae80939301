#pragma once

#include "distrib/distribution.h"

namespace distrib {

// The normal distribution N(mean, variance); note that the second parameter is the variance.
class tNormal_distribution : public tContinuous_distribution {
public:
    tNormal_distribution(Extended Mean, Extended Variance);

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended RandomVariate() const override;

private:
    Extended MeanParam = 0.0L;
    Extended VarianceParam = 0.0L;
    Extended SigmaValue = 0.0L;
    Extended LogDensityConst = 0.0L;  // -(ln 2 pi + ln sigma^2) / 2
    Extended RouBound = 0.0L;         // sqrt(2 / e), half the width of the ratio-of-uniforms box
};

}  // namespace distrib
