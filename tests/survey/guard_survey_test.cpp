// The measured margins of the confidence-limit search (method/search_assumptions.h) against the survey that
// sized them (bench/guard_survey_lib), in few cases drawn from a fixed seed: each test fails when a margin is
// less than twice the largest quantity the survey measures in its units (its headroom below 2), and prints
// one line per margin with what was measured and the headroom. bench/guard_survey runs the same surveys on
// as many cases as asked.
//
// A headroom is the margin over the largest measured quantity. Where the survey found nothing to measure:
// - if its probes stop at a coarsest resolution (the guard's nearest probe lies 1/64 of a noise unit beyond
//   the bracket, and a disagreement nearer would go unseen), the resolution stands in for the measurement
//   and the headroom is a lower bound;
// - if its probes sweep down to nothing (the direct decisions' probes approach delta*, where F(T) - p falls
//   to the last bits of p), or what it measures is an excess that never occurred (a computed density above
//   its bound), the headroom is unbounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "bench/guard_survey_lib.h"
#include "method/search_assumptions.h"

namespace {

using namespace brindle::survey;
using distrib::Extended;
using namespace distrib::literals;
using namespace distrib::functions;

constexpr std::uint64_t kSeed = 1;
const Extended kRequiredHeadroom = 2.0_x;

// The case counts, each survey from its own generator seeded with kSeed. In the optimised build the surveys
// of ordinary cases take a millisecond (density, allowance) to thirty milliseconds (direct decisions) a
// case. Far from the line the guard and direct surveys, which run dozens of quantiles a case, take one to
// four seconds a case, so only the first two are surveyed (the second far guard case of seed 1 holds the
// farthest disagreement surveyed here, 1/16 of a noise unit); the density and allowance surveys run one a
// case.
constexpr int kGuardCases = 300, kFarGuardCases = 2;
constexpr int kDirectCases = 100, kFarDirectCases = 2, kZeroCases = 500;
constexpr int kDensityCases = 1000, kFarDensityCases = 20;
constexpr int kAllowanceCases = 1000, kFarAllowanceCases = 20;

std::string Format(Extended value, int digits = 3) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, static_cast<long double>(value));
    return buffer;
}

// A margin against what the survey measured in its units.
struct Headroom {
    std::string margin;             // the constant and its value, in the units of the measurement
    Extended value = 0.0_x;       // the margin (or the part of it that is a margin)
    Extended measured = 0.0_x;    // the largest quantity measured in the margin's units; 0: none found
    Extended resolution = 0.0_x;  // stands for the measurement when none was found (0: unbounded)
    std::string found;              // what was measured, in words
    std::string at;                 // the case of the largest measurement

    Extended Ratio() const {
        const Extended against = measured > 0.0_x ? measured : resolution;
        return against > 0.0_x ? value / against : INFINITY;
    }
    std::string Figure() const {
        if (!isfinite(Ratio())) return "unbounded";
        return (measured > 0.0_x ? "" : "at least ") + Format(Ratio());
    }
};

// Prints the margin's line; the caller checks it, or reports it as part of a margin that is checked.
Extended Report(const Headroom& h) {
    std::printf("[ headroom ] %s: %s; headroom %s\n", h.margin.c_str(), h.found.c_str(), h.Figure().c_str());
    std::fflush(stdout);
    return h.Ratio();
}

void Check(const Headroom& h) {
    const Extended headroom = Report(h);
    EXPECT_GE(headroom, kRequiredHeadroom)
        << h.margin << ": headroom " << h.Figure() << ", below " << Format(kRequiredHeadroom) << ": " << h.found
        << (h.at.empty() ? "" : "; at " + h.at);
}

std::string Counts(int cases, int farCases) {
    return std::to_string(cases) + (farCases > 0 ? " ordinary and " + std::to_string(farCases) + " far" : "") +
           " cases, seed " + std::to_string(kSeed);
}

// The largest disagreement in words, or none.
std::string Largest(Extended units, const char* unit) {
    return units > 0.0_x ? "the largest disagreement " + Format(units) + " " + unit : std::string("no disagreement");
}

