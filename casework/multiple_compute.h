// Compute with several predictors from the analysis's inputs as numbers (a summary file, the worksheet once
// read, a row of a batch): the checks, each refusal with its kind, field and text, the regression, the
// test of the discrepancy and the limits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "casework/refusal.h"
#include "method/messages.h"
#include "method/multiple_regression.h"

namespace brindle {

struct MultipleComputeResult {
    ComputeOutcome outcome = ComputeOutcome::Failed;  // Success, InputRefused or Failed
    std::optional<Refusal> refusal;                   // why not Success (also told through the messenger)
    MultipleAnalysis analysis;
};

// The refusal of a problem the checks found. Its field names the variables by their index in
// inputs.variables: a GridCell's row is that index (the worksheet maps it to its own row).
Refusal MultipleRefusal(const MultipleProblem& problem, const MultipleInputs& inputs);

// The whole Compute: the checks (a refusal is shown through messenger.Warning), the analysis and the
// limits the choice asks for (an error is shown through messenger.Error).
MultipleComputeResult RunMultipleCompute(const MultipleInputs& inputs, Messenger& messenger);

// The refusals' texts.
// The caution of an analysis whose predictors are nearly collinear (variableNames: the predictors, then the
// criterion), naming them with their variance inflation factors and the movement of the predicted score that the rounding of the correlations allows;
// empty when there is none.
std::string CautionText(const std::vector<std::string>& variableNames, const MultipleAnalysis& analysis);

namespace refusal {
std::string PredictorCount(std::size_t k);
std::string ShapeMismatch();
std::string NotFinite(const std::string& what);
std::string SampleSize(double n, std::size_t k);
std::string StandardDeviation(const std::string& name, double sd);
std::string Diagonal(const std::string& name, double value);
std::string Correlation(const std::string& a, const std::string& b, double r);
std::string Asymmetry(const std::string& a, const std::string& b, double ab, double ba);
std::string NotPositiveDefinite();
std::string Collinear(const std::vector<std::string>& names, double movement, double limit);
// A floating-point fault in the analysis (`fault` is its own text), said in the user's terms.
std::string ArithmeticFault(const std::string& fault);
}  // namespace refusal

}  // namespace brindle
