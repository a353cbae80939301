// The noncentrality delta* at which the library's noncentral t distribution function, taken at the
// observed T, equals p: F(T; df, delta*) = p. F falls with delta, so a delta below delta* is one where T
// exceeds the p-quantile Q(p; df, delta) and a delta above it one where T falls short of it.
#pragma once

#include <functional>
#include <optional>

#include "method/search_assumptions.h"
#include "method/series_in_double.h"
#include "distrib/noncentral_t_distribution.h"
#include "method/extended.h"

namespace brindle {

struct NoncentralityRoot {
    Extended delta = 0.0_x;  // delta*, or +-2 kReach when F(T) - p keeps its sign across the reach
    Extended below = 0.0_x;  // the last bracket: F(T; df, below) > p >= F(T; df, above); delta* is its centre
    Extended above = 0.0_x;
    // Within [guardLow, guardHigh] the sign of delta - delta* may disagree with the comparison of T with
    // the quantile: F is computed to about 1e-11, its rounding grows with delta^2 and T^2, the quantile
    // stops within 5e-12 of its own root, delta* is only known to a bracket, and F is not monotone in
    // delta near 0 (kZeroZone).
    Extended guardLow = 0.0_x;
    Extended guardHigh = 0.0_x;
    Extended noiseScale = 0.0_x;  // the rounding of F over |dF/ddelta|: the unit of the guard
    int evaluations = 0;            // of the library's distribution function
    // The library's F(T) at below and at above summed in double with its bound, where the certification
    // summed them there (SumSeriesInDouble): what DistributionFunctionInDouble gives at those deltas.
    std::optional<BoundedValue> belowF, aboveF;
};

// The delta inside a root's guard (from guardLow to guardHigh) at which the caller, walking deltas from far
// off, will first decide by F rather than by the delta's place against delta*; none where there is none
// or a decision of another kind comes first.
using FirstDecisionInGuard = std::function<std::optional<Extended>(const NoncentralityRoot&)>;

// The largest |delta| the distribution function accepts lies just below 65536 (delta^2 / 2 <= 2^31 - 1).
inline const Extended kReach = 65535.0_x;

// Finds delta* in [-kReach, kReach], first by Newton's steps on a double-precision estimate of F from a
// Cornish-Fisher start, whose root the signs of the library's F at two points then bracket, else by a
// safeguarded secant iteration started from a normal approximation, on the estimate or on the library's F
// throughout; none when an evaluation of the library's F raised an error or the iteration did not
// settle. The distribution's parameters are changed; its df must be df. Given firstInGuard, the search
// certifies its root with that delta as the end of the bracket on its side where it can, so that the
// caller's first decision by F comes with the root (belowF, aboveF) instead of a series of its own.
std::optional<NoncentralityRoot> FindNoncentralityRoot(distrib::NoncentralTDistribution& distribution, Extended df,
                                                       Extended T, Extended p,
                                                       const FirstDecisionInGuard& firstInGuard = {});

// How far the computed F(x; df, delta) may stray from a smooth, rising function of x for x near T, at
// one delta: the growing roundings of F across deltas, but with a floor of kArgumentAccuracy instead of
// the jumps that only a change of delta brings (the starting index k of the series steps, the error of
// ln Gamma at k). At a fixed delta, what moves with x is the incomplete beta value at the start, whose
// continued fraction stops within 5e-12 of itself (about 2.5e-12 in F), and the quantile, whose last
// Newton step leaves F within far less of p, and whose last halving, if it ends that way, within 5e-12
// times the density. Where F(T; df, delta) - p is further from 0 than kDirectMargin times this, the
// comparison of T with the p-quantile at delta has the same answer, and one F decides the step that the
// guard (or delta = 0, or the zone near 0) would leave to a whole quantile.
Extended ArgumentNoise(Extended df, Extended T, Extended delta);

// How far the computed F(x; df, delta) may stray from a smooth function of delta near (x, delta): the
// noise of the root and its guard.
Extended DistributionFunctionNoise(Extended df, Extended x, Extended delta);

// Both at one argument T for many deltas, the part that depends on df and T alone formed once: the same
// values.
class NoiseAtArgument {
public:
    NoiseAtArgument(Extended df, Extended T);
    Extended DistributionFunction(Extended delta) const;  // DistributionFunctionNoise(df, T, delta)
    Extended Argument(Extended delta) const;              // ArgumentNoise(df, T, delta)

private:
    Extended betaExponent_;
};

}  // namespace brindle
