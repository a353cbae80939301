// Cases as the rows of a table, whatever holds the table (a CSV file, an R data frame): the header's names
// say which column is which input, and each record's fields become one row of results, computed or refused
// with the program's message. The batch writes these rows as CSV or JSON Lines; a binding keeps them as its
// own table.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "casework/compute.h"
#include "casework/multiple_compute.h"
#include "casework/result_table.h"
#include "formats/csv.h"

namespace brindle {

inline constexpr int kSummaryInputCount = 6;  // inputs 1 to 6 build the equation; 7 and 8 are the individual

// The summary statistics of one regression equation given on the command line: every row of the batch
// is an individual assessed against it, and needs only x and y.
struct Equation {
    Variant variant = Variant::Correlation;
    std::array<std::string, kSummaryInputCount> texts;  // mean_x, sd_x, mean_y, sd_y, r or t, n
};

// How messages name a record: "Line 7" of a file, or "Row 6" of a table held in memory.
enum class RecordNaming { FileLine, TableRow };

struct BatchSettings {
    LimitChoice defaultLimits = LimitChoice::TwoSided;
    OutputFormat format = OutputFormat::Csv;
    unsigned jobs = 1;  // threads computing rows; one job computes them on the calling thread
    std::optional<Equation> equation;
    // The analysis with several predictors: the equation of a summary file (its scores unused), and every
    // row an individual with a score in each variable's column.
    std::optional<MultipleInputs> multipleEquation;
    // Where the control sample's statistics were published: a `source` column in every output row.
    std::optional<std::string> source;
    RecordNaming naming = RecordNaming::FileLine;
    // Called after each row is written, with the number of rows written so far (for a progress display).
    std::function<void(std::size_t)> rowWritten;
};

// Why a score given for the variable name cannot be read: "the score for memory ('abc') is not a number".
std::string ScoreProblem(const std::string& name, const std::string& text);

// Why the equation every row is assessed against is refused (the program's message, on one line), or
// nothing when it is accepted. The individual is put on the means, where nothing else can be refused.
std::optional<std::string> EquationRefusal(const Equation& equation);
std::optional<std::string> EquationRefusal(const MultipleInputs& equation);

// Which column of the table's records is which: the inputs (by slot), the id, the limits, and the columns
// carried through.
struct TableColumns {
    std::vector<std::optional<std::size_t>> inputs;  // the record's field for each input slot, when present
    std::optional<std::size_t> id, limits;
    std::vector<std::size_t> carried;  // the input's own columns, in order
    std::size_t fieldCount = 0;
};

// The analysis with one predictor: each record a whole case, or an individual for the equation of the
// settings.
class BivariateTable {
public:
    explicit BivariateTable(const BatchSettings& settings) : settings_(settings) {}

    // An empty text when the header's names can head the table, else what is wrong with them.
    std::string ReadHeader(const std::vector<std::string>& names, const CsvDialect& dialect);

    const TableLayout& Layout() const { return layout_; }
    const TableColumns& Columns() const { return columns_; }

    // The record's row of results. Messages of its Compute other than a refusal's reason are added to
    // warnings, on one line each. Touches nothing else, so that records can be computed side by side.
    ResultRow Compute(const CsvRecord& record, std::vector<std::string>& warnings) const;

private:
    void Fill(const CsvRecord& record, ResultRow& result, std::vector<std::string>& warnings) const;

    const BatchSettings& settings_;
    TableColumns columns_;
    TableLayout layout_;
};

// The analysis with several predictors: each record an individual for the equation of the settings'
// summary file, with a score in the column of each variable.
class MultipleTable {
public:
    // settings.multipleEquation holds the equation.
    explicit MultipleTable(const BatchSettings& settings);

    std::string ReadHeader(const std::vector<std::string>& names, const CsvDialect& dialect);

    const MultipleTableLayout& Layout() const { return layout_; }
    const TableColumns& Columns() const { return columns_; }

    MultipleResultRow Compute(const CsvRecord& record, std::vector<std::string>& warnings) const;

private:
    void Fill(const CsvRecord& record, MultipleResultRow& result, std::vector<std::string>& warnings) const;

    const BatchSettings& settings_;
    TableColumns columns_;
    MultipleTableLayout layout_;
};

}  // namespace brindle
