#pragma once

#include "distrib/distribution.h"

namespace distrib {

// The normal distribution N(mean, variance); note that the second parameter is the variance.
class NormalDistribution : public ContinuousDistribution {
public:
    NormalDistribution(Extended Mean, Extended Variance);

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended RandomVariate() const override;

private:
    Extended mean_ = 0.0_x;
    Extended variance_ = 0.0_x;
    Extended sigma_ = 0.0_x;
    Extended logDensityConstant_ = 0.0_x;    // -(ln 2 pi + ln sigma^2) / 2
    Extended ratioOfUniformsBound_ = 0.0_x;  // sqrt(2 / e), half the width of the ratio-of-uniforms box
};

}  // namespace distrib
