#pragma once

#include "distrib/distribution.h"
#include "distrib/t_distribution.h"

namespace distrib {

// The noncentral t distribution: the law of (Z + delta) / sqrt(V / nu), Z standard normal, V chi-square
// with nu degrees of freedom independent of Z. Needs delta^2 / 2 <= 2147483647 (|delta| below ~65536).
class NoncentralTDistribution : public ContinuousDistribution {
public:
    NoncentralTDistribution(Extended Df, Extended Delta);

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    Extended Mean() const override;
    Extended Variance() const override;

private:
    struct SeriesStart;
    SeriesStart Prepare(Extended X) const;

    Extended df_ = 0.0L;
    Extended delta_ = 0.0L;
    TDistribution centralT_;  // same nu; answers when delta is nearly 0
};

}  // namespace distrib
