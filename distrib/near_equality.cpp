#include <cmath>

#include "distrib/numeric.h"

namespace distrib {

bool NearlyEqual(Extended a, Extended b) { return std::fabs(b - a) < kNearlyEqualTolerance; }

bool IsWholeNumber(Extended x) {
    if (!(std::fabs(x) < 2147483647.0_x)) return false;
    return NearlyEqual(x, std::nearbyint(x));  // rounding mode is to nearest: halves go to even
}

}  // namespace distrib
