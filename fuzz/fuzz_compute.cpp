// The whole Compute on eight arbitrary input texts: the first byte chooses the variant and the limits
// (its value modulo 6: 0-2 the correlation variant, 3-5 the t-value variant, each with two-sided, lower
// and upper limits), the rest are the eight texts separated by line feeds (missing ones are empty).
// Every run ends in a success whose report prints only finite numbers, a refusal told in the program's
// words, or one error message; never a crash, an escaping exception or a hang.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "casework/compute.h"
#include "casework/report.h"
#include "fuzz/compute_checks.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/recording_messenger.h"

namespace {

using brindle::fuzzing::IsKnownComputeError;
using brindle::fuzzing::Require;

// Keeps the saved texts in memory and counts the saves, so that the target can check both whether
// Compute saved and what.
class MemorySaver : public brindle::StatisticsSaver {
public:
    void SaveCurrentData(const std::array<std::string, brindle::kInputCount>& texts) override {
        ++saves;
        saved = texts;
    }
    int saves = 0;
    std::array<std::string, brindle::kInputCount> saved;
};

// Leaves out the two optional limits; CheckSuccessfulCase tests those by range, which a NaN fails
// too.
bool IsFiniteAnalysis(const brindle::CaseAnalysis& a) {
    for (const double v : {a.correlation, a.slope, a.intercept, a.seEstimate, a.predicted, a.discrepancy, a.seNewCase,
                           a.tStatistic, a.pOneTailed, a.pTwoTailed, a.percentBeyond, a.leverage, a.limitStatistic})
        if (!std::isfinite(v)) return false;
    return true;
}

// Checks the numbers themselves first, then the limits against the choice made, and last the
// printed report.
void CheckSuccess(const brindle::ComputeInputs& inputs, const brindle::ComputeResult& result,
                  const brindle::testing::RecordingMessenger& messenger, const std::string& what) {
    const auto& a = result.analysis;
    Require(IsFiniteAnalysis(a), "a success holds finite numbers", what);
    brindle::fuzzing::CheckSuccessfulCase(a, inputs.limits, messenger, what);

    const brindle::ReportContext context = brindle::ReportContextFor(inputs);
    bool outputs = false;
    for (const auto& line : brindle::ReportBlock(context, a, true)) {
        // The flag is set on the heading and stays set, so only the heading and the lines after it
        // are searched. HasNonFiniteNumber also matches inside words ("information" holds "inf"),
        // so wording added to the outputs can trip it.
        outputs = outputs || line == " OUTPUTS:";
        if (outputs)
            Require(!brindle::fuzzing::HasNonFiniteNumber(line), "the report prints finite numbers", what + line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // A first byte of 65 gives choice 5: the t-value variant, and 5 % 3 = 2, the upper limit. The
    // cast below relies on the order of LimitChoice's values.
    const int choice = data[0] % 6;
    brindle::ComputeInputs inputs;
    inputs.variant = choice < 3 ? brindle::Variant::Correlation : brindle::Variant::TValue;
    inputs.limits = static_cast<brindle::LimitChoice>(choice % 3);
    inputs.captions = brindle::InputCaptions(inputs.variant);
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t start = 0;
    for (auto& text : inputs.texts) {
        // Strictly greater, because start == rest.size() is still an empty text after a final line
        // feed. For "12\n5" the texts are "12" and "5"; the last end is 4, start becomes 5 and the
        // loop stops with the others empty. Text beyond the last input is ignored.
        if (start > rest.size()) break;
        const auto end = std::min(rest.find('\n', start), rest.size());
        text = rest.substr(start, end - start);
        start = end + 1;
    }
    // Put together before the run, so a broken promise can print the inputs that led to it.
    std::string what;
    for (const auto& text : inputs.texts) what += "[" + text + "] ";
    what += "choice " + std::to_string(choice) + "\n";

    brindle::testing::RecordingMessenger messenger;
    MemorySaver saver;
    const brindle::ComputeResult result = brindle::RunCompute(inputs, messenger, &saver);
    const auto boxes = messenger.Boxes();
    // The number of saves tells how far Compute got: none for a refused input, exactly one for the
    // other outcomes.
    switch (result.outcome) {
        case brindle::ComputeOutcome::Success:
            Require(saver.saves == 1 && saver.saved == inputs.texts, "a success saved the texts first", what);
            CheckSuccess(inputs, result, messenger, what);
            break;
        case brindle::ComputeOutcome::InputRefused:
            Require(saver.saves == 0, "a refused input saves nothing", what);
            // The refusal is tested before it is dereferenced and boxes before back(), so a
            // missing one breaks the promise instead of crashing the check.
            Require(result.refusal && result.refusal->field.kind == brindle::Field::Kind::Input &&
                        result.refusal->field.input >= 1 && result.refusal->field.input <= brindle::kInputCount &&
                        !boxes.empty() && result.refusal->text == boxes.back().text,
                    "the refusal names an input and carries its warning's text", what);
            Require(boxes.size() == 1 && boxes[0].kind == "warning" && boxes[0].text.starts_with("INPUT ERROR"),
                    "a refused input is one warning", what);
            break;
        case brindle::ComputeOutcome::TRefused:
            // The t value is input 5, counted from 1, and exists as such only in the t-value
            // variant.
            Require(inputs.variant == brindle::Variant::TValue && result.refusal &&
                        result.refusal->field == brindle::Field::Input(5),
                    "only a t is refused so", what);
            Require(saver.saves == 1, "a refused t has been saved", what);
            Require(boxes.size() == 1 && boxes[0].kind == "information", "a refused t is one information box", what);
            break;
        case brindle::ComputeOutcome::Failed:
            // Only the last box has to be the error; others may come before it. Its text must be
            // one that IsKnownComputeError accepts, so a new error message has to be added there.
            Require(!boxes.empty() && boxes.back().kind == "error" && IsKnownComputeError(boxes.back().text),
                    "a failure ends with one error in the program's words",
                    what + (boxes.empty() ? std::string("(no message)") : boxes.back().text));
            Require(saver.saves == 1, "only errors after the save end Compute here", what);
            break;
    }
    return 0;
}
