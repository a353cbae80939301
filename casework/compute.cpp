// Compute: read and check the eight inputs in order, save them, derive the correlation (t-value
// variant), build the regression of Y on X, test the individual's discrepancy with the t distribution
// on N - 2 degrees of freedom and put confidence limits on the percentage beyond the individual.
#include "casework/compute.h"

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "casework/input_checks.h"
#include "distrib/floating_point.h"
#include "method/bivariate_regression.h"
#include "method/confidence_limits.h"

namespace brindle {

namespace {

constexpr const char* kImpossibleT =
    "The t value entered is impossible given the other statistics; analysis cannot proceed. Check your "
    "data for errors.";

// Reads input k and runs its range check; the refusal of either (its message has been shown).
std::optional<Refusal> ReadInput(const ComputeInputs& inputs, int k, double& value, Messenger& messenger) {
    const std::string& caption = inputs.captions[k - 1];
    WarningKeeper keeper(messenger);
    const NumericReading reading = ReadNumber(inputs.texts[k - 1], caption, keeper);
    if (reading.refused)
        return Refusal{inputs.texts[k - 1].empty() ? RefusalKind::Missing : RefusalKind::NotANumber, Field::Input(k),
                       keeper.last};
    value = reading.value;
    bool accepted = true;
    switch (k) {
        case 2:
        case 4: accepted = CheckStandardDeviation(caption, value, keeper); break;
        case 5:
            accepted = !ProfileFor(inputs.variant).checksCorrelation || CheckCorrelation(caption, value, keeper);
            break;
        case 6: accepted = CheckSampleSize(caption, value, keeper); break;
        default: break;
    }
    if (accepted) return std::nullopt;
    return Refusal{RefusalKind::OutOfRange, Field::Input(k), keeper.last};
}

}  // namespace

ComputeResult RunCompute(const ComputeInputs& inputs, Messenger& messenger, StatisticsSaver* saver) {
    ComputeResult result;
    try {
        distrib::ClearFloatingPointFlags();
        double values[kInputCount] = {};
        for (int k = 1; k <= kInputCount; ++k) {
            if (auto refusal = ReadInput(inputs, k, values[k - 1], messenger)) {
                result.outcome = ComputeOutcome::InputRefused;
                result.refusal = std::move(refusal);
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
                result.refusal = Refusal{RefusalKind::Inconsistent, Field::Input(5), kImpossibleT};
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
        result.refusal = Refusal{RefusalKind::Fault, {}, error.what()};
    }
    return result;
}

}  // namespace brindle
