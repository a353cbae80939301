/*
 * Turns a CSV table of means, standard deviations and correlations into a SummaryStatistics and
 * back, and arranges one for the regression. Reading from a path or a stream ends in
 * ReadSummaryText, which runs a one-use Reader over the text: the header first, then one row for
 * each name in it, then the matrix, which has to wait because an empty cell may be filled from a
 * later row. A problem in the content travels as a SummaryError and comes out as the reading's
 * error text. Writing applies the same name rules but throws its refusals to the caller.
 */
#include "formats/summary_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "formats/csv.h"
#include "formats/decimal_text.h"
#include "formats/file_writer.h"
#include "formats/text.h"

namespace brindle {

namespace {

// Compares plain ranges, so the locale plays no part and the bytes of a non-ASCII letter are no
// letters.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds case first, so "SD" and "Mean" are reserved as well; ReadHeader likewise knows its columns
// in any case.
bool IsReserved(const std::string& name) {
    const std::string lower = Lower(name);
    return lower == "variable" || lower == "mean" || lower == "sd" || lower == "n" || lower == "source";
}

// The field as the messages quote it: at most 40 bytes, in quotes.
std::string Quoted(const std::string& text) {
    constexpr std::size_t kLongest = 40;
    return "\"" + (text.size() > kLongest ? text.substr(0, kLongest) + "..." : text) + "\"";
}

// No value for an empty field, for text ReadDecimal cannot read and for a number that is not
// finite. The leading plus is skipped before ReadDecimal sees the text, and the begin == end test
// refuses a lone "+". The view points into the local text, which outlives the call.
std::optional<double> Number(const std::string& field) {
    const std::string text = WithDecimalPoint(field);
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const std::optional<double> value = ReadDecimal(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    if (begin == end || !value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// A type of its own, so that ReadSummaryText turns just these refusals into an error text and lets
// other exceptions pass.
class SummaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Columns count from 1 in messages, so callers add 1 to their index from 0.
[[noreturn]] void Refuse(int line, std::size_t column, const std::string& what) {
    throw SummaryError("Line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
}

// For problems that belong to no single field, such as a missing or a surplus row.
[[noreturn]] void Refuse(int line, const std::string& what) {
    throw SummaryError("Line " + std::to_string(line) + ": " + what);
}

// One correlation cell as read: its value when given, and where it stands for the messages.
struct Cell {
    // Empty is no error yet while the row is read; Matrix decides once it can see the mirror cell.
    // The position is kept for that later message.
    std::optional<double> value;
    int line = 0;
    std::size_t column = 0;
};

// Serves one Read: the stream is used up and the names, columns and row lines only grow, so a
// second file needs a new Reader.
class Reader {
public:
    explicit Reader(std::istream& input) : csv_(input) {}

    // The line of each variable's row, once Read has returned.
    const std::vector<int>& RowLines() const { return rowLines_; }

    // Row i must belong to names_[i], which makes cells[i][j] the correlation of variables i and
    // j. The result is built in a local, so a refusal halfway hands nothing partial to the caller.
    SummaryStatistics Read() {
        ReadHeader();
        SummaryStatistics summary;
        std::vector<std::vector<Cell>> cells;
        for (const std::string& name : names_) {
            CsvRecord record;
            if (!Next(record))
                Refuse(lastLine_ + 1, "expected the row of the variable " + name + ", but the file ends.");
            cells.push_back(ReadRow(record, name, summary));
            rowLines_.push_back(record.line);
        }
        CsvRecord extra;
        if (Next(extra))
            Refuse(extra.line, "expected the end of the file after the row of the last variable, " + names_.back() +
                                   ", found another row.");
        summary.correlations = Matrix(cells);
        return summary;
    }

private:
    // Records are fetched through here so that they share the quote check, the trimming and the
    // update of lastLine_. Trimming lets a cell of blanks count as empty and names match despite
    // blanks around them.
    bool Next(CsvRecord& record) {
        if (!csv_.Next(record)) return false;
        if (record.unclosedQuote)
            Refuse(record.line, "a quoted field is not closed (expected a closing \" before the end of the file).");
        for (auto& field : record.fields) field = Trimmed(field);
        lastLine_ = record.line;
        return true;
    }

    void ReadHeader() {
        CsvRecord header;
        if (!Next(header))
            Refuse(1, "the file is empty; expected the header variable,mean,sd followed by the variables' names.");
        const auto& f = header.fields;
        // An empty first field means a column of row names, and the leading columns shift by one:
        // in `,variable,mean,sd,age,memory` labels_ is 1 and the variables sit in columns 4 and 5,
        // counted from 0.
        labels_ = !f.empty() && f[0].empty() ? 1 : 0;
        static const char* const kLeading[] = {"variable", "mean", "sd"};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t c = labels_ + i;
            // The size test comes first, so a header that is too short is refused without reading
            // past its end.
            if (c >= f.size() || Lower(f[c]) != kLeading[i])
                Refuse(header.line, c + 1,
                       std::string("expected the column name \"") + kLeading[i] + "\" (the header begins " +
                           "variable,mean,sd), found " + (c < f.size() ? Quoted(f[c]) : "the end of the line") + ".");
        }
        width_ = f.size();
        for (std::size_t c = labels_ + 3; c < f.size(); ++c) {
            // n and source are picked out before the name check, which would refuse both as
            // reserved. They may stand anywhere after sd: `variable,mean,sd,age,n,memory` gives
            // nColumn_ 4 and columns_ 3 and 5.
            if (Lower(f[c]) == "n") {
                if (nColumn_) Refuse(header.line, c + 1, "expected one column n at most, found a second one.");
                nColumn_ = c;
                continue;
            }
            if (Lower(f[c]) == "source") {
                if (sourceColumn_)
                    Refuse(header.line, c + 1, "expected one column source at most, found a second one.");
                sourceColumn_ = c;
                continue;
            }
            if (const std::string problem = VariableNameProblem(f[c]); !problem.empty())
                Refuse(header.line, c + 1, "expected a variable's name: " + problem);
            // Names are compared exactly, so "Age" and "age" are two variables.
            for (std::size_t d = labels_ + 3; d < c; ++d)
                if (f[d] == f[c])
                    Refuse(header.line, c + 1,
                           "expected a new name, found " + f[c] + ", the name of column " + std::to_string(d + 1) +
                               " too.");
            names_.push_back(f[c]);
            columns_.push_back(c);
        }
        if (names_.size() < 2)
            Refuse(header.line,
                   "expected the names of at least two variables (the predictors and the criterion) "
                   "after variable,mean,sd.");
    }

    // The caller must have checked that column c exists; ReadRow does so by comparing the width
    // first.
    double NumberAt(const CsvRecord& record, std::size_t c, const std::string& what) {
        const auto value = Number(record.fields[c]);
        if (!value)
            Refuse(record.line, c + 1, "expected a number for " + what + ", found " + Quoted(record.fields[c]) + ".");
        return *value;
    }

    // Adds the row's variable to the summary, settles n and source, and returns the correlation
    // cells in the order of names_.
    std::vector<Cell> ReadRow(const CsvRecord& record, const std::string& name, SummaryStatistics& summary) {
        const auto& f = record.fields;
        // The width is settled before any field is used, because labels_, nColumn_, sourceColumn_
        // and columns_ all index below width_. A row of 6 fields under a header of 7 is refused at
        // column 7.
        if (f.size() < width_)
            Refuse(record.line, f.size() + 1,
                   "expected " + std::to_string(width_) + " fields, as in the header, but the line ends after " +
                       std::to_string(f.size()) + ".");
        if (f.size() > width_)
            Refuse(record.line, width_ + 1,
                   "expected the line to end after " + std::to_string(width_) + " fields, as the header does.");
        // Without this check, rows in another order would silently attach correlations to the
        // wrong pair.
        if (f[labels_] != name)
            Refuse(record.line, labels_ + 1,
                   "expected the row of the variable " + name +
                       " (the rows follow the order of the header's "
                       "columns), found " +
                       Quoted(f[labels_]) + ".");
        // The braces evaluate from left to right, so a bad mean is reported before a bad standard
        // deviation.
        SampleVariable variable{name, NumberAt(record, labels_ + 1, "the mean of " + name),
                                NumberAt(record, labels_ + 2, "the standard deviation of " + name)};
        summary.variables.push_back(variable);
        if (nColumn_) {
            const double n = NumberAt(record, *nColumn_, "the sample size n");
            // The first row sets n and later rows are compared as numbers, so 40 and 40.0 agree.
            // An empty n cell is refused by NumberAt.
            if (summary.n && *summary.n != n)
                Refuse(record.line, *nColumn_ + 1,
                       "expected the same n in every row (" + NumberText(*summary.n) + " above), found " +
                           NumberText(n) + ".");
            summary.n = n;
        }
        if (sourceColumn_) {
            const std::string source = Trimmed(f[*sourceColumn_]);
            // An empty cell agrees with anything, and the first text found is kept; a column
            // without any text leaves source unset.
            if (summary.source && !source.empty() && source != *summary.source)
                Refuse(record.line, *sourceColumn_ + 1,
                       "expected the same source in every row (or in the first row alone), found " + Quoted(source) +
                           ".");
            if (!summary.source && !source.empty()) summary.source = source;
        }
        std::vector<Cell> row;
        for (std::size_t j = 0; j < names_.size(); ++j) {
            const std::size_t c = columns_[j];
            Cell cell{std::nullopt, record.line, c + 1};
            if (!f[c].empty())
                cell.value = NumberAt(record, c, "the correlation between " + name + " and " + names_[j]);
            row.push_back(cell);
        }
        return row;
    }

    // The whole matrix: a diagonal cell 1 or empty, an empty cell taken from its mirror.
    std::vector<std::vector<double>> Matrix(const std::vector<std::vector<Cell>>& cells) const {
        const std::size_t m = names_.size();
        // Starting from 1 everywhere fills the diagonal, which the loop then only has to check.
        std::vector<std::vector<double>> r(m, std::vector<double>(m, 1.0));
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = 0; j < m; ++j) {
                const Cell& cell = cells[i][j];
                if (i == j) {
                    if (cell.value && *cell.value != 1.0)
                        Refuse(cell.line, cell.column,
                               "expected 1 or an empty cell on the diagonal (the correlation of " + names_[i] +
                                   " with itself), found " + NumberText(*cell.value) + ".");
                    continue;
                }
                const Cell& mirror = cells[j][i];
                if (!cell.value && !mirror.value) {
                    const Cell& lower = i > j ? cell : mirror;
                    Refuse(lower.line, lower.column,
                           "expected the correlation between " + names_[std::max(i, j)] + " and " +
                               names_[std::min(i, j)] + ", which is given neither here nor in the mirror cell.");
                }
                // A cell's own value comes before its mirror's, so with both given each keeps its
                // own.
                r[i][j] = cell.value ? *cell.value : *mirror.value;
            }
        }
        return r;
    }

    CsvReader csv_;
    // The line of the latest record Next accepted; 0 before the header.
    int lastLine_ = 0;
    std::size_t labels_ = 0;  // 1 when the first column holds row labels
    std::size_t width_ = 0;   // the header's fields
    std::vector<std::string> names_;
    std::vector<std::size_t> columns_;  // the column (from 0) of each variable
    std::optional<std::size_t> nColumn_;
    std::optional<std::size_t> sourceColumn_;
    std::vector<int> rowLines_;
};

}  // namespace

// The tests run in this order and the first that fails gives the message: "2nd" fails on its
// start, "a-b" on its character, "Mean" as reserved. The empty test must stay ahead of name[0].
// SummaryText relies on these rules when it writes names without quoting.
std::string VariableNameProblem(const std::string& name) {
    if (name.empty()) return "a name is missing.";
    if (!IsLetter(name[0])) return "the name " + Quoted(name) + " does not start with a letter.";
    for (const char c : name)
        if (!IsLetter(c) && !IsDigit(c) && c != '_' && c != '.')
            return "the name " + Quoted(name) + " holds a character other than letters, digits, '_' and '.'.";
    if (IsReserved(name)) return "the name " + Quoted(name) + " is reserved for a column of the file.";
    return {};
}

SummaryReading ReadSummary(std::istream& input) {
    std::ostringstream content;
    content << input.rdbuf();
    return ReadSummaryText(content.str());
}

// On a refusal error is set while statistics and rowLines are empty, so callers test error first.
SummaryReading ReadSummaryText(const std::string& text) {
    // A UTF-8 byte order mark, as some spreadsheets write, is not part of the first name.
    const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
    std::istringstream stream(bom ? text.substr(3) : text);
    SummaryReading reading;
    try {
        Reader reader(stream);
        reading.statistics = reader.Read();
        reading.rowLines = reader.RowLines();
    } catch (const SummaryError& error) {
        reading.error = error.what();
        reading.statistics = {};
    }
    return reading;
}

// Binary mode keeps the bytes as they are on disk. The reason is taken from errno, so a call
// placed between the open and its use could replace it.
SummaryReading ReadSummaryFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        SummaryReading reading;
        reading.error = FileErrorReason(errno) + ": " + path;
        return reading;
    }
    return ReadSummary(file);
}

