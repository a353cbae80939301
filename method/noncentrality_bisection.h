// The search for the noncentrality of a confidence limit, written once for every way of deciding its
// steps: the programs' search (method/confidence_limits.cpp) decides most of them from the root of F, the
// literal search (reference/) asks the quantile at every step, and both walk the same midpoints here.
#pragma once

#include "method/extended.h"

namespace brindle {

// The bisection stops once the bracket is narrower than this; the result is its last midpoint.
inline const Extended kBisectionWidth = 1e-6_x;

// The delta with Quantile(p; df, delta) = T, given side(delta), the sign of T - Q(p; df, delta) (0 when
// they are equal or Q is not a number): the bracket [-1, 1] is doubled upwards while T exceeds Q at its
// top, then downwards while T falls short of Q at its bottom, and then bisected until narrower than
// kBisectionWidth; the last midpoint. The upward doubling ends since T <= 0 and Q grows without bound in
// delta; the downward one ends at the latest when delta reaches -65536, where the distribution function
// refuses the argument with its range error, which side() lets through.
template <typename Side>
Extended BracketAndBisect(Side&& side) {
    Extended lo = -1.0_x, hi = 1.0_x;
    while (side(hi) > 0) {
        lo = hi;
        hi = 2.0_x * hi;
    }
    if (lo < 0.0_x) {
        while (side(lo) < 0) {
            hi = lo;
            lo = 2.0_x * lo;
        }
    }
    Extended mid;
    do {
        mid = (hi + lo) / 2.0_x;
        if (side(mid) > 0)
            lo = mid;
        else
            hi = mid;
    } while (!(hi - lo < kBisectionWidth));
    return mid;
}

}  // namespace brindle
