#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "distrib/distribution.h"
#include "distrib/noncentral_t_series.h"
#include "distrib/t_distribution.h"

namespace distrib {

// The weights of the series recorded at one delta (noncentral_t_distribution.cpp).
struct SeriesWeightRecord;

// delta^2 / 2 beyond this is refused with kRangeErrorId: the series index is a 32-bit integer.
inline const Extended kLargestNoncentralLambda = kLargestGammaArgument;

// The distribution function's series at one argument, as far as its sweeps: the normal term and the term
// at the starting index k already summed (`first`), the halved Poisson weights at k, and the incomplete
// beta values and indices the sweeps start from. F(X) is `first` plus the sweeps' terms, complemented
// when `reflected` (delta < 0).
struct SeriesStartValues {
    Extended first, p0, q0, lambda, d;
    series::SweepStart<Extended> sweep;
    bool reflected;
};

// The incomplete beta values a series starts from at index k: I_y(k + 1/2, nu/2), I_y(k + 1, nu/2) and the
// first increments, I_y(a, b) - I_y(a + 1, b) at a = k + 1/2 and k + 1.
struct BetaStartValues {
    Extended xodd0, xeven0, godd0, geven0;
};

// The distribution function's upward sweep stops after the first term at which the weight still
// outstanding times the next odd beta value falls below this.
inline const Extended kSeriesStopTolerance = 2.5e-12_x;

// The noncentral t distribution: the law of (Z + delta) / sqrt(V / nu), Z standard normal, V chi-square
// with nu degrees of freedom independent of Z. Needs delta^2 / 2 <= 2147483647 (|delta| below ~65536).
// An object keeps parts of its last series between calls (mutable), so it must not be used from two
// threads at once; the values are those a fresh object gives.
class NoncentralTDistribution : public ContinuousDistribution {
public:
    NoncentralTDistribution(Extended Df, Extended Delta);
    ~NoncentralTDistribution() override;

    bool SetParameters(Extended P1, Extended P2, Extended P3) override;
    Extended Density(Extended X) const override;
    Extended DistributionFunction(Extended X) const override;
    bool HasMean() const override;
    bool HasVariance() const override;
    Extended Mean() const override;
    Extended Variance() const override;

    // How far, at most, the computed distribution function strays near X (at this delta) from a
    // non-decreasing function of X, given the density there: what a comparison of F(X) with a probability
    // must clear to say on which side of that probability's quantile X lies. NaN where delta is nearly 0
    // (the central t answers) or X is outside the support.
    Extended ArgumentRounding(Extended X, Extended density) const;

    // An upper bound on the density at X, close to it where X lies far out in a tail and +infinity where
    // it lies in the bulk: what says, without a series, that a quantile's Newton step from X would leave
    // its bracket. It bounds the density itself, not its computed value.
    Extended DensityBound(Extended X) const;

    // The series the distribution function sums at X, from the same values it starts from (the same
    // bits); none where it sums none (delta nearly 0, where the central t answers, or X outside the
    // support). Raises the errors the distribution function raises in forming them.
    std::optional<SeriesStartValues> SeriesAt(Extended X) const;

    // The incomplete beta values at X that a series with df degrees of freedom starting at index k (its
    // largest weight) takes, whatever delta: the same bits the distribution function starts from there,
    // and kept for it, so that a search over delta at X that asks for them first forms them once. Raises
    // the errors the distribution function raises in forming them.
    BetaStartValues BetaStartAt(Extended X, Extended df, std::int32_t k) const;

    // The caller means to evaluate the distribution function at many arguments with the present delta
    // (a quantile, say): the next evaluation records the series' weights at once, not the second.
    void ExpectManyArguments() const;

private:
    struct SeriesStart;
    SeriesStart Prepare(Extended X) const;
    SeriesStartValues StartOfSeries(Extended X) const;
    // Forms the argument terms at (y, b, k) unless they are kept; true when they were. The caller checks
    // the floating-point flags and then marks them valid.
    bool FormArgumentTerms(Extended y, Extended b, std::int32_t k) const;

    // The values at the starting index k that depend on the argument (through y) and nu but not on
    // delta: a search over delta at one argument, where k stays put, computes them once. Kept only when
    // they raised no floating-point error, so skipping them skips nothing that would have been reported.
    struct ArgumentTerms {
        bool valid = false;
        Extended y = 0.0_x, b = 0.0_x;
        std::int32_t k = 0;
        Extended lnGammaOneUp = 0.0_x, lnGammaHalfUp = 0.0_x;  // ln Gamma(k + 1), ln Gamma(k + 3/2)
        Extended xodd0 = 0.0_x, xeven0 = 0.0_x, godd0 = 0.0_x, geven0 = 0.0_x;
    };
    mutable ArgumentTerms argumentTerms_;

    // The last value of the distribution function, with what it depends on.
    struct LastValue {
        bool valid = false;
        Extended df = 0.0_x, delta = 0.0_x, sigma = 0.0_x, y = 0.0_x, value = 0.0_x;
    };
    mutable LastValue lastDistributionFunction_;

    // The weights of the series at the last delta, recorded once a second evaluation asks for them (or
    // the first, after ExpectManyArguments).
    std::unique_ptr<SeriesWeightRecord> weights_;

    Extended df_ = 0.0_x;
    Extended delta_ = 0.0_x;
    // The central t of the same nu, which answers when delta is nearly 0.
    const TDistribution& CentralT() const;
    mutable std::optional<TDistribution> centralT_;
    mutable std::optional<Extended> centralTDf_;  // the nu centralT_ was last set to, if that succeeded
};

}  // namespace distrib
