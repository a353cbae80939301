// Just enough CSV for the command-line batch and the summary file: quoted fields with doubled quotes and
// line breaks inside them, LF, CRLF or CR line ends, blank lines skipped; fields separated by commas or, as
// spreadsheets in countries with a decimal comma save them, by semicolons.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;                // where the record starts, from 1
    bool unclosedQuote = false;  // the input ended inside a quoted field
};

// The separator between fields, and with it the decimal mark of the numbers: ',' and '.', or ';' and ','.
struct CsvDialect {
    char separator = ',';
    char decimalMark = '.';
    bool operator==(const CsvDialect&) const = default;
};
inline constexpr CsvDialect kCommaDialect{',', '.'};
inline constexpr CsvDialect kSemicolonDialect{';', ','};

class CsvReader {
public:
    // The first line that is not blank decides the dialect: semicolons, when more of them than commas lie
    // outside its quotes.
    explicit CsvReader(std::istream& input) : input_(*input.rdbuf()) {}

    // The next record that is not a blank line; false at the end of the input.
    bool Next(CsvRecord& record);

    // The dialect of the input (the comma's until the first line has been read).
    CsvDialect Dialect() const { return dialect_; }

private:
    void DecideDialect();
    int Get() { return at_ < ahead_.size() ? static_cast<unsigned char>(ahead_[at_++]) : input_.sbumpc(); }
    int Peek() const { return at_ < ahead_.size() ? static_cast<unsigned char>(ahead_[at_]) : input_.sgetc(); }

    std::streambuf& input_;
    std::string ahead_;  // the lines read to decide the dialect, parsed before the rest of the input
    std::size_t at_ = 0;
    bool decided_ = false;
    CsvDialect dialect_ = kCommaDialect;
    int line_ = 1;
};

// The field as CSV writes it: quoted, with its quotes doubled, when it holds a comma, a semicolon, a quote
// or a line break.
std::string CsvField(const std::string& text);
// The same appended to `line`.
void AppendCsvField(std::string& line, std::string_view text);

// The number's shortest text (ShortestDecimal) appended to `line`, its point written as the dialect's
// decimal mark.
void AppendCsvNumber(std::string& line, double value, const CsvDialect& dialect);

}  // namespace brindle
