// The regularized incomplete beta function I_x(a, b) by the continued fraction (Numerical Recipes'
// betacf, even and odd steps), taken directly below x = (a + 1) / (a + b + 2) and through the symmetry
// I_x(a, b) = 1 - I_(1-x)(b, a) above. Relative tolerance 5e-12.
#include <cmath>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

namespace {
const Extended kTolerance = 5e-12_x;
// Reading the flags stalls the x87 pipeline, so a pass reads them only every so often; a fraction gone
// non-finite cannot converge, and stops at the next reading or at the check on return.
constexpr long kPassesPerFlagCheck = 16;

// Ends because the fraction converges for 0 < x < (a + 1) / (a + b + 2), the only range its callers
// give it (in about sqrt(max(a, b)) passes); a pass that goes non-finite raises its error instead. Within
// the caller's floating-point scope, whose flags it checks as it goes and at its end.
Extended FractionWithinScope(Extended x, Extended a, Extended b) {
    const Extended qab = a + b, qap = a + 1.0_x, qam = a - 1.0_x;
    Extended bz = 1.0_x - qab * x / qap;
    Extended am = 1.0_x, bm = 1.0_x, az = 1.0_x;
    for (Extended m = 1.0_x;; m += 1.0_x) {
        const Extended tem = m + m;
        Extended d = m * (b - m) * x / ((qam + tem) * (a + tem));
        const Extended ap = az + d * am;
        const Extended bp = bz + d * bm;
        d = -(a + m) * (qab + m) * x / ((a + tem) * (qap + tem));
        const Extended app = ap + d * az;
        const Extended bpp = bp + d * bz;
        const Extended aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0_x;
        if (static_cast<long>(m) % kPassesPerFlagCheck == 0) CheckFloatingPoint();
        if (fabs(az - aold) < kTolerance * fabs(az)) break;
    }
    CheckFloatingPoint();
    return az;
}

// I_x(a, b) from the given logarithms or, without them, from its own; any error on the way (overflow,
// invalid operation, division by zero) gives the result 1.
Extended IncompleteBetaFrom(Extended x, Extended a, Extended b, const IncompleteBetaLogs* given) {
    FloatingPointScope scope;
    if (!(x > 0.0_x)) return scope.Checked(0.0_x);
    if (x >= 1.0_x) return 1.0_x;
    try {
        const IncompleteBetaLogs logs =
            given ? *given : IncompleteBetaLogs{LnGamma(a + b), LnGamma(a), LnGamma(b), log(x), log(1.0_x - x)};
        const Extended bt =
            exp(logs.lnGammaSum + a * logs.logX + b * logs.logOneMinusX - logs.lnGammaA - logs.lnGammaB);
        CheckFloatingPoint();  // nothing is pending for the fraction's own checks
        if (x < (a + 1.0_x) / (a + b + 2.0_x)) return scope.Checked(bt * FractionWithinScope(x, a, b) / a);
        return scope.Checked(1.0_x - bt * FractionWithinScope(1.0_x - x, b, a) / b);
    } catch (...) {
        ClearFloatingPointFlags();
        return 1.0_x;
    }
}

}  // namespace

Extended BetaContinuedFraction(Extended x, Extended a, Extended b) {
    FloatingPointScope scope;
    return scope.Checked(FractionWithinScope(x, a, b));
}

Extended IncompleteBeta(Extended x, Extended a, Extended b) { return IncompleteBetaFrom(x, a, b, nullptr); }

Extended IncompleteBeta(Extended x, Extended a, Extended b, const IncompleteBetaLogs& logs) {
    return IncompleteBetaFrom(x, a, b, &logs);
}

}  // namespace distrib
