#pragma once

#include <memory>

#include "distrib/distribution.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"

namespace distrib {

// Student's t distribution with nu > 0 degrees of freedom (fractional nu allowed).
class TDistribution : public ContinuousDistribution {
public:
    explicit TDistribution(Extended Df);

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended RandomVariate() const override;

    const GammaDistribution& Gamma() const { return *gammaGenerator_; }

private:
    Extended df_ = 0.0_x;
    Extended logDensityConstant_ = 0.0_x;  // ln Gamma((nu+1)/2) - ln Gamma(nu/2) - ln(nu pi)/2
    Extended ratioOfUniformsBound_ =
        0.0_x;  // nu >= 1: half-width of the ratio-of-uniforms box; nu < 1: scale of Z/sqrt(G)
    std::unique_ptr<NormalDistribution> normalGenerator_;  // draws for nu < 1 only
    std::unique_ptr<GammaDistribution> gammaGenerator_;    // shape nu/2, rate 1; draws for nu < 1 only
};

}  // namespace distrib
