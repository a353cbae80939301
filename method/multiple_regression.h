// The analysis with several predictors: from the control sample's means, SDs, correlation matrix and size,
// the regression of the criterion Y on predictors X1..Xk, applied to one individual, whose discrepancy is
// tested and given confidence limits exactly as in the analysis with one predictor (TestDiscrepancy and
// ComputeLimits). With one predictor every result is the same double as AnalyseBivariate's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "method/case_analysis.h"
#include "method/messages.h"

namespace brindle {

// The equation takes at most this many predictors (the windows take fewer).
inline constexpr int kMaxPredictors = 20;

// A predictor is refused when its variance inflation factor (the diagonal of the inverse of the
// predictors' correlation matrix) exceeds this; see multiple_regression.cpp for the measurement behind it.
inline constexpr double kMaxVarianceInflation = 10.0;

// One variable of the control sample as published.
struct SampleVariable {
    std::string name;
    double mean = 0;
    double sd = 0;
    bool operator==(const SampleVariable&) const = default;
};

struct MultipleInputs {
    double n = 0;                                   // the control sample's size, as given
    std::vector<SampleVariable> variables;          // the k predictors in order, then the criterion
    std::vector<std::vector<double>> correlations;  // (k+1) x (k+1), rows and columns as variables
    std::vector<double> scores;                     // the individual's k predictor scores
    double obtained = 0;                            // the individual's obtained score on the criterion
    LimitChoice limits = LimitChoice::TwoSided;
};

struct MultipleAnalysis {
    std::vector<double> standardized;       // beta = Rxx^-1 rxy
    std::vector<double> coefficients;       // b_j = beta_j sy / sx_j
    std::vector<double> varianceInflation;  // (Rxx^-1)_jj
    double rSquared = 0;                    // rxy . beta
    // The intercept, the standard error of estimate and everything about the individual, as in the
    // analysis with one predictor; its correlation and slope are left 0 (see coefficients).
    CaseAnalysis individual;
};

struct MultipleComputeResult {
    ComputeOutcome outcome = ComputeOutcome::Failed;  // Success, InputRefused or Failed
    std::string refusal;                              // InputRefused: what was wrong (also shown as a warning)
    MultipleAnalysis analysis;
};

// The checks, in order; the first refusal's text, or nothing when the inputs can be analysed.
std::optional<std::string> CheckMultipleInputs(const MultipleInputs& inputs);

// The regression and the test without the limits, for inputs CheckMultipleInputs has passed (throws
// std::invalid_argument with the refusal otherwise, distrib::FloatingPointError on an invalid step).
MultipleAnalysis AnalyseMultiple(const MultipleInputs& inputs);

// The whole Compute: the checks (a refusal is shown through messenger.Warning), the analysis and the
// limits the choice asks for (an error is shown through messenger.Error).
MultipleComputeResult RunMultipleCompute(const MultipleInputs& inputs, Messenger& messenger);

// The refusals' texts, for the front ends and the tests.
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
std::string Collinear(const std::vector<std::string>& names);
}  // namespace refusal

}  // namespace brindle
