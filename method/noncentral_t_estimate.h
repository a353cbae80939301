// The noncentral t distribution function in double precision, for the root search to look with: the
// library's extended-precision F decides every comparison, this one only says where to look, at a
// fraction of the cost.
#pragma once

#include "distrib/noncentral_t_distribution.h"
#include "method/extended.h"

namespace brindle {

// Within these bounds the estimate follows the library's F to about 5e-11 absolute where F lies between
// 0.01 and 0.99 (measured: within 1.3e-11 up to |delta| = 1000, 3.3e-11 at 2000); beyond them the rounding
// of its sweeps in double, which grow with sqrt(lambda), loses that.
inline constexpr double kEstimateMaxLambda = 2.0e6;  // delta^2 / 2, |delta| up to 2000
inline constexpr double kEstimateMaxDf = 10000.0;
// Up to this lambda the starting values' exponents are formed in double, beyond it in extended precision.
inline constexpr double kDoubleStartLambda = 20000.0;

// F(x; df, delta) by the series the library sums (Lenth's AS 243: the halved Poisson(delta^2/2) weights
// from the largest down and up, the incomplete beta values following by recurrence), with the library's
// ln Gamma, so that it shares the library's systematic error; NaN outside the bounds. It stops sooner than
// the library: seven standard deviations below the largest weight instead of eight, where the weight left
// below is about 1e-12, and above where the weight left times the next beta value is under 1e-13. Where
// the terms vary slowly from one index to the next (both the weights and the beta values' increments
// spread over 64 indices or more, far from the line), it sums every eighth term, by the trapezoid rule,
// and goes down as far as the library. Like the library's, one object asked at one argument for a run of
// noncentralities computes the incomplete beta values at the start once.
class NoncentralTEstimate {
public:
    // Which terms the sweeps sum: every eighth where they vary slowly, or every one (to compare with).
    enum class Terms { Sampled, Every };
    explicit NoncentralTEstimate(Terms terms = Terms::Sampled) : terms_(terms) {}

    double DistributionFunction(double x, double df, double delta) { return WithSlope(x, df, delta).F; }

    // F, its slope dF/ddelta and its curvature d2F/ddelta2, from the same sweeps: the weights' derivatives
    // are the weights times (2j - delta^2) / delta, and (2j + 1 - delta^2) / delta for the even ones. NaN
    // outside the bounds, and slope and curvature NaN at delta = 0. The sweeps' beta values are kept in this
    // thread's double_series::BetaRecord, for a sum with a bound from the same start to read back.
    struct ValueAndSlope {
        double F, slope, curvature;
    };
    ValueAndSlope WithSlope(double x, double df, double delta);

    // From now on the incomplete beta values at the start come from the library's distribution function
    // (NoncentralTDistribution::BetaStartAt) at the argument x and df (x and df of the calls, as the library
    // holds them), which keeps them for its own series there: a search that certifies its root with the
    // library's F at that argument forms them once for both.
    void TakeBetaValuesFrom(const distrib::NoncentralTDistribution& distribution, Extended x, Extended df) {
        library_ = &distribution;
        libraryX_ = x;
        libraryDf_ = df;
    }

private:
    template <typename Wide>
    ValueAndSlope Sum(double t, double df, double d);

    struct ArgumentTerms {
        bool valid = false;
        double y = 0.0, b = 0.0;
        int k = 0;
        double xodd0 = 0.0, xeven0 = 0.0, godd0 = 0.0, geven0 = 0.0;
    };
    Terms terms_;
    ArgumentTerms argumentTerms_;
    const distrib::NoncentralTDistribution* library_ = nullptr;
    Extended libraryX_ = 0.0_x, libraryDf_ = 0.0_x;
};

}  // namespace brindle
