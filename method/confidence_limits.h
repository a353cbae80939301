// Confidence limits on the percentage: the noncentralities at which the observed statistic lies at the
// chosen quantiles of the noncentral t, each turned into a percentage by the normal function.
// docs/confidence-limits.md says why the search returns exactly the double of the literal search, which
// decides every step by the quantile, and lists what that rests on (method/search_assumptions.h).
#pragma once

#include "method/case_analysis.h"
#include "method/messages.h"
#include "method/normal_cdf.h"
#include "method/extended.h"

namespace brindle {

// The delta with Quantile(p; df, delta) = T, by doubling the bracket [-1, 1] and bisecting to 1e-6: the
// last midpoint. Each decision comes from the root of F(T; df, delta) = p where that is certain to agree
// with the quantile, else from the quantile; the result and any error are those of deciding every step
// by the quantile.
Extended FindNoncentrality(Extended df, Extended T, Extended p);

// What Compute says when the search reaches the distribution's range, which happens when the discrepancy
// is tens of thousands of standard errors: usually a slip in typing a score, or a sample so large that
// even a moderate discrepancy is that many.
inline constexpr const char* kLimitsOutOfReach =
    "The confidence limits cannot be computed: the individual's obtained score lies too far from the "
    "predicted score (too many standard errors for a sample of this size). Check the individual's scores "
    "and the sample size.";

// Fills lowerPercent and/or upperPercent of the analysis as the choice asks, and the same limits on the
// effect size (effectLower, effectUpper); the search's range error becomes std::range_error with
// kLimitsOutOfReach.
void ComputeLimits(CaseAnalysis& analysis, LimitChoice limits, Messenger& messenger);

}  // namespace brindle
