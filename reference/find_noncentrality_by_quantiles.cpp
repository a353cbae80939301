#include "reference/find_noncentrality_by_quantiles.h"

#include "distrib/noncentral_t_distribution.h"

namespace brindle::reference {

namespace {
constexpr long double kBisectionWidth = 1e-6L;
}

long double FindNoncentralityByQuantiles(long double df, long double T, long double p) {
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

}  // namespace brindle::reference
