// The regularized incomplete gamma function P(a, x): the power series below x = a + 1, Legendre's
// continued fraction (Numerical Recipes' form, renormalised by the last numerator) above it.
// Relative tolerance 5e-12; the series adds at most 100 terms after the first.
#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
const Extended kTolerance = 5e-12_x;
constexpr int kSeriesTermCap = 100;
// Reading the flags stalls the x87 pipeline, so a pass reads them only every so often; a fraction gone
// non-finite cannot converge, and stops at the next reading.
constexpr int kPassesPerFlagCheck = 16;

// ln Gamma(a), remembered for the last shape: callers mostly ask for one shape (1/2, the normal term of
// the noncentral t) at many x. The value is LnGamma's own; one that raised an error is not kept.
Extended LnGammaOfShape(Extended a) {
    thread_local Extended lastShape = 0.0_x, lastValue = 0.0_x;
    thread_local bool known = false;
    if (known && lastShape == a) return lastValue;
    const Extended value = LnGamma(a);
    lastShape = a;
    lastValue = value;
    known = true;
    return value;
}

// The series and the fraction within the caller's floating-point scope, which checks their results.
Extended SeriesWithinScope(Extended x, Extended a) {
    if (NearlyEqual(0.0_x, x)) return 0.0_x;
    Extended ap = a;
    Extended del = 1.0_x / a;
    Extended sum = del;
    int n = 1;
    do {
        ap += 1.0_x;
        del = del * x / ap;
        sum += del;
        ++n;
    } while (!(fabs(sum) * kTolerance > fabs(del) || n > kSeriesTermCap));
    CheckFloatingPoint();
    return sum * exp(a * log(x) - x - LnGammaOfShape(a));
}

// Ends because the convergents of Legendre's fraction converge for x > 0; a pass that goes non-finite
// raises its floating-point error instead of looping on NaN.
Extended FractionWithinScope(Extended x, Extended a) {
    Extended a0 = 1.0_x, a1 = x, b0 = 0.0_x, b1 = 1.0_x, fac = 1.0_x, g = 0.0_x, gold = 1.0_x;
    int passes = 0;
    for (Extended n = 1.0_x;; n += 1.0_x) {
        const Extended ana = n - a;
        a0 = (a0 * ana + a1) * fac;
        b0 = (b0 * ana + b1) * fac;
        const Extended anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0_x) {
            gold = g;
            fac = 1.0_x / a1;
            g = b1 * fac;
        }
        if (++passes % kPassesPerFlagCheck == 0) CheckFloatingPoint();
        if (fabs((g - gold) / g) < kTolerance) break;
    }
    CheckFloatingPoint();
    return g * exp(a * log(x) - x - LnGammaOfShape(a));
}

}  // namespace

Extended GammaSeries(Extended x, Extended a) {
    FloatingPointScope scope;
    return scope.Checked(SeriesWithinScope(x, a));
}

Extended GammaContinuedFraction(Extended x, Extended a) {
    FloatingPointScope scope;
    return scope.Checked(FractionWithinScope(x, a));
}

Extended IncompleteGammaP(Extended x, Extended a) {
    FloatingPointScope scope;
    CheckArgument(kArgumentBelowBoundId, x, 0.0_x);
    ArgumentErrorIf(x > kLargestGammaArgument, kRangeErrorId);
    CheckArgument(ParameterErrorId(1, ParameterCheck::Above), a, 0.0_x);
    ArgumentErrorIf(a > kLargestGammaArgument, kRangeErrorId);
    if (x < a + 1.0_x) return scope.Checked(SeriesWithinScope(x, a));
    return scope.Checked(1.0_x - FractionWithinScope(x, a));
}

}  // namespace distrib
