// Compute: read and check the eight inputs in order, save them, derive the correlation (t-value
// variant), build the regression of Y on X, test the individual's discrepancy with the t distribution
// on N - 2 degrees of freedom and put confidence limits on the percentage beyond the individual.
#include "core/analysis.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/confidence_limits.h"
#include "core/input_checks.h"
#include "distrib/floating_point.h"

namespace brindle {

namespace {

using distrib::Noted;

constexpr const char* kImpossibleT =
    "The t value entered is impossible given the other statistics; analysis cannot proceed. Check your "
    "data for errors.";

// Reads input k and runs its range check; false when either refused it (the message has been shown).
bool ReadInput(const ComputeInputs& inputs, int k, double& value, Messenger& messenger) {
    const std::string& caption = inputs.captions[k - 1];
    const NumericReading reading = ReadNumber(inputs.texts[k - 1], caption, messenger);
    if (reading.refused) return false;
    value = reading.value;
    switch (k) {
        case 2:
        case 4: return CheckStandardDeviation(caption, value, messenger);
        case 5: return !ProfileFor(inputs.variant).checksCorrelation || CheckCorrelation(caption, value, messenger);
        case 6: return CheckSampleSize(caption, value, messenger);
        default: return true;
    }
}

// r from the paired t: the variance of the differences is N ((mx - my) / t)^2, and
// var(X - Y) = sx^2 + sy^2 - 2 r sx sy. A zero t divides by zero (an invalid operation when the means
// are equal too), which ends Compute with that error.
double CorrelationFromPairedT(Noted mx, Noted sx, Noted my, Noted sy, Noted t, std::int32_t n) {
    const Noted meanDifferenceOverT = (mx - my) / t;
    const Noted varianceOfDifferences = Noted(n) * (meanDifferenceOverT * meanDifferenceOverT);
    distrib::CheckFloatingPoint();
    return double((sx * sx + sy * sy - varianceOfDifferences) / (2.0 * sx * sy));
}

// (x - mean)^2 / (SD^2 (n - 1)): how far x lies from the sample's mean, as the regression's errors feel it.
Noted SpreadOfX(Noted meanX, Noted sdX, Noted n, Noted x) {
    return (x - meanX) * (x - meanX) / (sdX * sdX * (n - 1.0));
}

CaseAnalysis Analyse(Noted r, const double (&v)[kInputCount], std::int32_t n) {
    using std::sqrt;
    const Noted mx = v[0], sx = v[1], my = v[2], sy = v[3], x0 = v[6], y0 = v[7];
    CaseAnalysis a;
    a.correlation = double(r);
    const Noted slope = (sy / sx) * r;
    const Noted intercept = my - slope * mx;
    a.slope = double(slope);
    a.intercept = double(intercept);
    a.predicted = double(slope * x0 + intercept);
    a.seEstimate = double(sy * sqrt((1.0 - r * r) * ((Noted(n) - 1.0) / (Noted(n) - 2.0))));
    TestDiscrepancy(a, double(y0), n, n - 2, double(SpreadOfX(mx, sx, Noted(n), x0)));
    return a;
}

}  // namespace

void TestDiscrepancy(CaseAnalysis& a, double y0, double n, std::int32_t df, double spread) {
    using std::sqrt;
    const Noted obtained = y0, predicted = a.predicted, seEstimate = a.seEstimate, sampleSize = n;
    a.discrepancy = double(obtained - predicted);
    const Noted seNewCase = seEstimate * sqrt(Noted(spread) + 1.0 / sampleSize + 1.0);
    a.seNewCase = double(seNewCase);
    a.tStatistic = double((obtained - predicted) / seNewCase);
    a.df = df;
    const double upperTail = 1.0 - CentralTCdf(a.df, std::fabs(a.tStatistic));
    // The series can round just above 1 for a very large |t| with even df; a probability is never
    // negative.
    a.pTwoTailed = std::clamp(2.0 * upperTail, 0.0, 1.0);
    a.pOneTailed = std::clamp(upperTail, 0.0, 1.0);
    a.percentBeyond = 100.0 * a.pOneTailed;
    const Noted leverage = Noted(spread) + 1.0 / sampleSize;
    a.leverage = double(leverage);
    a.limitStatistic = double(-Noted(std::fabs(y0 - a.predicted)) / seEstimate / sqrt(leverage));
    distrib::CheckFloatingPoint();
}

double StandardErrorForNewCase(double seEstimate, double meanX, double sdX, double n, double x) {
    using std::sqrt;
    return double(Noted(seEstimate) * sqrt(SpreadOfX(meanX, sdX, n, x) + 1.0 / Noted(n) + 1.0));
}

ComputeResult RunCompute(const ComputeInputs& inputs, Messenger& messenger, StatisticsSaver* saver) {
    ComputeResult result;
    try {
        distrib::ClearFloatingPointFlags();
        double values[kInputCount] = {};
        for (int k = 1; k <= kInputCount; ++k) {
            if (!ReadInput(inputs, k, values[k - 1], messenger)) {
                result.outcome = ComputeOutcome::InputRefused;
                result.focusInput = k;
                return result;
            }
        }
        const auto n = static_cast<std::int32_t>(std::trunc(values[5]));
        if (saver != nullptr) saver->SaveCurrentData(inputs.texts);

        double r = values[4];
        if (inputs.variant == Variant::TValue) {
            r = CorrelationFromPairedT(values[0], values[1], values[2], values[3], values[4], n);
            if (r >= 1.0 || r < 0.0 || std::isnan(r)) {
                messenger.Information(kImpossibleT);
                result.outcome = ComputeOutcome::TRefused;
                result.focusInput = 5;
                return result;
            }
        }
        result.analysis = Analyse(r, values, n);
        ComputeLimits(result.analysis, inputs.limits, messenger);
        result.outcome = ComputeOutcome::Success;
    } catch (const std::exception& error) {
        distrib::ClearFloatingPointFlags();
        messenger.Error(error.what());
        result = ComputeResult{};
    }
    return result;
}

}  // namespace brindle
