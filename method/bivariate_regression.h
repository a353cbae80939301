// The regression of Y on one predictor X from the control sample's summary statistics, applied to one
// individual: the slope and intercept from the means, SDs and correlation, and the test of the
// individual's discrepancy (TestDiscrepancy). The correlation may come from the t of a paired-samples
// t test comparing the X and Y means.
#pragma once

#include <cstdint>

#include "method/case_analysis.h"

namespace brindle {

// The control sample (N at least 3) and the individual's two scores, as numbers.
struct BivariateCase {
    double meanX = 0;
    double sdX = 0;
    double meanY = 0;
    double sdY = 0;
    std::int32_t n = 0;
    double x = 0;  // the individual's score on X
    double y = 0;  // and obtained score on Y
};

// r from the paired t: the variance of the differences is N ((mx - my) / t)^2, and
// var(X - Y) = sx^2 + sy^2 - 2 r sx sy. A zero t divides by zero (an invalid operation when the means
// are equal too), which throws distrib::FloatingPointError.
double CorrelationFromPairedT(const BivariateCase& c, double t);

// The regression with correlation r and the test of the individual's discrepancy, without the limits.
CaseAnalysis AnalyseBivariate(const BivariateCase& c, double r);

// The standard error of the regression's prediction for a new case at x:
// seEstimate * sqrt((x - meanX)^2 / (sdX^2 (n - 1)) + 1 / n + 1).
double StandardErrorForNewCase(double seEstimate, double meanX, double sdX, double n, double x);

}  // namespace brindle
