// NormalCdf: 0.5 plus the integral of the normal density from 0 by Simpson's rule on successive
// trapezoid refinements (Numerical Recipes' trapzd/qsimp), density factor 1/sqrt(2 pi) rounded to
// 0.39894228. At most twenty refinements (524,289 density evaluations); absolute error below 1e-7.
#include "method/extended.h"
#include "method/normal_cdf.h"

#include <algorithm>
#include <cmath>

namespace brindle {

namespace {

constexpr double kDensityFactor = 0.39894228;
constexpr int kMaxSteps = 20;
constexpr double kRelativeTolerance = 1e-6;

// The running trapezoid estimate and the number of new points of the next refinement; owned by one
// integration.
struct TrapezoidState {
    double s = 0.0;
    std::int32_t it = 1;
};

TrapezoidState sharedState;

double Refine(TrapezoidState& state, std::int32_t step, double a, double b) {
    if (step == 1) {
        state.s = (NormalDensity(a) + NormalDensity(b)) * ((b - a) * 0.5);
        state.it = 1;
        return state.s;
    }
    const double tnm = state.it;
    const double del = (b - a) / tnm;
    double x = a + 0.5 * del;
    double sum = 0.0;
    // Where a is 0 the points move away from the peak, so the densities only fall: once one is below a
    // quarter of a unit in the last place of the sum, adding it and every one after leaves the sum as it
    // is, and the rest of the refinement is skipped (far from the mean, most of it). That cannot happen
    // within 7 of the mean (the density there is above 9e-12, the sum below 2^19 times 0.4), so the points
    // there are summed without the test.
    const std::int32_t untested =
        a == 0.0 ? static_cast<std::int32_t>(std::min<double>(state.it, 7.0 / fabs(del))) : state.it;
    std::int32_t j = 0;
    for (; j < untested; ++j) {
        sum = sum + NormalDensity(x);
        x = x + del;
    }
    for (; j < state.it; ++j) {
        const double density = NormalDensity(x);
        if (density < sum * 0x1p-55) break;
        sum = sum + density;
        x = x + del;
    }
    state.s = 0.5 * (state.s + (b - a) * sum / tnm);
    state.it = 2 * state.it;
    return state.s;
}

bool Settled(double current, double previous) {
    return fabs(current - previous) < kRelativeTolerance * fabs(previous);
}

}  // namespace

double NormalDensity(double x) { return exp(-0.5 * x * x) * kDensityFactor; }

double TrapezoidRefine(std::int32_t step, double a, double b) { return Refine(sharedState, step, a, b); }

// Two successive Simpson estimates can agree by coincidence long before the integral has converged
// (for |x| near 1.5195, or when every new point of a refinement falls where the density is negligible
// while the earlier ones did not), so one passing comparison is not enough: the integration stops only
// when two successive comparisons pass.
double SimpsonIntegral(double a, double b, Messenger& messenger) {
    TrapezoidState state;
    double previousTrapezoid = Refine(state, 1, a, b);
    double previousSimpson = 0.0;
    bool previousSettled = false;
    double simpson = 0.0;
    for (std::int32_t k = 2; k <= kMaxSteps; ++k) {
        const double trapezoid = Refine(state, k, a, b);
        simpson = (4.0 * trapezoid - previousTrapezoid) / 3.0;
        if (k >= 3 && k < kMaxSteps) {
            const bool settled = Settled(simpson, previousSimpson);
            if (settled && previousSettled) return simpson;
            previousSettled = settled;
        }
        previousTrapezoid = trapezoid;
        previousSimpson = simpson;
    }
    messenger.Warning("Too many steps");
    return simpson;
}

// Beyond |x| = 40 the density is below the smallest double, so the integral gains nothing there. Spread
// over a longer stretch, though, twenty refinements no longer see the peak near 0: from |x| of about 1e5
// on the estimate was garbage (0.019 at -688000, -2.04 at -1e7), and an individual 11446 SDs from the
// mean of X got limits of 2.28% and 1.54% around an estimate of 0%. The integral stops at 40.
constexpr double kIntegrationLimit = 40.0;

double NormalCdf(double x, Messenger& messenger) {
    return SimpsonIntegral(0.0, std::clamp(x, -kIntegrationLimit, kIntegrationLimit), messenger) + 0.5;
}

}  // namespace brindle
