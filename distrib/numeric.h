// Numeric routines on which the distribution classes rest. Every real value is 80-bit extended
// precision; invalid operations, divisions by zero and overflows raise the errors of floating_point.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "distrib/argument_error.h"

namespace distrib {

// The unit roundoff of Extended, half its machine epsilon: 2^-64 in the 80-bit format. The rounding
// allowances are written in it, so that a build at another precision gets allowances sized for that.
inline const Extended kUnitRoundoff = std::numeric_limits<Extended>::epsilon() / 2;

// 1 / sqrt(2 pi), the standard normal density's peak.
inline const Extended kInvSqrt2Pi = 0.398942280401432677939946059934381868_x;

// True when |B - A| < kNearlyEqualTolerance (absolute, strict).
inline const Extended kNearlyEqualTolerance = 5e-12_x;
bool NearlyEqual(Extended a, Extended b);

// True when |X| < 2147483647 and X is within 5e-12 of the nearest integer.
bool IsWholeNumber(Extended x);

// X^N by binary powering; X^0 = 1 for every X, and a negative N gives 1 / X^|N|.
Extended IntegerPower(Extended x, std::int32_t n);

// Base^Exponent: 1 for a zero exponent, 0 for a zero base and positive exponent, IntegerPower for a
// whole exponent within the 32-bit range, exp(Exponent * ln Base) otherwise.
Extended RealPower(Extended base, Extended exponent);

// The largest 32-bit integer not above X (the truncation taken modulo 2^32).
std::int32_t FloorToInteger(Extended x);

// X rounded to the nearest integer, halves to even (the rounding mode is to nearest): nearbyint's value. For
// the built-in types through rint, which gives the same value without saving and restoring the
// floating-point environment as nearbyint does (it may raise inexact, which nothing checks).
template <typename Real>
Real NearestInteger(Real x) {
    if constexpr (std::is_floating_point_v<Real>) return std::rint(x);
    else return nearbyint(x);
}

// ln Gamma(X) for X > 0 by the six-term Lanczos series; absolute error about 2e-10.
Extended LnGamma(Extended x);

// The same value without LnGamma's own floating-point scope, for a caller within one of its own whose
// check reports what LnGamma would have raised (nothing, for X >= 1/2): reading the flags costs as much as
// the series.
Extended LnGammaWithinScope(Extended x);

// The same series in double precision and without the floating-point checks, for an estimate that is to
// share LnGamma's error at a fraction of its cost; within 1e-15 relative of LnGamma for X >= 1/2.
double LnGammaInDouble(double x);

// P(A, X) by its power series, at most 101 terms, relative tolerance 5e-12.
Extended GammaSeries(Extended x, Extended a);

// Q(A, X) = 1 - P(A, X) by Legendre's continued fraction, relative tolerance 5e-12.
Extended GammaContinuedFraction(Extended x, Extended a);

// The regularized lower incomplete gamma function P(A, X); argument errors kArgumentBelowBoundId and
// kRangeErrorId for X, parameter 1's Above check and kRangeErrorId for A.
Extended IncompleteGammaP(Extended x, Extended a);

// The continued fraction of the incomplete beta function, relative tolerance 5e-12.
Extended BetaContinuedFraction(Extended x, Extended a, Extended b);

// The regularized incomplete beta function I_X(A, B); any error on the way gives 1.
Extended IncompleteBeta(Extended x, Extended a, Extended b);

// What IncompleteBeta forms first for 0 < X < 1: LnGamma(A + B), LnGamma(A), LnGamma(B), log(X) and
// log(1 - X). A caller that has them at hand, formed the same way, passes them and gets the same value.
struct IncompleteBetaLogs {
    Extended lnGammaSum, lnGammaA, lnGammaB, logX, logOneMinusX;
};
Extended IncompleteBeta(Extended x, Extended a, Extended b, const IncompleteBetaLogs& logs);

// L'Ecuyer's combined congruential generator: a uniform number in (0, 1), never 0 or 1.
Extended UniformRandom();

namespace testing {
// Sets the generator words; for tests only (the programs seed from the clock at start-up).
void SetUniformSeeds(std::int32_t seed1, std::int32_t seed2);
}  // namespace testing

}  // namespace distrib
