// What an analysis finds for one individual, whichever regression it is built on, and the test of the
// individual's discrepancy from the regression's prediction that every such regression shares.
#pragma once

#include <cstdint>
#include <optional>

namespace brindle {

enum class LimitChoice { TwoSided = 0, OneSidedLower = 1, OneSidedUpper = 2 };

struct CaseAnalysis {
    double correlation = 0;
    double slope = 0;
    double intercept = 0;
    double seEstimate = 0;
    double predicted = 0;
    double discrepancy = 0;
    double seNewCase = 0;
    double tStatistic = 0;
    std::int32_t df = 0;
    double pOneTailed = 0;
    double pTwoTailed = 0;
    double percentBeyond = 0;
    double leverage = 0;
    double limitStatistic = 0;
    std::optional<double> lowerPercent;  // only the limits the choice asks for are computed
    std::optional<double> upperPercent;
    // The effect size z: the discrepancy in standard deviations of the control population's discrepancies,
    // discrepancy / seEstimate. Its limits come from the same noncentralities as the percentage's, ordered
    // on the z axis: a one-sided limit on the percentage bounds z on one side only.
    double effectSize = 0;
    std::optional<double> effectLower;
    std::optional<double> effectUpper;
};

enum class ComputeOutcome {
    Success,
    InputRefused,  // a check refused an input; nothing saved
    TRefused,      // the t-value variant found the t impossible; statistics saved, focus to input 5
    Failed,        // an error ended Compute (shown through Messenger::Error); no report
};

// The test of the individual's discrepancy, the same for every regression built from summary statistics.
// Given a.predicted and a.seEstimate, fills the discrepancy, the standard error for a new case
// seEstimate * sqrt(spread + 1/n + 1), t, df, the probabilities, the percentage beyond the individual,
// the leverage h = spread + 1/n, the effect size discrepancy / seEstimate and the statistic the confidence
// limits are found from, -|discrepancy| / seEstimate / sqrt(h). spread is the part of h that the individual's predictor scores
// make: (x - meanX)^2 / (sdX^2 (n - 1)) for one predictor. Throws distrib::FloatingPointError when a
// step overflowed or was invalid. The limits themselves are ComputeLimits' work.
void TestDiscrepancy(CaseAnalysis& a, double y0, double n, std::int32_t df, double spread);

// P(T <= t) for Student's t with df >= 1 degrees of freedom by the classical finite series, with 2/pi
// taken as 0.636619772; about df/2 terms.
double CentralTCdf(std::int32_t df, double t);

}  // namespace brindle