// Checks as it builds and returns only a complete text. The row count is tested first because the
// loop below indexes correlations by variable.
std::string SummaryText(const SummaryStatistics& s) {
    const std::size_t m = s.variables.size();
    if (s.correlations.size() != m)
        throw std::invalid_argument("The correlation matrix needs a row for each variable.");
    const auto number = [](double value) {
        if (!std::isfinite(value)) throw std::invalid_argument("A summary statistic is not a finite number.");
        return NumberText(value);
    };
    std::string text = "variable,mean,sd";
    for (std::size_t i = 0; i < m; ++i) {
        const std::string& name = s.variables[i].name;
        if (const std::string problem = VariableNameProblem(name); !problem.empty())
            throw std::invalid_argument("A variable cannot be so named: " + problem);
        for (std::size_t j = 0; j < i; ++j)
            if (s.variables[j].name == name) throw std::invalid_argument("Two variables are named " + name + ".");
        text += "," + name;
    }
    // The header's order here, n and then source after the names, must match the order in which
    // each row appends them.
    if (s.n) text += ",n";
    if (s.source) text += ",source";
    text += "\n";
    for (std::size_t i = 0; i < m; ++i) {
        const auto& v = s.variables[i];
        if (s.correlations[i].size() != m)
            throw std::invalid_argument("The correlation matrix needs a column for each variable.");
        text += v.name + "," + number(v.mean) + "," + number(v.sd);
        for (const double r : s.correlations[i]) text += "," + number(r);
        if (s.n) text += "," + number(*s.n);
        // The source is free text and may hold commas or quotes, hence CsvField.
        if (s.source) text += "," + CsvField(*s.source);
        text += "\n";
    }
    return text;
}

