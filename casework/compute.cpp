// Compute: read and check the eight inputs in order, save them, derive the correlation (t-value
// variant), build the regression of Y on X, test the individual's discrepancy with the t distribution
// on N - 2 degrees of freedom and put confidence limits on the percentage beyond the individual.
#include "casework/compute.h"

#include <algorithm>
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

// The inputs after k, read without a word: what a refused input leaves for the tables of results.
void ReadTheRest(const ComputeInputs& inputs, int k, std::array<std::optional<double>, kInputCount>& values) {
    const auto rest = ReadInputValues(inputs.texts);
    std::copy(rest.begin() + k, rest.end(), values.begin() + k);
}

}  // namespace

std::array<std::optional<double>, kInputCount> ReadInputValues(const std::array<std::string, kInputCount>& texts) {
    std::array<std::optional<double>, kInputCount> values;
    for (int k = 0; k < kInputCount; ++k) {
        SilentMessenger silent;
        try {
            const NumericReading reading = ReadNumber(texts[k], "", silent);
            if (!reading.refused) values[k] = reading.value;
        } catch (const std::exception&) {  // a run of digits too long for a double
        }
    }
    distrib::ClearFloatingPointFlags();
    return values;
}

ComputeResult RunCompute(const ComputeInputs& inputs, Messenger& messenger, StatisticsSaver* saver) {
    ComputeResult result;
    int reading = 0;  // the input being read, while they are
    try {
        distrib::ClearFloatingPointFlags();
        double values[kInputCount] = {};
        for (reading = 1; reading <= kInputCount; ++reading) {
            auto refusal = ReadInput(inputs, reading, values[reading - 1], messenger);
            if (!refusal || refusal->kind == RefusalKind::OutOfRange) result.values[reading - 1] = values[reading - 1];
            if (refusal) {
                ReadTheRest(inputs, reading, result.values);
                result.outcome = ComputeOutcome::InputRefused;
                result.refusal = std::move(refusal);
                return result;
            }
        }
        const BivariateCase c{
            values[0], values[1], values[2], values[3], static_cast<std::int32_t>(std::trunc(values[5])),
            values[6], values[7]};
        result.numbers = c;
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
        const auto values = result.values;
        result = ComputeResult{};
        result.values = values;
        if (reading >= 1 && reading <= kInputCount) ReadTheRest(inputs, reading, result.values);
        result.refusal = Refusal{RefusalKind::Fault, {}, error.what()};
    }
    return result;
}

}  // namespace brindle
