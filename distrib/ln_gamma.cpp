// LnGamma: ln Gamma(x) by the six-term Lanczos approximation (gamma = 5), evaluated at x - 1.
// Absolute error about 2e-10 for x > 0; no argument check, a zero argument divides by zero.
#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
const Extended kLanczos[6] = {76.18009172947146_x,  -86.50532032941677_x,   24.01409824083091_x,
                                  -1.231739572450155_x, 0.001208650973866179_x, -0.000005395239384953_x};
const Extended kSqrtTwoPi = 2.5066282746310005_x;
}  // namespace

Extended LnGammaWithinScope(Extended x) {
    Extended y = x - 1.0_x;
    Extended t = y + 5.5_x;
    t = (y + 0.5_x) * log(t) - t;
    Extended s = 1.0_x;
    for (const Extended& c : kLanczos) {
        y += 1.0_x;
        s += c / y;
    }
    return log(kSqrtTwoPi * s) + t;
}

Extended LnGamma(Extended x) {
    FloatingPointScope scope;
    return scope.Checked(LnGammaWithinScope(x));
}

double LnGammaInDouble(double x) {
    double y = x - 1.0;
    const double t = y + 5.5;
    double s = 1.0;
    for (const Extended& c : kLanczos) {
        y += 1.0;
        s += static_cast<double>(c) / y;
    }
    return log(static_cast<double>(kSqrtTwoPi) * s) + ((x - 0.5) * log(t) - t);
}

}  // namespace distrib