void WriteSummaryFile(const std::string& path, const SummaryStatistics& summary) {
    // The text is built before ReplaceFile is called, so statistics that are refused leave the old
    // file untouched.
    ReplaceFile(path, SummaryText(summary));
}

std::string UnknownCriterion(const std::string& criterion) {
    return "No variable of the summary is named " + criterion + ". Check the name of the criterion.";
}

MultipleInputs InputsFromSummary(const SummaryStatistics& summary, const std::string& criterion) {
    const std::size_t m = summary.variables.size();
    std::size_t y = m == 0 ? 0 : m - 1;
    if (!criterion.empty()) {
        // m is no valid index and marks "not found" until a name matches.
        y = m;
        for (std::size_t i = 0; i < m; ++i)
            if (summary.variables[i].name == criterion) y = i;
        if (y == m) throw std::invalid_argument(UnknownCriterion(criterion));
    }
    // Lists old indices in their new order and is applied to rows and columns alike, which keeps
    // each correlation with its pair. For age, education, memory with the criterion education it
    // is 0, 2, 1, and age's row 1, 0.31, -0.22 becomes 1, -0.22, 0.31.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < m; ++i)
        if (i != y) order.push_back(i);
    if (m > 0) order.push_back(y);

    MultipleInputs inputs;
    inputs.n = summary.n.value_or(0.0);
    for (const std::size_t i : order) {
        inputs.variables.push_back(summary.variables[i]);
        std::vector<double> row;
        // An entry the matrix lacks becomes 0 instead of being read out of range.
        for (const std::size_t j : order)
            row.push_back(i < summary.correlations.size() && j < summary.correlations[i].size()
                              ? summary.correlations[i][j]
                              : 0.0);
        inputs.correlations.push_back(std::move(row));
    }
    return inputs;
}

// n comes from the argument, not from inputs.n, and source stays unset. The variables keep the
// order of the inputs.
SummaryStatistics SummaryOf(const MultipleInputs& inputs, std::optional<double> n) {
    SummaryStatistics summary;
    summary.variables = inputs.variables;
    summary.correlations = inputs.correlations;
    summary.n = n;
    return summary;
}

}  // namespace brindle
