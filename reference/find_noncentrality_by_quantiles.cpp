#include "reference/find_noncentrality_by_quantiles.h"

#include "method/noncentrality_bisection.h"
#include "distrib/noncentral_t_distribution.h"

namespace brindle::reference {

long double FindNoncentralityByQuantiles(long double df, long double T, long double p) {
    distrib::NoncentralTDistribution distribution(df, 1.0L);
    return BracketAndBisect([&](long double delta) {
        distribution.SetParameters(df, delta, 0.0L);
        const long double q = distribution.Quantile(p);
        return (T > q) - (T < q);
    });
}

}  // namespace brindle::reference
