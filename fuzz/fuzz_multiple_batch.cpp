// brindle-cli --summary with --batch on any CSV text: the first byte chooses the equation (one predictor,
// or three), the rest is the batch. The header is refused with a reason, or every record gets one output
// row with the header's columns, whose numbers are finite and whose error column explains a refusal. As
// in fuzz_batch, the input is cut after its fifth line break.
#include <cstdint>
#include <sstream>
#include <string>

#include "casework/batch.h"
#include "cli/options.h"
#include "fuzz/batch_checks.h"
#include "fuzz/fuzz_check.h"

namespace {

using brindle::fuzzing::FirstLines;
using brindle::fuzzing::Require;

brindle::MultipleInputs Equation(bool threePredictors) {
    brindle::MultipleInputs e;
    e.n = 120;
    if (!threePredictors) {
        e.variables = {{"age", 60, 12}, {"memory", 50, 10}};
        e.correlations = {{1, -0.4}, {-0.4, 1}};
        return e;
    }
    e.variables = {{"age", 60, 12}, {"education", 13, 3}, {"iq", 100, 15}, {"memory", 50, 10}};
    e.correlations = {{1, -0.2, -0.1, -0.4}, {-0.2, 1, 0.5, 0.35}, {-0.1, 0.5, 1, 0.45}, {-0.4, 0.35, 0.45, 1}};
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool threePredictors = data[0] % 2 == 1;
    const std::string input = FirstLines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::istringstream in(input);
    std::ostringstream out, err;
    brindle::BatchSettings settings;
    settings.jobs = 2;
    settings.multipleEquation = Equation(threePredictors);
    std::vector<std::string> names;
    for (const auto& variable : settings.multipleEquation->variables) names.push_back(variable.name);
    const brindle::BatchEnd status = brindle::RunBatch(in, "fuzz input", settings, out, err);
    Require(status == brindle::BatchEnd::Done || status == brindle::BatchEnd::Unreadable, "the batch ends with its codes",
            input);
    if (status == brindle::BatchEnd::Unreadable) {
        Require(out.str().empty() && err.str().starts_with("brindle-cli: "), "an unusable header is explained",
                input + "\n->\n" + err.str());
        return 0;
    }
    const std::size_t results = brindle::MultipleResultColumnNames(names).size();
    brindle::fuzzing::CheckBatchOutput(input, out.str(), results, results);
    return 0;
}