// kGuardMargin: the farthest disagreement beyond the bracket between mid < delta* and T > Q(p; df, mid), in
// noise units (the guard reaches kGuardMargin units beyond the bracket, and half its width more).
TEST(GuardSurvey, GuardMargin) {
    std::mt19937_64 random(kSeed), farRandom(kSeed);
    const GuardFindings ordinary = SurveyGuard(kGuardCases, random, false);
    const GuardFindings far = SurveyGuard(kFarGuardCases, farRandom, true);
    ASSERT_GE(ordinary.cases, kGuardCases / 2);
    ASSERT_GE(far.cases, 1);
    const GuardFindings& worst = far.farthestUnits > ordinary.farthestUnits ? far : ordinary;
    const int probes = ordinary.probes + far.probes, disagreements = ordinary.disagreements + far.disagreements;
    const std::string counts = std::to_string(disagreements) + " disagreements in " + std::to_string(probes) +
                               " probes of " + Counts(ordinary.cases, far.cases);
    Check({"kGuardMargin " + Format(brindle::kGuardMargin) + " noise units", brindle::kGuardMargin, worst.farthestUnits,
           ldexp(1.0_x, kNearestGuardProbe),
           (worst.farthestUnits > 0.0
                ? "the farthest disagreement " + Format(worst.farthestUnits) + " noise units beyond the bracket (" +
                      Format(std::max(ordinary.largestGuardShare, far.largestGuardShare)) + " of the case's guard)"
                : "no disagreement as near as the nearest probe, " + Format(ldexp(1.0_x, kNearestGuardProbe)) +
                      " noise units beyond the bracket") +
               ", " + counts,
           worst.farthestAt});
}

// kDirectMargin: the largest |F(T) - p| at which its sign disagrees with T > Q(p; df, delta), in units of
// ArgumentNoise (near delta* and at delta = 0) and of the distribution's ArgumentRounding (near delta*).
TEST(GuardSurvey, DirectMargin) {
    std::mt19937_64 random(kSeed), farRandom(kSeed), zeroRandom(kSeed);
    const DirectFindings ordinary = SurveyDirectDecisions(kDirectCases, random, false, false);
    const DirectFindings far = SurveyDirectDecisions(kFarDirectCases, farRandom, true, false);
    const DirectFindings zero = SurveyDirectDecisions(kZeroCases, zeroRandom, false, true);
    ASSERT_GE(ordinary.cases, kDirectCases / 2);
    ASSERT_GE(far.cases, 1);
    ASSERT_GE(zero.cases, kZeroCases / 2);

    const DirectFindings* noiseWorst = &ordinary;
    for (const DirectFindings* f : {&far, &zero})
        if (f->largestNoiseUnits > noiseWorst->largestNoiseUnits) noiseWorst = f;
    const int probes = ordinary.probes + far.probes + zero.probes;
    Check({"kDirectMargin " + Format(brindle::kDirectMargin) + " units of ArgumentNoise", brindle::kDirectMargin,
           noiseWorst->largestNoiseUnits, 0.0_x,
           Largest(noiseWorst->largestNoiseUnits, "units") + " (" +
               std::to_string(ordinary.disagreements + far.disagreements + zero.disagreements) + " disagreements in " +
               std::to_string(probes) + " probes of " + Counts(ordinary.cases, far.cases) + ", and " +
               std::to_string(zero.cases) + " cases at delta = 0)",
           noiseWorst->largestNoiseUnitsAt});

    const DirectFindings& roundingWorst = far.largestRoundings > ordinary.largestRoundings ? far : ordinary;
    const int withRounding =
        ordinary.disagreements - ordinary.withoutRounding + far.disagreements - far.withoutRounding;
    Check({"kDirectMargin " + Format(brindle::kDirectMargin) + " units of ArgumentRounding", brindle::kDirectMargin,
           roundingWorst.largestRoundings, 0.0_x,
           Largest(roundingWorst.largestRoundings, "units") + " (" + std::to_string(withRounding) +
               " disagreements in " + std::to_string(ordinary.probes + far.probes) + " probes of " +
               Counts(ordinary.cases, far.cases) + "; " +
               std::to_string(ordinary.decidedByRounding + far.decidedByRounding) +
               " probes decided by the rounding that ArgumentNoise leaves to the quantile)",
           roundingWorst.largestRoundingsAt});
}

