// Confidence limits on the percentage beyond the individual: the noncentral t quantile Q(p; df, delta)
// grows with delta, so the delta at which the observed T is the p-quantile is found by bracketing and
// bisection; sqrt(h) * delta is then on the scale of the standardized discrepancy and its normal
// lower-tail probability is the percentage.
#include "core/confidence_limits.h"

#include <algorithm>
#include <cmath>

#include "distrib/noncentral_t_distribution.h"

namespace brindle {

namespace {
constexpr long double kBisectionWidth = 1e-6L;
constexpr long double kTwoSidedLowerP = 0.975L, kTwoSidedUpperP = 0.025L;
constexpr long double kOneSidedLowerP = 0.95L, kOneSidedUpperP = 0.05L;

double Percentage(double leverage, long double delta, Messenger& messenger) {
    const double z = std::sqrt(leverage) * static_cast<double>(delta);
    return std::clamp(100.0 * NormalCdf(z, messenger), 0.0, 100.0);
}
}  // namespace

// The upward doubling ends once Q(p; df, hi) reaches T, which it does since T <= 0 and Q grows without
// bound in delta. The downward doubling ends at the latest when delta reaches -65536, where the
// distribution function refuses the argument (error 1361). The bisection halves the bracket each pass.
long double FindNoncentrality(long double df, long double T, long double p) {
    long double lo = -1.0L, hi = 1.0L;
    distrib::NoncentralTDistribution distribution(df, 1.0L);
    while (T > distribution.Quantile(p)) {
        lo = hi;
        hi = 2.0L * hi;
        distribution.SetParameters(df, hi, 0.0L);
    }
    if (lo < 0.0L) {
        distribution.SetParameters(df, lo, 0.0L);
        while (T < distribution.Quantile(p)) {
            hi = lo;
            lo = 2.0L * lo;
            distribution.SetParameters(df, lo, 0.0L);
        }
    }
    long double mid;
    do {
        mid = (hi + lo) / 2.0L;
        distribution.SetParameters(df, mid, 0.0L);
        if (T > distribution.Quantile(p))
            lo = mid;
        else
            hi = mid;
    } while (!(hi - lo < kBisectionWidth));
    return mid;
}

void ComputeLimits(CaseAnalysis& analysis, LimitChoice limits, Messenger& messenger) {
    const long double df = analysis.df;
    const long double T = analysis.limitStatistic;
    switch (limits) {
        case LimitChoice::TwoSided: {
            const double deltaLower = static_cast<double>(FindNoncentrality(df, T, kTwoSidedLowerP));
            const double deltaUpper = static_cast<double>(FindNoncentrality(df, T, kTwoSidedUpperP));
            analysis.upperPercent = Percentage(analysis.leverage, deltaUpper, messenger);
            analysis.lowerPercent = Percentage(analysis.leverage, deltaLower, messenger);
            break;
        }
        case LimitChoice::OneSidedLower:
            analysis.lowerPercent = Percentage(
                analysis.leverage, static_cast<double>(FindNoncentrality(df, T, kOneSidedLowerP)), messenger);
            break;
        case LimitChoice::OneSidedUpper:
            analysis.upperPercent = Percentage(
                analysis.leverage, static_cast<double>(FindNoncentrality(df, T, kOneSidedUpperP)), messenger);
            break;
    }
}

}  // namespace brindle
