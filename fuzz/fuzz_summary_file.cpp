// The summary-file reader on any content: a refusal that gives its line (and column) and what was
// expected, or statistics the analysis can take as they are: valid unique names, a whole square matrix
// with 1 on the diagonal, finite numbers. Read statistics are written back and read again unchanged, and
// the analysis with the last variable as the criterion either refuses them in words or computes finite
// results (or stops at a floating-point error for values near the double's range); the limits are left
// to fuzz_compute, which shares their code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "casework/multiple_compute.h"
#include "distrib/floating_point.h"
#include "formats/summary_file.h"
#include "fuzz/fuzz_check.h"
#include "method/multiple_regression.h"

namespace {

using brindle::fuzzing::Require;

void CheckStatistics(const brindle::SummaryStatistics& s, const std::string& content) {
    const std::size_t m = s.variables.size();
    Require(m >= 2, "a read summary has at least two variables", content);
    Require(s.correlations.size() == m, "the matrix has a row for each variable", content);
    std::set<std::string> names;
    for (std::size_t i = 0; i < m; ++i) {
        const auto& v = s.variables[i];
        Require(brindle::VariableNameProblem(v.name).empty(), "every name read is a valid name", v.name);
        Require(names.insert(v.name).second, "the names read are unique", v.name);
        Require(std::isfinite(v.mean) && std::isfinite(v.sd), "means and SDs read are finite", content);
        Require(s.correlations[i].size() == m, "the matrix is square", content);
        Require(s.correlations[i][i] == 1.0, "the diagonal is 1", content);
        for (const double r : s.correlations[i]) Require(std::isfinite(r), "correlations read are finite", content);
    }
    Require(!s.n || std::isfinite(*s.n), "n read is finite", content);
}

void CheckAnalysis(const brindle::SummaryStatistics& s, const std::string& content) {
    brindle::MultipleInputs inputs = brindle::InputsFromSummary(s);
    if (!s.n) inputs.n = 1000;
    for (std::size_t j = 0; j + 1 < inputs.variables.size(); ++j)
        inputs.scores.push_back(inputs.variables[j].mean + inputs.variables[j].sd);
    inputs.obtained = inputs.variables.back().mean;
    if (const auto problem = brindle::CheckMultipleInputs(inputs)) {
        const std::string text = brindle::MultipleRefusal(*problem, inputs).text;
        Require(!text.empty() && text.back() == '.', "a refusal is a sentence", text);
        return;
    }
    // The t distribution's series takes about df / 2 terms: a sample of billions would only slow the fuzzer.
    inputs.n = std::min(inputs.n, 10000.0);
    try {
        distrib::ClearFloatingPointFlags();
        const auto a = brindle::AnalyseMultiple(inputs);
        Require(a.rSquared >= -1e-12 && a.rSquared < 1.0, "R squared lies in [0, 1)", content);
        Require(std::isfinite(a.individual.tStatistic) && a.individual.seEstimate > 0.0,
                "an analysed summary has a finite t and a positive standard error", content);
    } catch (const distrib::FloatingPointError&) {
        distrib::ClearFloatingPointFlags();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const brindle::SummaryReading reading = brindle::ReadSummaryText(content);
    if (!reading.error.empty()) {
        Require(reading.error.rfind("Line ", 0) == 0, "a refusal starts with its line", reading.error);
        Require(reading.statistics == brindle::SummaryStatistics{}, "a refused file gives no statistics", content);
        return 0;
    }
    CheckStatistics(reading.statistics, content);
    const brindle::SummaryReading again = brindle::ReadSummaryText(brindle::SummaryText(reading.statistics));
    Require(again.error.empty() && again.statistics == reading.statistics,
            "the statistics written back read back unchanged", content);
    CheckAnalysis(reading.statistics, content);
    return 0;
}
