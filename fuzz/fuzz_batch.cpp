// brindle-cli --batch on any CSV text: the header is refused with a reason, or every record gets one
// output row with the header's columns, whose numbers are finite and whose error column explains a
// refusal. The input is cut after its fifth line break: a batch costs the sum of its rows, and one row
// with the largest sample size takes seconds, so more rows would only make the fuzzer slow.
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
constexpr std::size_t kResultColumns = 15;  // correlation ... upper_percent, error

std::string FirstLines(const std::string& text) {
    std::size_t end = 0;
    for (int breaks = 0; breaks < kLineBreaksKept; ++breaks) {
        end = text.find_first_of("\r\n", end);
        if (end == std::string::npos) return text;
        ++end;
    }
    return text.substr(0, end);
}

int RecordCount(const std::string& csv) {
    std::istringstream stream(csv);
    brindle::CsvReader reader(stream);
    brindle::CsvRecord record;
    int count = 0;
    while (reader.Next(record)) ++count;
    return count;
}

void CheckOutput(const std::string& input, const std::string& output) {
    std::istringstream stream(output);
    brindle::CsvReader reader(stream);
    brindle::CsvRecord header, row;
    Require(reader.Next(header), "a usable header gives a header row", input);
    const std::size_t columns = header.fields.size();
    Require(columns >= kResultColumns + 8, "the output names the inputs and the results", output);
    int rows = 0;
    while (reader.Next(row)) {
        ++rows;
        Require(row.fields.size() == columns && !row.unclosedQuote, "every output row has the header's columns",
                input + "\n->\n" + output);
        const std::string& error = row.fields.back();
        const std::size_t first = columns - kResultColumns;
        for (std::size_t i = first; i + 1 < columns; ++i) {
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
    // The reader skips blank lines in the input, as the batch does, so the counts match record for record.
    Require(rows == RecordCount(input) - 1, "one output row per input record", input + "\n->\n" + output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = FirstLines(std::string(reinterpret_cast<const char*>(data), size));
    std::istringstream in(input);
    std::ostringstream out, err;
    brindle::cli::BatchSettings settings;
    settings.jobs = 2;  // the rows' threads and the ring of rows in flight are part of what is fuzzed
    const int status = brindle::cli::RunBatch(in, "fuzz input", settings, out, err);
    Require(status == brindle::cli::kExitSuccess || status == brindle::cli::kExitUsage, "the batch ends with its codes",
            input);
    if (status == brindle::cli::kExitUsage) {
        Require(out.str().empty() && err.str().starts_with("brindle-cli: "), "an unusable header is explained",
                input + "\n->\n" + err.str());
        return 0;
    }
    CheckOutput(input, out.str());
    return 0;
}
