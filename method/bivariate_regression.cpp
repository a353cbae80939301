/*
 * Builds the regression line and its standard error from summary statistics, then hands the same
 * CaseAnalysis to TestDiscrepancy, which reads predicted and seEstimate from it. A caller that has
 * only a paired t gets the r for AnalyseBivariate from CorrelationFromPairedT. The test and
 * StandardErrorForNewCase both take their spread from SpreadOfX.
 */
#include "method/extended.h"
#include "method/bivariate_regression.h"

#include <cmath>

#include "distrib/floating_point.h"

namespace brindle {

namespace {

using distrib::Noted;

// (x - mean)^2 / (SD^2 (n - 1)): how far x lies from the sample's mean, as the regression's errors feel it.
Noted SpreadOfX(Noted meanX, Noted sdX, Noted n, Noted x) {
    return (x - meanX) * (x - meanX) / (sdX * sdX * (n - 1.0));
}

}  // namespace

double CorrelationFromPairedT(const BivariateCase& c, double t) {
    const Noted mx = c.meanX, sx = c.sdX, my = c.meanY, sy = c.sdY;
    const Noted meanDifferenceOverT = (mx - my) / Noted(t);
    // With n = 25, means 10 and 8, t = 2 and both SDs 5, this is 25 * 1 = 25 and r = (25 + 25 -
    // 25) / 50 = 0.5.
    const Noted varianceOfDifferences = Noted(c.n) * (meanDifferenceOverT * meanDifferenceOverT);
    distrib::CheckFloatingPoint();
    return double((sx * sx + sy * sy - varianceOfDifferences) / (2.0 * sx * sy));
}

CaseAnalysis AnalyseBivariate(const BivariateCase& c, double correlation) {
    using std::sqrt;
    const Noted r = correlation;
    const Noted mx = c.meanX, sx = c.sdX, my = c.meanY, sy = c.sdY, x0 = c.x, y0 = c.y;
    const std::int32_t n = c.n;
    CaseAnalysis a;
    a.correlation = double(r);
    const Noted slope = (sy / sx) * r;
    const Noted intercept = my - slope * mx;
    a.slope = double(slope);
    a.intercept = double(intercept);
    a.predicted = double(slope * x0 + intercept);
    // The n - 2 divisor needs n of at least 3.
    a.seEstimate = double(sy * sqrt((1.0 - r * r) * ((Noted(n) - 1.0) / (Noted(n) - 2.0))));
    TestDiscrepancy(a, double(y0), n, n - 2, double(SpreadOfX(mx, sx, Noted(n), x0)));
    return a;
}

double StandardErrorForNewCase(double seEstimate, double meanX, double sdX, double n, double x) {
    using std::sqrt;
    return double(Noted(seEstimate) * sqrt(SpreadOfX(meanX, sdX, n, x) + 1.0 / Noted(n) + 1.0));
}

}  // namespace brindle
