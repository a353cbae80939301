// Compute: read and check the eight inputs in order, save them, derive the correlation (t-value
// variant), build the regression of Y on X, test the individual's discrepancy with the t distribution
// on N - 2 degrees of freedom and put confidence limits on the percentage beyond the individual.
#include "casework/compute.h"

#include <cmath>
#include <exception>

#include "casework/input_checks.h"
#include "distrib/floating_point.h"
#include "method/bivariate_regression.h"
#include "method/confidence_limits.h"

namespace brindle {

namespace {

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

}  // namespace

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
        const BivariateCase c{
            values[0], values[1], values[2], values[3], static_cast<std::int32_t>(std::trunc(values[5])),
            values[6], values[7]};
        if (saver != nullptr) saver->SaveCurrentData(inputs.texts);

        double r = values[4];
        if (inputs.variant == Variant::TValue) {
            r = CorrelationFromPairedT(c, values[4]);
            if (r >= 1.0 || r < 0.0 || std::isnan(r)) {
                messenger.Information(kImpossibleT);
                result.outcome = ComputeOutcome::TRefused;
                result.focusInput = 5;
                return result;
            }
        }
        result.analysis = AnalyseBivariate(c, r);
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