// kDensityFactor and kDensityFloor: at every refinement pass of the quantile at delta* with a finite bound,
// the computed density against kDensityFactor times DensityBound plus kDensityFloor.
TEST(GuardSurvey, DensityBound) {
    std::mt19937_64 random(kSeed), farRandom(kSeed);
    const DensityFindings ordinary = SurveyDensityBound(kDensityCases, random, false);
    const DensityFindings far = SurveyDensityBound(kFarDensityCases, farRandom, true);
    ASSERT_GE(ordinary.cases, kDensityCases / 2);
    ASSERT_GE(far.cases, kFarDensityCases / 2);
    // Both sides of the floor zone are measured.
    ASSERT_GT(ordinary.passes + far.passes - ordinary.passesBelowFloorZone - far.passesBelowFloorZone, 0);
    ASSERT_GT(ordinary.passesBelowFloorZone + far.passesBelowFloorZone, 0);
    const std::string counts = Counts(ordinary.cases, far.cases);

    // The bound holds for the density itself, so kDensityFactor times it only has to take in how far the
    // computed density exceeds it: the margin is the factor's excess over 1 (kDensityFactor over the
    // largest ratio itself is below 2 by design, as the bound is tight far out in a tail), against the
    // largest excess of the computed density over the bound, relative to the bound.
    const DensityFindings& ratioWorst = far.largestRatio > ordinary.largestRatio ? far : ordinary;
    const Extended excess = std::max(ratioWorst.largestRatio - 1.0_x, 0.0_x);
    Check({"kDensityFactor " + Format(brindle::kDensityFactor) + ", " + Format(brindle::kDensityFactor - 1.0_x) +
               " of the bound above it",
           brindle::kDensityFactor - 1.0_x, excess, 0.0_x,
           "the largest computed density / bound " + Format(ratioWorst.largestRatio, 6) + " (kDensityFactor " +
               Format(brindle::kDensityFactor / ratioWorst.largestRatio) + " times it), " +
               (excess > 0.0_x ? Format(excess) + " of the bound above it" : "never above the bound") + ", " +
               std::to_string(ordinary.passes + far.passes) + " passes of " + counts,
           ratioWorst.largestRatioAt});

    const DensityFindings& floorWorst = far.largestBelowFloor > ordinary.largestBelowFloor ? far : ordinary;
    Check({"kDensityFloor " + Format(brindle::kDensityFloor), brindle::kDensityFloor, floorWorst.largestBelowFloor,
           0.0_x,
           "the largest |computed density| where the bound is below " + Format(kDensityBoundFloorZone) + " " +
               Format(floorWorst.largestBelowFloor) + " (" +
               std::to_string(ordinary.passesBelowFloorZone + far.passesBelowFloorZone) + " passes of " + counts + ")",
           floorWorst.largestBelowFloorAt});
}

// kAllowanceFloor and kAllowanceFactor: at the evaluations of F that the hints reason from, the computed F
// against Boost.Math's (whose own error, about 1e-16 even far from the line, is counted in). The hints allow
// each evaluation the sum, kAllowanceFloor + kAllowanceFactor times DistributionFunctionNoise, so the sum is
// what is checked; the headroom of each part alone is printed, unchecked (far from the line the computed F
// strays from the exact one by tens of noise units, which the floor takes in).
TEST(GuardSurvey, Allowance) {
    std::mt19937_64 random(kSeed), farRandom(kSeed);
    const AllowanceFindings ordinary = SurveyAllowance(kAllowanceCases, random, false);
    const AllowanceFindings far = SurveyAllowance(kFarAllowanceCases, farRandom, true);
    ASSERT_GE(ordinary.cases, kAllowanceCases / 2);
    ASSERT_GE(far.cases, kFarAllowanceCases / 2);
    EXPECT_EQ(ordinary.withoutReference + far.withoutReference, 0) << "Boost could not evaluate F at some points";
    const std::string counts =
        std::to_string(ordinary.points + far.points) + " evaluations in " + Counts(ordinary.cases, far.cases);
    const AllowanceFindings& errorWorst = far.largestError > ordinary.largestError ? far : ordinary;
    Report({"kAllowanceFloor " + Format(brindle::kAllowanceFloor) + " alone (unchecked)", brindle::kAllowanceFloor,
            errorWorst.largestError, 0.0_x, "the largest |F - Boost's F| " + Format(errorWorst.largestError),
            errorWorst.largestErrorAt});
    const AllowanceFindings& unitsWorst = far.largestNoiseUnits > ordinary.largestNoiseUnits ? far : ordinary;
    Report({"kAllowanceFactor " + Format(brindle::kAllowanceFactor) + " noise units alone (unchecked)",
            brindle::kAllowanceFactor, unitsWorst.largestNoiseUnits, 0.0_x,
            "the largest |F - Boost's F| " + Format(unitsWorst.largestNoiseUnits) +
                " units of DistributionFunctionNoise (" + Format(ordinary.largestNoiseUnits) + " in ordinary cases)",
            unitsWorst.largestNoiseUnitsAt});
    const AllowanceFindings& shareWorst = far.largestShare > ordinary.largestShare ? far : ordinary;
    Check({"kAllowanceFloor + kAllowanceFactor noise units", 1.0_x, shareWorst.largestShare, 0.0_x,
           "the largest |F - Boost's F| " + Format(shareWorst.largestShare) + " of the allowance, " + counts,
           shareWorst.largestShareAt});
}

}  // namespace
