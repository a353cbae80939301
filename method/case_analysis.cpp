/*
 * Measures one discrepancy on two scales: over the standard error for a new case it gives t and
 * the probabilities, over seEstimate the effect size and, with the leverage, the limit statistic.
 */
#include "method/extended.h"
#include "method/case_analysis.h"

#include <algorithm>
#include <cmath>

#include "distrib/floating_point.h"

namespace brindle {

using distrib::Noted;

void TestDiscrepancy(CaseAnalysis& a, double y0, double n, std::int32_t df, double spread) {
    using std::sqrt;
    const Noted obtained = y0, predicted = a.predicted, seEstimate = a.seEstimate, sampleSize = n;
    a.discrepancy = double(obtained - predicted);
    const Noted seNewCase = seEstimate * sqrt(Noted(spread) + 1.0 / sampleSize + 1.0);
    a.seNewCase = double(seNewCase);
    a.tStatistic = double((obtained - predicted) / seNewCase);
    a.df = df;
    const double upperTail = 1.0 - CentralTCdf(a.df, fabs(a.tStatistic));
    // The series can round just above 1 for a very large |t| with even df; a probability is never
    // negative.
    a.pTwoTailed = std::clamp(2.0 * upperTail, 0.0, 1.0);
    // The CDF was given |t|, so this is the tail on the discrepancy's own side: 0.03 here means
    // pTwoTailed 0.06 and percentBeyond 3.
    a.pOneTailed = std::clamp(upperTail, 0.0, 1.0);
    a.percentBeyond = 100.0 * a.pOneTailed;
    const Noted leverage = Noted(spread) + 1.0 / sampleSize;
    a.leverage = double(leverage);
    a.effectSize = double((obtained - predicted) / seEstimate);
    a.limitStatistic = double(-Noted(fabs(y0 - a.predicted)) / seEstimate / sqrt(leverage));
    // Checked last, so a is already overwritten when this throws.
    distrib::CheckFloatingPoint();
}

}  // namespace brindle
