// One Compute of the analysis with one predictor, as every front end runs it: read and check the eight
// inputs as typed, save them, build the regression of Y on X from the summary statistics, test the
// individual's discrepancy and put confidence limits on the percentage.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "casework/refusal.h"
#include "casework/variant_profile.h"
#include "method/bivariate_regression.h"
#include "method/case_analysis.h"
#include "method/messages.h"

namespace brindle {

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

struct ComputeResult {
    ComputeOutcome outcome = ComputeOutcome::Failed;
    std::optional<Refusal> refusal;  // why not Success, with the input to correct (also told the messenger)
    // Each input as the worksheet's reader read it: every one the reader takes, those after a refused one
    // too (read without a message), so that nothing after Compute reads the texts again.
    std::array<std::optional<double>, kInputCount> values;
    BivariateCase numbers;  // the sample and the individual the analysis used (Success)
    CaseAnalysis analysis;
};

// Each text as the worksheet's reader reads it, without a word; empty where the reader refuses it.
std::array<std::optional<double>, kInputCount> ReadInputValues(const std::array<std::string, kInputCount>& texts);

// The whole Compute but the windows. The saver may be null (nothing is saved).
ComputeResult RunCompute(const ComputeInputs& inputs, Messenger& messenger, StatisticsSaver* saver);

}  // namespace brindle
