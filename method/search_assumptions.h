// What the fast confidence-limit search assumes about the library's noncentral t distribution function F,
// in one place: each constant says whether it is proved, modelled or measured. docs/confidence-limits.md
// gives the argument, the measurement behind each number and the test or survey that checks it, and
// defines the words used here: a noise unit (how far the computed F may stray from a smooth function of
// delta, DistributionFunctionNoise), an allowance (what a comparison adds for such straying) and a
// clearance (how far a value certainly lies beyond what it is compared with).
#pragma once

#include "distrib/numeric.h"
#include "method/extended.h"

namespace brindle {

// --- The noise of F across deltas (the root and its guard) ---

// Modelled: F's constant error across deltas, beyond the roundings that grow with lambda and T
// (GrowingNoise): the series and the incomplete beta values (about 1e-11), the quantile's stopping
// tolerance, and the jump of up to 7e-11 where the starting index k steps.
inline const Extended kFAccuracy = 1e-10_x;

// Measured: the guard about delta* is this many noise units (of delta: noise over |dF/ddelta|) wide on
// each side; the widest disagreement found between mid < delta* and the quantile's comparison was 1/16
// of a unit beyond the bracket (far from the line, and at df 1.8e9).
inline const Extended kGuardMargin = 4.0_x;

// Measured: |g| this many noise units above 0 has a sure sign (the points the local slope is taken from).
inline const Extended kRobust = 64.0_x;

// Modelled: the double-precision estimate follows F to about 5e-11 where F lies between 0.01 and 0.99, so
// its root lies within half a noise unit of F's; Newton's steps on it stop within a quarter of a unit of
// its root (at a point, or at the end of a step whose own error the curvature puts that close), and F is
// evaluated this many units either side to certify.
inline const Extended kCertificationOffset = 2.0_x;
// Where Newton's steps go astray, the bracketing search on the estimate narrows to this share of a unit.
inline const Extended kEstimateNarrowing = 1.0_x / 64.0_x;

// Measured: below |delta| = sqrt(1e-11) the incomplete gamma series takes lambda = delta^2 / 2 as 0, and F
// moves the wrong way in delta by up to kZeroZoneError; near a root that close to 0 the whole zone is
// left to the quantile.
inline const Extended kZeroZone = 1e-5_x;
inline const Extended kZeroZoneError = 1.3e-6_x;

// Proved (by the library's definition): below this |delta| the distribution answers with the central t.
inline const Extended kCentralT = distrib::kNearlyEqualTolerance;

// --- One F deciding a step inside the guard ---

// Modelled: how far F at one delta strays from a rising function of its argument, beyond the roundings
// that grow (ArgumentNoise); the incomplete beta's continued fraction stops within 5e-12 of itself.
inline const Extended kArgumentAccuracy = 1e-11_x;

// Measured: F(T) - p beyond this many units of ArgumentNoise, or of the distribution's ArgumentRounding,
// decides T against the p-quantile; the largest disagreement found was 0.059 units of ArgumentRounding (in
// an earlier library; 0.0094 with a later one, far from the line, and none with the present one) and
// 3.3e-4 units of ArgumentNoise. ArgumentRounding takes each of its roundings four times over already.
inline const Extended kDirectMargin = 1.0_x;

// The domain, not an assumption: the quantile answers the ends of the support within 5e-12, so the root is
// only looked for at probabilities this far inside (0, 1); elsewhere every step goes to the quantile.
inline const Extended kSmallestP = 1e-9_x;

// --- A quantile's passes settled without a series (the hints) ---

// Proved: F(x; df, delta) = E[Phi(x sqrt(V / df) - delta)] has slopes in x and in delta of at most
// 1 / sqrt(2 pi) in size.
inline const Extended kSlopeBound = distrib::kInvSqrt2Pi;

// Measured: an evaluation of F is allowed kAllowanceFactor times DistributionFunctionNoise, on a floor of
// kAllowanceFloor; the computed F strayed from Boost.Math's by at most 0.0085 of that allowance (up to
// 1e-8, 39 noise units, far from the line, where the floor carries it).
inline const Extended kAllowanceFloor = 1e-6_x;
inline const Extended kAllowanceFactor = 64.0_x;

// Measured: the computed density is taken as at most kDensityFactor times the distribution's DensityBound
// plus kDensityFloor; the computed density was never above 0.99992 of the bound, and where the bound was
// below 1e-12 it was at most 2.3e-12 in size.
inline const Extended kDensityFactor = 1.5_x;
inline const Extended kDensityFloor = 1e-9_x;

}  // namespace brindle
