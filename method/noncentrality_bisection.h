// The search for the noncentrality of a confidence limit, written once for every way of deciding its
// steps: the programs' search (method/confidence_limits.cpp) decides most of them from the root of F, the
// literal search (reference/) asks the quantile at every step, and both walk the same midpoints here.
#pragma once

#include "method/extended.h"

namespace brindle {

// The bisection stops once the bracket is narrower than this; the result is its last midpoint.
inline const Extended kBisectionWidth = 1e-6_x;
// The last midpoint halves a bracket of width 2^-19, the first below 1e-6 is half that: every midpoint is a
// multiple of 2^-20.
inline constexpr double kMidpointGrain = 0x1p-20;

// The delta with Quantile(p; df, delta) = T, given side(delta), the sign of T - Q(p; df, delta) (0 when
// they are equal or Q is not a number): the bracket [-1, 1] is doubled upwards while T exceeds Q at its
// top, then downwards while T falls short of Q at its bottom, and then bisected until narrower than
// kBisectionWidth; the last midpoint. The upward doubling ends since T <= 0 and Q grows without bound in
// delta; the downward one ends at the latest when delta reaches -65536, where the distribution function
// refuses the argument with its range error, which side() lets through.
//
// Real is the type the bracket is formed in. Every bracket end and midpoint it asks about is 0 or a
// multiple of kMidpointGrain of at most 2^16 in size (the distribution refuses a larger delta), and every
// width a power of two, so double holds each of them exactly and compares each width with kBisectionWidth
// as extended precision does: the same midpoints, the same result.
template <typename Real = Extended, typename Side>
Real BracketAndBisect(Side&& side) {
    const Real width = static_cast<Real>(kBisectionWidth);
    Real lo = -1, hi = 1;
    while (side(hi) > 0) {
        lo = hi;
        hi = 2 * hi;
    }
    if (lo < 0) {
        while (side(lo) < 0) {
            hi = lo;
            lo = 2 * lo;
        }
    }
    Real mid;
    do {
        mid = (hi + lo) / 2;
        if (side(mid) > 0)
            lo = mid;
        else
            hi = mid;
    } while (!(hi - lo < width));
    return mid;
}

}  // namespace brindle
