// brindle-cli --summary with --batch on any CSV text: the first byte chooses the equation (one predictor,
// or three), the rest is the batch. The header is refused with a reason, or every record gets one output
// row with the header's columns, whose numbers are finite and whose error column explains a refusal. As
// in fuzz_batch, the input is cut after its fifth line break.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/batch.h"
#include "cli/options.h"
#include "core/csv.h"
#include "fuzz/fuzz_check.h"

namespace {

using brindle::fuzzing::Require;

constexpr int kLineBreaksKept = 5;

std::string FirstLines(const std::string& text) {
    std::size_t end = 0;
    for (int breaks = 0; breaks < kLineBreaksKept; ++breaks) {
        end = text.find_first_of("\r\n", end);
        if (end == std::string::npos) return text;
        ++end;
    }
    return text.substr(0, end);
}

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

int RecordCount(const std::string& csv) {
    std::istringstream stream(csv);
    brindle::CsvReader reader(stream);
    brindle::CsvRecord record;
    int count = 0;
    while (reader.Next(record)) ++count;
    return count;
}

void CheckOutput(const std::string& input, const std::string& output, std::size_t resultColumns) {
    std::istringstream stream(output);
    brindle::CsvReader reader(stream);
    brindle::CsvRecord header, row;
    Require(reader.Next(header), "a usable header gives a header row", input);
    const std::size_t columns = header.fields.size();
    Require(columns >= resultColumns, "the output names the results", output);
    int rows = 0;
    while (reader.Next(row)) {
        ++rows;
        Require(row.fields.size() == columns && !row.unclosedQuote, "every output row has the header's columns",
                input + "\n->\n" + output);
        const std::string& error = row.fields.back();
        for (std::size_t i = columns - resultColumns; i + 1 < columns; ++i) {
            const std::string& field = row.fields[i];
            if (!error.empty()) {
                Require(field.empty(), "a refused row has no results", output);
                continue;
            }
            if (field.empty()) continue;  // a limit that was not asked for
            char* end = nullptr;
            const double value = std::strtod(field.c_str(), &end);
            Require(*end == '\0' && std::isfinite(value), "a result is a finite number", input + "\n->\n" + field);
        }
    }
    Require(rows == RecordCount(input) - 1, "one output row per input record", input + "\n->\n" + output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool threePredictors = data[0] % 2 == 1;
    const std::string input = FirstLines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::istringstream in(input);
    std::ostringstream out, err;
    brindle::cli::BatchSettings settings;
    settings.jobs = 2;
    settings.multipleEquation = Equation(threePredictors);
    std::vector<std::string> names;
    for (const auto& variable : settings.multipleEquation->variables) names.push_back(variable.name);
    const int status = brindle::cli::RunBatch(in, "fuzz input", settings, out, err);
    Require(status == brindle::cli::kExitSuccess || status == brindle::cli::kExitUsage, "the batch ends with its codes",
            input);
    if (status == brindle::cli::kExitUsage) {
        Require(out.str().empty() && err.str().starts_with("brindle-cli: "), "an unusable header is explained",
                input + "\n->\n" + err.str());
        return 0;
    }
    CheckOutput(input, out.str(), brindle::cli::MultipleResultColumnNames(names).size());
    return 0;
}
