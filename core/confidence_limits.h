// Confidence limits on the percentage: the noncentralities at which the observed statistic lies at the
// chosen quantiles of the noncentral t, each turned into a percentage by the normal function.
#pragma once

#include "core/analysis.h"
#include "core/messages.h"
#include "core/normal_cdf.h"

namespace brindle {

// The delta with Quantile(p; df, delta) = T, by doubling the bracket [-1, 1] and bisecting to 1e-6: the
// last midpoint. Each decision comes from the root of F(T; df, delta) = p where that is certain to agree
// with the quantile, else from the quantile; the result and any error are those of deciding every step
// by the quantile.
long double FindNoncentrality(long double df, long double T, long double p);

// Fills lowerPercent and/or upperPercent of the analysis as the choice asks.
void ComputeLimits(CaseAnalysis& analysis, LimitChoice limits, Messenger& messenger);

}  // namespace brindle
