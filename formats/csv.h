// Just enough CSV for the command-line batch and the summary file: quoted fields with doubled quotes and
// line breaks inside them, LF, CRLF or CR line ends, blank lines skipped.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace brindle {

struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;                // where the record starts, from 1
    bool unclosedQuote = false;  // the input ended inside a quoted field
};

class CsvReader {
public:
    explicit CsvReader(std::istream& input) : input_(*input.rdbuf()) {}

    // The next record that is not a blank line; false at the end of the input.
    bool Next(CsvRecord& record);

private:
    std::streambuf& input_;
    int line_ = 1;
};

// The field as CSV writes it: quoted, with its quotes doubled, when it holds a comma, a quote or a line
// break.
std::string CsvField(const std::string& text);

}  // namespace brindle
