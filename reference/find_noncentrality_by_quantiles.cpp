/*
 * Looks for the delta whose quantile at p equals T, reusing one distribution object across steps.
 */
#include "reference/find_noncentrality_by_quantiles.h"

#include "method/noncentrality_bisection.h"
#include "distrib/noncentral_t_distribution.h"
#include "method/extended.h"

namespace brindle::reference {

Extended FindNoncentralityByQuantiles(Extended df, Extended T, Extended p) {
    distrib::NoncentralTDistribution distribution(df, 1.0_x);
    return BracketAndBisect([&](Extended delta) {
        distribution.SetParameters(df, delta, 0.0_x);
        const Extended q = distribution.Quantile(p);
        // Gives 1 when T exceeds the quantile, -1 below it, 0 on equality.
        return (T > q) - (T < q);
    });
}

}  // namespace brindle::reference
