// What the batch targets hold every batch to: its CSV output has one row per input record, each with the
// header's columns, finite numbers in its results and no results beside an error. The input is cut after
// its fifth line break: a batch costs the sum of its rows, and more rows would only make the fuzzer slow.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "formats/csv.h"
#include "formats/decimal_text.h"
#include "fuzz/fuzz_check.h"

namespace brindle::fuzzing {

inline std::string FirstLines(const std::string& text) {
    constexpr int kLineBreaksKept = 5;
    std::size_t end = 0;
    for (int breaks = 0; breaks < kLineBreaksKept; ++breaks) {
        end = text.find_first_of("\r\n", end);
        if (end == std::string::npos) return text;
        ++end;
    }
    return text.substr(0, end);
}

inline int RecordCount(const std::string& csv) {
    std::istringstream stream(csv);
    CsvReader reader(stream);
    CsvRecord record;
    int count = 0;
    while (reader.Next(record)) ++count;
    return count;
}

// resultColumns: the columns from the first result to error; the header has at least minimumColumns.
inline void CheckBatchOutput(const std::string& input, const std::string& output, std::size_t resultColumns,
                             std::size_t minimumColumns) {
    std::istringstream stream(output);
    CsvReader reader(stream);
    CsvRecord header, row;
    Require(reader.Next(header), "a usable header gives a header row", input);
    const std::size_t columns = header.fields.size();
    Require(columns >= minimumColumns, "the output names the inputs and the results", output);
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
            // In the semicolon dialect the numbers carry a decimal comma.
            const std::string number = reader.Dialect() == kSemicolonDialect ? WithDecimalPoint(field) : field;
            char* end = nullptr;
            const double value = std::strtod(number.c_str(), &end);
            Require(*end == '\0' && std::isfinite(value), "a result is a finite number", input + "\n->\n" + field);
        }
    }
    // The reader skips blank lines in the input, as the batch does, so the counts match record for record.
    Require(rows == RecordCount(input) - 1, "one output row per input record", input + "\n->\n" + output);
}

}  // namespace brindle::fuzzing
