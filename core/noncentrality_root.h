// The noncentrality delta* at which the library's noncentral t distribution function, taken at the
// observed T, equals p: F(T; df, delta*) = p. F falls with delta, so a delta below delta* is one where T
// exceeds the p-quantile Q(p; df, delta) and a delta above it one where T falls short of it.
#pragma once

#include <optional>

#include "distrib/noncentral_t_distribution.h"

namespace brindle {

struct NoncentralityRoot {
    long double delta = 0.0L;  // delta*, or +-2 kReach when F(T) - p keeps its sign across the reach
    long double below = 0.0L;  // the last bracket: F(T; df, below) > p >= F(T; df, above); delta* is its centre
    long double above = 0.0L;
    // Within [guardLow, guardHigh] the sign of delta - delta* may disagree with the comparison of T with
    // the quantile: F is computed to about 1e-11, its rounding grows with delta^2 and T^2, the quantile
    // stops within 5e-12 of its own root, delta* is only known to a bracket, and F is not monotone in
    // delta near 0 (kZeroZone).
    long double guardLow = 0.0L;
    long double guardHigh = 0.0L;
    long double noiseScale = 0.0L;  // the rounding of F over |dF/ddelta|: the unit of the guard
    int evaluations = 0;            // of the library's distribution function
};

// The largest |delta| the distribution function accepts lies just below 65536 (delta^2 / 2 <= 2^31 - 1).
inline constexpr long double kReach = 65535.0L;

// Finds delta* in [-kReach, kReach] by a safeguarded secant iteration started from a normal approximation
// to the noncentral t, first on a double-precision estimate of F whose root two evaluations of the
// library's F then bracket, else on the library's F throughout; none when an evaluation of the library's
// F raised an error or the iteration did not settle. The distribution's parameters are changed; its df
// must be df.
std::optional<NoncentralityRoot> FindNoncentralityRoot(distrib::NoncentralTDistribution& distribution, long double df,
                                                       long double T, long double p);

// How far the computed F(x; df, delta) may stray from a smooth, rising function of x for x near T, at
// one delta: the growing roundings of F across deltas, but with a floor of kArgumentAccuracy instead of
// the jumps that only a change of delta brings (the starting index k of the series steps, the error of
// ln Gamma at k). At a fixed delta, what moves with x is the incomplete beta value at the start, whose
// continued fraction stops within 5e-12 of itself (about 2.5e-12 in F), and the quantile, whose last
// Newton step leaves F within far less of p, and whose last halving, if it ends that way, within 5e-12
// times the density. Where F(T; df, delta) - p is further from 0 than kDirectMargin times this, the
// comparison of T with the p-quantile at delta has the same answer, and one F decides the step that the
// guard (or delta = 0, or the zone near 0) would leave to a whole quantile.
long double ArgumentNoise(long double df, long double T, long double delta);
inline constexpr long double kArgumentAccuracy = 1e-11L;

// How far the computed F(x; df, delta) may stray from a smooth function of delta near (x, delta): the
// noise of the root and its guard.
long double DistributionFunctionNoise(long double df, long double x, long double delta);

// The multiple of ArgumentNoise, or of the distribution's ArgumentRounding, beyond which F(T; df, delta) - p
// decides T against Q(p; df, delta). bench/guard_survey (direct, direct-far, zero) found the sign of
// F(T) - p and the comparison with the quantile to disagree nowhere in 264,000 probes of 3000 cases at
// deltas 2^-40 to 8 noise units either side of delta* (F(T) down to within 1e-22 of p), nor in 4,752
// probes of 54 cases hundreds to tens of thousands of standard errors from the line; at delta = 0 (the
// central t) only where |F(T) - p| was at most 1.03e-16, 1e-5 of a unit. A margin of 8 units is 8e5 times
// that. In units of ArgumentRounding (the density at T taken at each probe): 7 disagreements in 264,000
// probes of another 3000 cases, the largest 0.059 units (|F(T) - p| 2.5e-12 at df 1.1e9), and none in
// 12,232 probes of 139 cases far from the line; the rounding decided 10% of the first probes and 54% of
// the far ones that ArgumentNoise left to the quantile.
inline constexpr long double kDirectMargin = 8.0L;

// The multiple of noiseScale that makes the guard. bench/guard_survey found the two comparisons to
// disagree at most 1/64 of a unit beyond the bracket (with a noise floor of 5e-11; 3000 cases with
// |delta*| up to 2000, 78000 probes), nowhere beyond it with the present floor of 1e-10, and nowhere far
// from the line; the largest jump of F met elsewhere (7e-11 where k steps) is under one unit. Each unit
// more sends about one search in a hundred like the worked example's to a quantile.
inline constexpr long double kGuardMargin = 8.0L;

// For |delta| < sqrt(1e-11) the incomplete gamma series answers 0 for lambda = delta^2 / 2 (it takes an
// argument within 5e-12 of 0 as 0), so the normal term of F loses its 0.4 |delta| and F moves the wrong
// way in delta there, by up to 1.3e-6; below |delta| = 5e-12 the central t answers instead. Near a root
// that close to 0, the whole stretch is left to the quantile.
inline constexpr long double kZeroZone = 1e-5L;
inline constexpr long double kZeroZoneError = 1.3e-6L;

}  // namespace brindle
