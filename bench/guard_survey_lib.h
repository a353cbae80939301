// The measurements behind the search's measured margins (method/search_assumptions.h), shared by the survey
// program bench/guard_survey and the survey test (tests/survey): each function surveys random cases drawn
// from one generator and returns what it found; the program prints it, the test holds each margin to it.
//
// A trace, when given, receives a line each time a survey finds a new largest value, as the program
// prints them.
#pragma once

#include "method/extended.h"

#include <cstdio>
#include <random>
#include <string>

namespace brindle::survey {

// One case: the confidence-limit search for delta with F(T; df, delta) = p.
struct SurveyCase {
    Extended df, T, p;
};

// Case i of a survey: p cycles through the four probabilities of the limits; df is mostly small, else up
// to 2e9; T lies 1e-3 to 1e3 below 0. Far: df 2 to 11 and T 10^2.5 to 10^4.7 below 0 (individuals hundreds
// to tens of thousands of standard errors from the line in small samples).
SurveyCase RandomCase(std::mt19937_64& random, bool far, int i);

// The largest |delta*| surveyed: ordinary cases leave out the slow ones, far cases reach the search's reach.
Extended LargestSurveyedDelta(bool far);

// The guard (kGuardMargin): for each case with a root, the comparison mid < delta* against T > Q(p; df,
// mid) at deltas 2^k noise units (k = kNearestGuardProbe to kFarthestGuardProbe) beyond either end of the
// bracket that holds delta*, where the sign of mid - delta* is certain.
inline constexpr int kNearestGuardProbe = -6, kFarthestGuardProbe = 6;
struct GuardFindings {
    int cases = 0, probes = 0, disagreements = 0;
    double farthestUnits = 0.0;      // the farthest disagreement beyond the bracket, in noise units (0: none)
    double farthestAbsolute = 0.0;   // the same in delta
    double largestGuardShare = 0.0;  // the farthest disagreement from delta*, as a share of that case's guard
    std::string farthestAt;          // the case of the farthest disagreement
};
GuardFindings SurveyGuard(int cases, std::mt19937_64& random, bool far, std::FILE* trace = nullptr);

// One F deciding a step (kDirectMargin): at deltas 2^k noise units (k = -40 to 3) either side of delta*, the
// sign of F(T) - p against T > Q(p; df, delta); at zero, the same at delta = 0 (the central t) for T 2^-70
// to 1 of itself beside the quantile. The disagreements' |F(T) - p| in units of ArgumentNoise and of the
// distribution's ArgumentRounding (the density at T taken at the probe; none at delta = 0).
struct DirectFindings {
    int cases = 0, probes = 0, disagreements = 0;
    int withoutRounding = 0;     // disagreements where ArgumentRounding is not a number (delta = 0)
    int decidedByRounding = 0;   // probes that ArgumentRounding decides and ArgumentNoise leaves to the quantile
    Extended largest = 0.0_x;  // the largest |F(T) - p| of a disagreement
    Extended largestNoiseUnits = 0.0_x;  // ... in units of ArgumentNoise
    Extended largestRoundings = 0.0_x;   // ... in units of ArgumentRounding
    std::string largestNoiseUnitsAt, largestRoundingsAt;
};
DirectFindings SurveyDirectDecisions(int cases, std::mt19937_64& random, bool far, bool atZero,
                                     std::FILE* trace = nullptr);

// The density bound (kDensityFactor, kDensityFloor): at every refinement pass of the quantile at delta*
// where the distribution's DensityBound is finite, the computed density against the bound.
struct DensityFindings {
    int cases = 0, passes = 0;
    int passesBelowFloorZone = 0;          // passes where the bound is below kDensityBoundFloorZone
    Extended largestRatio = 0.0_x;       // the computed density over the bound, where the bound is >= 1e-12
    Extended largestBelowFloor = 0.0_x;  // the largest |computed density| where the bound is below 1e-12
    std::string largestRatioAt, largestBelowFloorAt;
};
inline const Extended kDensityBoundFloorZone = 1e-12_x;
DensityFindings SurveyDensityBound(int cases, std::mt19937_64& random, bool far, std::FILE* trace = nullptr);

// The allowance of the hints (kAllowanceFactor, kAllowanceFloor): at every evaluation of F that the
// comparison of T with the quantile at delta* makes (the points the hints reason from), the computed F
// against Boost.Math's noncentral t distribution function.
struct AllowanceFindings {
    int cases = 0, points = 0;
    int withoutReference = 0;              // points where Boost raised an error
    Extended largestError = 0.0_x;       // the largest |computed F - Boost's F|
    Extended largestNoiseUnits = 0.0_x;  // ... over DistributionFunctionNoise at the point
    Extended largestShare = 0.0_x;       // ... over the allowance at the point (floor + factor times the noise)
    std::string largestErrorAt, largestNoiseUnitsAt, largestShareAt;
};
AllowanceFindings SurveyAllowance(int cases, std::mt19937_64& random, bool far, std::FILE* trace = nullptr);

}  // namespace brindle::survey
