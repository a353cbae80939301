// How close to the root delta* of F(T; df, delta) = p the comparison mid < delta* can disagree with the
// comparison T > Q(p; df, mid) that the search used to make through the quantile: the measurement behind
// the size of the guard (kGuardMargin) within which the search does not go by delta* alone.
//
// For random (df, T, p) the survey probes deltas 2^k noise units (k = -6 to 6) beyond either end of the
// bracket that holds delta*, and prints the farthest probe, in noise units and absolutely, at which the
// two comparisons disagree, and the largest share of its guard (measured from delta*) it reached.
//
// With "direct", it measures instead what lets one F decide a step inside the guard (kDirectMargin): at
// deltas 2^k noise units (k = -40 to 3) either side of delta*, where F(T; df, delta) is as close to p as
// the search ever meets it, it compares the sign of F(T) - p with T > Q(p; df, delta), and prints the
// largest |F(T) - p| at which they disagree, in units of ArgumentNoise and of ArgumentRounding (the density
// at T taken at the probe), and how many probes the steps decide that ArgumentNoise leaves to the
// quantile. With "zero", the same at delta = 0 (the central t), for T 2^-70 to 1 of itself beside the
// quantile.
//
// With "density" (or "density-far"), it measures what lets a quantile's refinement pass far out in a tail
// halve its bracket unevaluated: at every pass of the quantile at delta*, it compares the computed density
// with the distribution's DensityBound, and prints the largest ratio of the two and the largest computed
// density where the bound is below 1e-12 (the rounding of a series whose terms cancel).
//
// With "allowance" (or "allowance-far"), it measures what the hints allow an evaluation of F
// (kAllowanceFactor, kAllowanceFloor): at every evaluation of the comparison with the quantile at delta*, it
// compares the computed F with Boost.Math's, and prints the largest difference, in size, in noise units and
// as a share of the allowance.
//
// The measurements are in guard_survey_lib.cpp, which the survey test (tests/survey) holds each margin to.
//
// Usage: guard_survey [CASES] [SEED] [far|direct|direct-far|zero|density|density-far|allowance|allowance-far].
// Without "far", cases with |delta*| > 2000 (whose quantiles take up to seconds) are left out; with it, only
// individuals hundreds to tens of thousands of standard errors from the line in small samples are surveyed.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/guard_survey_lib.h"
#include "method/search_assumptions.h"

int main(int argc, char** argv) {
    namespace survey = brindle::survey;
    const int cases = argc > 1 ? std::atoi(argv[1]) : 500;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    const std::string mode = argc > 3 ? argv[3] : "";
    if (mode == "direct" || mode == "direct-far" || mode == "zero") {
        const survey::DirectFindings found =
            survey::SurveyDirectDecisions(cases, random, mode == "direct-far", mode == "zero", stdout);
        std::printf(
            "%d cases, %d probes, %d disagreements; the largest |F(T) - p| %.3Lg, %.3Lg argument-noise units "
            "(margin %.0Lf), %.3Lg argument roundings (%d without one); %d probes decided by the roundings alone\n",
            found.cases, found.probes, found.disagreements, static_cast<long double>(found.largest), static_cast<long double>(found.largestNoiseUnits),
            static_cast<long double>(brindle::kDirectMargin), static_cast<long double>(found.largestRoundings), found.withoutRounding, found.decidedByRounding);
        return 0;
    }
    if (mode == "density" || mode == "density-far") {
        const survey::DensityFindings found = survey::SurveyDensityBound(cases, random, mode == "density-far", stdout);
        std::printf(
            "%d cases, %d passes with a bound; the largest density / bound %.6Lg, the largest |density| "
            "where the bound is below 1e-12: %.3Lg\n",
            found.cases, found.passes, static_cast<long double>(found.largestRatio), static_cast<long double>(found.largestBelowFloor));
        return 0;
    }
    if (mode == "allowance" || mode == "allowance-far") {
        const survey::AllowanceFindings found = survey::SurveyAllowance(cases, random, mode == "allowance-far", stdout);
        std::printf(
            "%d cases, %d evaluations (%d without Boost's F); the largest |F - Boost's F| %.3Lg (floor %.3Lg), "
            "%.3Lg noise units (factor %.0Lf), %.3Lg of the allowance\n",
            found.cases, found.points, found.withoutReference, static_cast<long double>(found.largestError), static_cast<long double>(brindle::kAllowanceFloor),
            static_cast<long double>(found.largestNoiseUnits), static_cast<long double>(brindle::kAllowanceFactor), static_cast<long double>(found.largestShare));
        return 0;
    }
    const survey::GuardFindings found = survey::SurveyGuard(cases, random, mode == "far", stdout);
    std::printf(
        "%d cases, %d probes, %d disagreements; the farthest %.3g noise units (guard %.0Lf units), "
        "%.3g in delta, %.3g of that case's guard\n",
        found.cases, found.probes, found.disagreements, found.farthestUnits, static_cast<long double>(brindle::kGuardMargin),
        found.farthestAbsolute, found.largestGuardShare);
}
