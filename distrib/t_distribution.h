#pragma once

#include <memory>

#include "distrib/distribution.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"

namespace distrib {

// Student's t distribution with nu > 0 degrees of freedom (fractional nu allowed).
class tT_distribution : public tContinuous_distribution {
public:
    explicit tT_distribution(Extended Df);

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended RandomVariate() const override;

    const tGamma_distribution& Gamma() const { return *GammaGenerator; }

private:
    Extended DfParam = 0.0L;
    Extended LogDensityConst = 0.0L;  // ln Gamma((nu+1)/2) - ln Gamma(nu/2) - ln(nu pi)/2
    Extended RouBound = 0.0L;  // nu >= 1: half-width of the ratio-of-uniforms box; nu < 1: scale of Z/sqrt(G)
    std::unique_ptr<tNormal_distribution> NormalGenerator;  // draws for nu < 1 only
    std::unique_ptr<tGamma_distribution> GammaGenerator;    // shape nu/2, rate 1; draws for nu < 1 only
};

}  // namespace distrib
