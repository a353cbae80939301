// The analysis with several predictors: from the control sample's means, SDs, correlation matrix and size,
// the regression of the criterion Y on predictors X1..Xk, applied to one individual, whose discrepancy is
// tested and given confidence limits exactly as in the analysis with one predictor (TestDiscrepancy and
// ComputeLimits). With one predictor every result is the same double as AnalyseBivariate's.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "method/case_analysis.h"

namespace brindle {

// The equation takes at most this many predictors (the windows take fewer).
inline constexpr int kMaxPredictors = 20;

// Above this variance inflation factor (the diagonal of the inverse of the predictors' correlation matrix)
// a predictor is nearly collinear with the others: the analysis cautions, giving how far the rounding of
// correlations published to three decimals can move the individual's predicted score, and refuses when
// that is more than kLargestRoundingMovement standard errors for the new case. multiple_regression.cpp
// has the measurements behind both.
inline constexpr double kMaxVarianceInflation = 10.0;
inline constexpr double kLargestRoundingMovement = 0.5;
inline constexpr double kCorrelationRounding = 0.0005;  // half the last place of three decimals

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
    // The predictors whose variance inflation exceeds kMaxVarianceInflation, and how far moving every
    // correlation by kCorrelationRounding can move the predicted score (in its units); empty below the
    // limit.
    struct Caution {
        std::vector<std::size_t> predictors;
        double movement = 0;
        bool operator==(const Caution&) const = default;
    };
    std::optional<Caution> caution;
    // The intercept, the standard error of estimate and everything about the individual, as in the
    // analysis with one predictor; its correlation and slope are left 0 (see coefficients).
    CaseAnalysis individual;
};

// What the analysis refuses, and the inputs it concerns.
struct MultipleProblem {
    enum class Kind {
        PredictorCount,       // no predictor, or more than kMaxPredictors
        ShapeMismatch,        // a matrix or a list of scores of the wrong size
        NotFinite,            // `quantity` of `variables` is not a finite number
        SampleSize,           // N not a whole number from k + 2 to 2147483647
        StandardDeviation,    // the SD of variables[0] is not above 0
        Diagonal,             // the correlation of variables[0] with itself is not 1
        Correlation,          // the correlation of variables[0] and [1] is not within (-1, 1)
        Asymmetry,            // the matrix holds different values for the pair variables[0], [1]
        NotPositiveDefinite,  // no sample can have these correlations
        Collinear,            // variables, the predictors whose variance inflation exceeds the limit, where
                              // the rounding of the correlations moves the prediction too far (movement, limit)
    };
    enum class Quantity { SampleSize, Mean, StandardDeviation, Correlation, Score };
    Kind kind = Kind::ShapeMismatch;
    Quantity quantity = Quantity::SampleSize;  // NotFinite's
    std::vector<std::size_t> variables;        // indices into MultipleInputs::variables
    double movement = 0;                       // Collinear's: the predicted score's movement ...
    double limit = 0;                          // ... and kLargestRoundingMovement standard errors for the new case
    bool operator==(const MultipleProblem&) const = default;
};

// The checks, in order; the first problem, or nothing when the inputs can be analysed.
std::optional<MultipleProblem> CheckMultipleInputs(const MultipleInputs& inputs);

// The regression and the test without the limits, for inputs CheckMultipleInputs has passed (throws
// std::invalid_argument otherwise, distrib::FloatingPointError on an invalid step).
MultipleAnalysis AnalyseMultiple(const MultipleInputs& inputs);

// The checks and, when they pass, the analysis without the limits, with one pass of the linear algebra
// (throws distrib::FloatingPointError on an invalid step).
std::variant<MultipleProblem, MultipleAnalysis> CheckAndAnalyseMultiple(const MultipleInputs& inputs);

}  // namespace brindle
