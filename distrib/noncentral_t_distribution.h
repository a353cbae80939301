#pragma once

#include <cstdint>
#include <optional>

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

    // The values at the starting index k that depend on the argument (through y) and nu but not on
    // delta: a search over delta at one argument, where k stays put, computes them once. Kept only when
    // they raised no floating-point error, so skipping them skips nothing that would have been reported.
    struct ArgumentTerms {
        bool valid = false;
        Extended y = 0.0L, b = 0.0L;
        std::int32_t k = 0;
        Extended lnGammaOneUp = 0.0L, lnGammaHalfUp = 0.0L;  // ln Gamma(k + 1), ln Gamma(k + 3/2)
        Extended xodd0 = 0.0L, xeven0 = 0.0L, godd0 = 0.0L, geven0 = 0.0L;
    };
    mutable ArgumentTerms argumentTerms_;

    Extended df_ = 0.0L;
    Extended delta_ = 0.0L;
    TDistribution centralT_;              // same nu; answers when delta is nearly 0
    std::optional<Extended> centralTDf_;  // the nu centralT_ was last set to, if that succeeded
};

}  // namespace distrib
