#include <cmath>

#include "distrib/numeric.h"

namespace distrib {

bool NearlyEqual(Extended a, Extended b) { return fabs(b - a) < kNearlyEqualTolerance; }

bool IsWholeNumber(Extended x) {
    if (!(fabs(x) < 2147483647.0_x)) return false;
    return NearlyEqual(x, nearbyint(x));  // rounding mode is to nearest: halves go to even
}

}  // namespace distrib
