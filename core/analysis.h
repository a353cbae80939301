// One Compute: read and check the eight inputs, save them, build the regression of Y on X from the
// summary statistics, test the individual's discrepancy and put confidence limits on the percentage.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/messages.h"
#include "core/variant_profile.h"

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
};

struct ComputeInputs {
    Variant variant = Variant::Correlation;
    std::array<std::string, kInputCount> texts;     // exactly as typed
    std::array<std::string, kInputCount> captions;  // quoted by the refusal messages
    LimitChoice limits = LimitChoice::TwoSided;
};

// Writes the eight input texts once they have all passed their checks; a failure throws (its message
// is shown and Compute stops before any statistic is computed).
class StatisticsSaver {
public:
    virtual ~StatisticsSaver() = default;
    virtual void SaveCurrentData(const std::array<std::string, kInputCount>& texts) = 0;
};

enum class ComputeOutcome {
    Success,
    InputRefused,  // a check refused input `focusInput`; nothing saved
    TRefused,      // the t-value variant found the t impossible; statistics saved, focus to input 5
    Failed,        // an error ended Compute (shown through Messenger::Error); no report
};

struct ComputeResult {
    ComputeOutcome outcome = ComputeOutcome::Failed;
    int focusInput = 0;  // 1 to 8: the edit that gets the focus after a refusal
    CaseAnalysis analysis;
};

// The whole Compute but the windows. The saver may be null (nothing is saved).
ComputeResult RunCompute(const ComputeInputs& inputs, Messenger& messenger, StatisticsSaver* saver);

// The test of the individual's discrepancy, the same for every regression built from summary statistics.
// Given a.predicted and a.seEstimate, fills the discrepancy, the standard error for a new case
// seEstimate * sqrt(spread + 1/n + 1), t, df, the probabilities, the percentage beyond the individual,
// the leverage h = spread + 1/n and the statistic the confidence limits are found from,
// -|discrepancy| / seEstimate / sqrt(h). spread is the part of h that the individual's predictor scores
// make: (x - meanX)^2 / (sdX^2 (n - 1)) for one predictor. Throws distrib::FloatingPointError when a
// step overflowed or was invalid. The limits themselves are ComputeLimits' work.
void TestDiscrepancy(CaseAnalysis& a, double y0, double n, std::int32_t df, double spread);

// The standard error of the regression's prediction for a new case at x:
// seEstimate * sqrt((x - meanX)^2 / (sdX^2 (n - 1)) + 1 / n + 1).
double StandardErrorForNewCase(double seEstimate, double meanX, double sdX, double n, double x);

// P(T <= t) for Student's t with df >= 1 degrees of freedom by the classical finite series, with 2/pi
// taken as 0.636619772; about df/2 terms.
double CentralTCdf(std::int32_t df, double t);

}  // namespace brindle
