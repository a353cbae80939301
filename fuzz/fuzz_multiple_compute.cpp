// The Compute of the analysis with several predictors on arbitrary numbers. The first byte chooses the
// number of predictors k (1 to 6, as the worksheet's grid takes) and the limits; the rest is read as
// numbers separated by white space (a word that is not a number reads as NaN, a missing one as 0):
// N, then each variable's mean and SD (the predictors, then the criterion), the whole (k+1) x (k+1)
// correlation matrix row by row, the k predictor scores and the obtained score. Every run ends in a
// success whose report prints only finite numbers, one refusal in words, or one error message; with one
// predictor a success is the very same doubles as the bivariate Compute's on the same numbers whenever that
// succeeds too.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "casework/input_checks.h"
#include "casework/multiple_compute.h"
#include "casework/multiple_report.h"
#include "formats/decimal_text.h"
#include "fuzz/compute_checks.h"
#include "fuzz/fuzz_check.h"
#include "method/multiple_regression.h"
#include "tests/support/recording_messenger.h"

namespace {

using brindle::fuzzing::IsKnownComputeError;
using brindle::fuzzing::Require;

// Its floating-point faults are said in the user's terms, with the fault's own text inside.
bool IsKnownMultipleError(const std::string& text) {
    for (const char* fault : {"Invalid floating point operation", "Floating point division by zero",
                              "Floating point overflow"})
        if (text == brindle::refusal::ArithmeticFault(fault)) return true;
    return IsKnownComputeError(text);
}

class NumberStream {
public:
    explicit NumberStream(const std::string& text) : words_(text) {}
    double Next() {
        std::string word;
        if (!(words_ >> word)) return 0.0;
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        return *end == '\0' ? value : std::nan("");
    }

private:
    std::istringstream words_;
};

brindle::MultipleInputs ReadInputs(std::size_t k, brindle::LimitChoice limits, const std::string& text) {
    NumberStream numbers(text);
    brindle::MultipleInputs inputs;
    inputs.limits = limits;
    inputs.n = numbers.Next();
    for (std::size_t j = 0; j <= k; ++j) {
        const double mean = numbers.Next();
        const double sd = numbers.Next();
        inputs.variables.push_back({j < k ? "x" + std::to_string(j + 1) : "y", mean, sd});
    }
    inputs.correlations.assign(k + 1, std::vector<double>(k + 1));
    for (auto& row : inputs.correlations)
        for (double& r : row) r = numbers.Next();
    for (std::size_t j = 0; j < k; ++j) inputs.scores.push_back(numbers.Next());
    inputs.obtained = numbers.Next();
    return inputs;
}

bool IsFinite(const brindle::CaseAnalysis& a) {
    for (const double v : {a.intercept, a.seEstimate, a.predicted, a.discrepancy, a.seNewCase, a.tStatistic,
                           a.pOneTailed, a.pTwoTailed, a.percentBeyond, a.leverage, a.limitStatistic})
        if (!std::isfinite(v)) return false;
    return true;
}

void CheckSuccess(const brindle::MultipleInputs& inputs, const brindle::MultipleAnalysis& analysis,
                  const brindle::testing::RecordingMessenger& messenger, const std::string& what) {
    const auto& a = analysis.individual;
    Require(IsFinite(a), "a success holds finite numbers", what);
    Require(analysis.rSquared >= -1e-12 && analysis.rSquared < 1.0, "R squared lies in [0, 1)", what);
    brindle::fuzzing::CheckSuccessfulCase(a, inputs.limits, messenger, what);

    brindle::MultipleReportContext context;
    context.programTitle = "fuzz";
    bool outputs = false;
    for (const auto& line : brindle::MultipleReportBlock(context, inputs, analysis, true)) {
        outputs = outputs || line == " OUTPUTS:";
        if (outputs)
            Require(!brindle::fuzzing::HasNonFiniteNumber(line), "the report prints finite numbers", what + line);
    }
}

// The bivariate Compute on the same numbers, written as the worksheet shows them: the plain decimals that
// it reads back as the same doubles. Numbers no field holds are not compared.
void CheckSameAsBivariate(const brindle::MultipleInputs& inputs, const brindle::CaseAnalysis& a,
                          const std::string& what) {
    brindle::ComputeInputs bivariate;
    bivariate.limits = inputs.limits;
    bivariate.captions = brindle::InputCaptions(bivariate.variant);
    const double values[] = {inputs.variables[0].mean,  inputs.variables[0].sd,
                             inputs.variables[1].mean,  inputs.variables[1].sd,
                             inputs.correlations[0][1], inputs.n,
                             inputs.scores[0],          inputs.obtained};
    for (std::size_t i = 0; i < bivariate.texts.size(); ++i) {
        const std::optional<std::string> text = brindle::PlainDecimal(values[i]);
        if (!text) return;
        brindle::SilentMessenger silent;
        const brindle::NumericReading reading = brindle::ReadNumber(*text, "", silent);
        Require(!reading.refused && reading.value == values[i], "the worksheet reads a plain decimal back as its value",
                *text);
        bivariate.texts[i] = *text;
    }
    brindle::testing::RecordingMessenger messenger;
    const brindle::ComputeResult result = brindle::RunCompute(bivariate, messenger, nullptr);
    if (result.outcome != brindle::ComputeOutcome::Success) return;
    const auto& b = result.analysis;
    const auto same = [](const std::optional<double>& x, const std::optional<double>& y) {
        return x.has_value() == y.has_value() && (!x || *x == *y);
    };
    Require(a.intercept == b.intercept && a.seEstimate == b.seEstimate && a.predicted == b.predicted &&
                a.discrepancy == b.discrepancy && a.seNewCase == b.seNewCase && a.tStatistic == b.tStatistic &&
                a.pOneTailed == b.pOneTailed && a.pTwoTailed == b.pTwoTailed && a.percentBeyond == b.percentBeyond &&
                same(a.lowerPercent, b.lowerPercent) && same(a.upperPercent, b.upperPercent),
            "one predictor gives the bivariate Compute's doubles", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t k = 1 + data[0] % 6;
    const auto limits = static_cast<brindle::LimitChoice>(data[0] / 6 % 3);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const brindle::MultipleInputs inputs = ReadInputs(k, limits, text);
    const std::string what = "k " + std::to_string(k) + ", limits " + std::to_string(data[0] / 6 % 3) + ": " + text;

    brindle::testing::RecordingMessenger messenger;
    const brindle::MultipleComputeResult result = brindle::RunMultipleCompute(inputs, messenger);
    const auto boxes = messenger.Boxes();
    switch (result.outcome) {
        case brindle::ComputeOutcome::Success:
            CheckSuccess(inputs, result.analysis, messenger, what);
            if (k == 1) CheckSameAsBivariate(inputs, result.analysis.individual, what);
            break;
        case brindle::ComputeOutcome::InputRefused:
            Require(result.refusal && !result.refusal->text.empty() && result.refusal->text.back() == '.',
                    "a refusal is a sentence", what);
            Require(boxes.size() == 1 && boxes[0].kind == "warning" && boxes[0].text == result.refusal->text,
                    "a refusal is one warning with its text", what);
            break;
        default:
            Require(!boxes.empty() && boxes.back().kind == "error" && IsKnownMultipleError(boxes.back().text),
                    "a failure ends with one error in the program's words",
                    what + "\n" + (boxes.empty() ? std::string("(no message)") : boxes.back().text));
            break;
    }
    return 0;
}
