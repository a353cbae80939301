// The R package's binding: R's vectors and data frames in, the core's rows of results out as R vectors.
// Every number R gives is handed to the core as the shortest decimal that reads back as the same double,
// which is what brindle-cli reads from a CSV written that way, so that both give the same results.
// Nothing here writes to the console; problems go back to R as values for R to report.
#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>

#include "cpp11.hpp"
#include "cpp11/declarations.hpp"

#include "casework/case_table.h"
#include "casework/cell_text.h"
#include "casework/multiple_report.h"
#include "casework/report.h"
#include "casework/variant_profile.h"
#include "formats/decimal_text.h"
#include "formats/file_writer.h"
#include "formats/summary_file.h"

using namespace cpp11::literals;

namespace {

using brindle::CsvRecord;

// Rows computed between two looks for an interrupt from the user.
constexpr R_xlen_t kBlockRows = 1024;

// Takes one element of a character vector, not the vector. The translated characters may sit in
// R's transient memory, so they are copied into a std::string at once.
std::string Utf8(SEXP text) { return Rf_translateCharUTF8(text); }

// The length is passed along, so the text needs no terminating zero, and CE_UTF8 marks the
// encoding so that R does not take the bytes for the session's own. The new string is not
// protected from R's garbage collector: store it straight away, as the callers do through
// SET_STRING_ELT.
SEXP Utf8String(const std::string& text) { return Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8); }

// A cell of a data frame's column as the text a CSV of it would hold: a number as its shortest decimal,
// a missing value as an empty field. Factors and other classes were made character vectors in R.
std::string CellText(SEXP column, R_xlen_t row) {
    switch (TYPEOF(column)) {
        // ISNAN holds for R's NA and for an ordinary NaN, so both become an empty field.
        case REALSXP: {
            const double value = REAL_ELT(column, row);
            return ISNAN(value) ? std::string() : brindle::ShortestDecimal(value);
        }
        // NA_INTEGER is an ordinary int, the smallest one, so without the test it would be printed
        // as a number.
        case INTSXP: {
            const int value = INTEGER_ELT(column, row);
            return value == NA_INTEGER ? std::string() : std::to_string(value);
        }
        // R's logicals are ints with three states. NA_LOGICAL is not zero and would read as TRUE
        // if it were not tested first.
        case LGLSXP: {
            const int value = LOGICAL_ELT(column, row);
            return value == NA_LOGICAL ? std::string() : value ? "TRUE" : "FALSE";
        }
        // NA_STRING is one shared object compared by address, so a cell that holds the two letters
        // NA stays text and a true missing value becomes empty.
        case STRSXP: {
            const SEXP text = STRING_ELT(column, row);
            return text == NA_STRING ? std::string() : Utf8(text);
        }
        // A column of any other type reads as empty in every row, just like missing values.
        default: return {};
    }
}

// Keeps R's order, so that position i of the result is the name of column i.
std::vector<std::string> Texts(const cpp11::strings& strings) {
    std::vector<std::string> texts;
    for (R_xlen_t i = 0; i < strings.size(); ++i) texts.push_back(Utf8(STRING_ELT(strings, i)));
    return texts;
}

// The first column stands for all: the columns must be equally long, as a data frame's are,
// because the cell readers do not check the row against each column's length.
R_xlen_t RowCount(const cpp11::list& columns) { return columns.size() == 0 ? 0 : Rf_xlength(columns[0]); }

// The records of rows [begin, end) of a data frame's columns, numbered as rows from 1.
std::vector<CsvRecord> Records(const cpp11::list& columns, const std::vector<bool>& read, R_xlen_t begin, R_xlen_t end) {
    // One record per row of the block, indexed from the block's start while the rows are indexed
    // from the table's: with begin 1024, row 1024 goes into records[0].
    std::vector<CsvRecord> records(static_cast<std::size_t>(end - begin));
    for (R_xlen_t row = begin; row < end; ++row) {
        CsvRecord& record = records[static_cast<std::size_t>(row - begin)];
        // The number counts from the table's first row, not the block's: row index 1024 is
        // numbered 1025.
        record.line = static_cast<int>(row + 1);
        record.fields.reserve(static_cast<std::size_t>(columns.size()));
        // A column that is not read still gets an empty field. Leaving it out would shift the
        // later fields away from the header positions that the table has recorded.
        for (R_xlen_t j = 0; j < columns.size(); ++j)
            record.fields.push_back(read[static_cast<std::size_t>(j)] ? CellText(columns[j], row) : std::string());
    }
    return records;
}

// Each record's row computed by table, on `jobs` threads each taking a contiguous share.
template <class Table>
auto ComputeRows(const Table& table, const std::vector<CsvRecord>& records, unsigned jobs,
                 std::vector<std::vector<std::string>>& warnings) {
    using Row = decltype(table.Compute(records.front(), warnings.front()));
    // Both vectors get their full size before any thread starts. Each thread then writes just the
    // elements of its own range, so no lock is needed and no vector is resized under another
    // thread.
    std::vector<Row> rows(records.size());
    warnings.assign(records.size(), {});
    // Runs on several threads at once against the same table, so nothing reached from here may
    // call R, whose interface belongs to the main thread. The records already hold plain C++
    // strings for that reason.
    const auto compute = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) rows[i] = table.Compute(records[i], warnings[i]);
    };
    // At least one thread for jobs = 0, and no more threads than records. Without records this
    // gives 0, which the next test catches before the division by threads.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, jobs), records.size());
    if (threads <= 1) {
        compute(0, records.size());
        return rows;
    }
    std::vector<std::thread> workers;
    // Rounded up so that the shares cover every record: 1000 records on 3 threads give a share of
    // 334, with the ranges 0 to 334, 334 to 668 and 668 to 1000.
    const std::size_t share = (records.size() + threads - 1) / threads;
    // The minimum keeps late ranges inside the vector. With 10 records on 7 threads the share is
    // 2, so threads 5 and 6 get the empty range from 10 to 10.
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(compute, std::min(records.size(), t * share), std::min(records.size(), (t + 1) * share));
    // The calling thread takes the first share itself, which is why the loop above starts at 1 and
    // creates one worker fewer than threads.
    compute(0, std::min(records.size(), share));
    // The workers use rows, records and warnings by reference, so all of them must have ended
    // before this function returns.
    for (std::thread& worker : workers) worker.join();
    return rows;
}

// The result columns of a table, filled row by row: numbers (NA where not computed), whole numbers for
// the counts.
class ResultColumns {
public:
    // Takes names and kinds from the fields and ignores their values, so it can be given the
    // fields of a row without an analysis. The new columns hold no meaningful numbers until Set
    // has run for each row, which ComputeTable's loop sees to.
    ResultColumns(const std::vector<brindle::ResultField>& fields, R_xlen_t rows) {
        for (const auto& field : fields) {
            names_.push_back(field.name);
            whole_.push_back(field.whole);
            if (field.whole)
                columns_.push_back(cpp11::writable::integers(rows));
            else
                columns_.push_back(cpp11::writable::doubles(rows));
        }
    }

    // Matches fields to columns by position, so the fields must come in the order the constructor
    // saw. Surplus fields are ignored.
    void Set(R_xlen_t row, const std::vector<brindle::ResultField>& fields) {
        for (std::size_t j = 0; j < fields.size() && j < columns_.size(); ++j) {
            const auto& value = fields[j].value;
            // The choice must agree with the constructor's, since INTEGER and REAL each accept
            // just their own kind of R vector. A field without a value becomes the NA of its kind.
            if (whole_[j])
                INTEGER(columns_[j])[row] = value ? static_cast<int>(*value) : NA_INTEGER;
            else
                REAL(columns_[j])[row] = value ? *value : NA_REAL;
        }
    }

    // Columns and names are pushed in step, and the names are attached once the list has its final
    // length.
    cpp11::writable::list List() {
        cpp11::writable::list list;
        cpp11::writable::strings names;
        for (std::size_t j = 0; j < columns_.size(); ++j) {
            list.push_back(columns_[j]);
            names.push_back(names_[j]);
        }
        list.names() = names;
        return list;
    }

private:
    // The three vectors run parallel: index j is the same result field in each.
    std::vector<std::string> names_;
    std::vector<bool> whole_;
    // Held as cpp11::sexp, which protects the R vectors from garbage collection for as long as
    // this object lives.
    std::vector<cpp11::sexp> columns_;
};

// R counts from 1, so the indices 0 and 2 become 1 and 3.
cpp11::writable::integers OneBased(const std::vector<std::size_t>& indices) {
    cpp11::writable::integers result;
    for (const std::size_t index : indices) result.push_back(static_cast<int>(index + 1));
    return result;
}

// NULL, a vector of length zero and NA all count as not given. The length has to be tested before
// the first element is read; further elements are ignored.
std::optional<std::string> OptionalText(SEXP text) {
    if (Rf_isNull(text) || Rf_xlength(text) == 0 || STRING_ELT(text, 0) == NA_STRING) return std::nullopt;
    return Utf8(STRING_ELT(text, 0));
}

// None when no word was given or when ParseLimits yields none. The callers then fall back to
// two-sided limits, so an unknown word raises no error here.
std::optional<brindle::LimitChoice> Limits(SEXP text) {
    const std::optional<std::string> word = OptionalText(text);
    return word ? brindle::ParseLimits(*word) : std::nullopt;
}

// A refusal is a list whose one element is named problem. The successful results use other names
// or are empty, so R can tell the two apart.
cpp11::writable::list Problem(const std::string& text) { return cpp11::writable::list({"problem"_nm = text}); }

// Which columns the rows need read: every one but those carried through, which R keeps as they were.
std::vector<bool> ColumnsRead(const brindle::TableColumns& columns, R_xlen_t count) {
    // Starts with everything read and switches off the carried columns, so a column the table does
    // not know about is still converted. The carried indices must lie below count.
    std::vector<bool> read(static_cast<std::size_t>(count), true);
    for (const std::size_t index : columns.carried) read[index] = false;
    return read;
}

// Why the rows' messages other than refusals are worth a look, "row 12: ...", for R to warn with.
void AddWarnings(cpp11::writable::strings& all, R_xlen_t firstRow, const std::vector<std::vector<std::string>>& warnings) {
    // firstRow counts from 0 and the message from 1: in the block starting at 1024, the warnings
    // at index 2 are reported as row 1027.
    for (std::size_t i = 0; i < warnings.size(); ++i)
        for (const std::string& warning : warnings[i])
            all.push_back("row " + std::to_string(firstRow + static_cast<R_xlen_t>(i) + 1) + ": " + warning);
}

// Every row of the data frame through table, a block at a time, each result handed to store(row, result)
// on the calling thread; the rows' warnings are added to warnings, and an interrupt from the user is
// looked for between blocks.
template <class Table, class Store>
void ComputeTable(const Table& table, const cpp11::list& columns, int jobs, cpp11::writable::strings& warnings,
                  Store store) {
    // The table must have read its header before this runs, because Columns decides which cells
    // are converted. A data frame without rows skips the loop and leaves the result columns at
    // length zero.
    const R_xlen_t rows = RowCount(columns);
    const std::vector<bool> read = ColumnsRead(table.Columns(), columns.size());
    // 2500 rows make the blocks 0 to 1024, 1024 to 2048 and 2048 to 2500. Just one block of
    // records and results is held in memory at a time.
    for (R_xlen_t begin = 0; begin < rows; begin += kBlockRows) {
        const R_xlen_t end = std::min(rows, begin + kBlockRows);
        std::vector<std::vector<std::string>> blockWarnings;
        // Records is evaluated in full on this thread before ComputeRows starts any worker, so all
        // reading of R's data is over by then.
        const auto computed =
            ComputeRows(table, Records(columns, read, begin, end), static_cast<unsigned>(jobs), blockWarnings);
        // The workers have been joined by now, so store may create R strings and write into R
        // vectors.
        for (R_xlen_t row = begin; row < end; ++row) store(row, computed[static_cast<std::size_t>(row - begin)]);
        AddWarnings(warnings, begin, blockWarnings);
        // An interrupt leaves from here as a C++ exception, so the destructors run, and no worker
        // is alive at this point. The rows stored so far are then dropped with the call.
        cpp11::check_user_interrupt();
    }
}

// Columns named in order, as one R list.
cpp11::writable::list NamedList(const std::vector<cpp11::writable::doubles>& columns,
                                const std::vector<std::string>& names) {
    // Expects at least as many names as columns; the names are read by the same index without a
    // check.
    cpp11::writable::list list;
    cpp11::writable::strings listNames;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        list.push_back(columns[j]);
        listNames.push_back(names[j]);
    }
    list.names() = listNames;
    return list;
}

// A missing value or the value read.
double Number(const std::optional<double>& value) { return value ? *value : NA_REAL; }

// The summary statistics in a data frame of the summary file's layout, read as that file would be.
brindle::SummaryReading ReadSummaryCells(const cpp11::strings& names, const cpp11::list& columns) {
    // Writes the data frame out as CSV text and gives it to the summary file's own reader, so that
    // both sources pass the same checks and yield the same messages.
    std::string text;
    const std::vector<std::string> header = Texts(names);
    // The comma goes before each field but the first, and CsvField prepares every name for the
    // comma format.
    for (std::size_t j = 0; j < header.size(); ++j) text += (j ? "," : "") + brindle::CsvField(header[j]);
    text += '\n';
    for (R_xlen_t row = 0; row < RowCount(columns); ++row) {
        for (R_xlen_t j = 0; j < columns.size(); ++j) text += (j ? "," : "") + brindle::CsvField(CellText(columns[j], row));
        text += '\n';
    }
    return brindle::ReadSummaryText(text);
}

// The summary as R's data frame will hold it: variable, mean, sd, one column per variable, n when known,
// source when given.
cpp11::writable::list SummaryList(const brindle::SummaryStatistics& summary) {
    // The number of variables is both the number of rows and the size of the square correlation
    // matrix.
    const auto count = static_cast<R_xlen_t>(summary.variables.size());
    cpp11::writable::strings variable(count);
    cpp11::writable::doubles mean(count), sd(count);
    for (R_xlen_t i = 0; i < count; ++i) {
        const auto& v = summary.variables[static_cast<std::size_t>(i)];
        variable[i] = v.name;
        mean[i] = v.mean;
        sd[i] = v.sd;
    }
    cpp11::writable::list list({"variable"_nm = variable, "mean"_nm = mean, "sd"_nm = sd});
    cpp11::writable::strings names({"variable", "mean", "sd"});
    // Column j is gathered down the rows i, and its name is that of variable j, so columns and
    // rows follow the same order of variables.
    for (R_xlen_t j = 0; j < count; ++j) {
        cpp11::writable::doubles column(count);
        for (R_xlen_t i = 0; i < count; ++i)
            column[i] = summary.correlations[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        list.push_back(column);
        names.push_back(summary.variables[static_cast<std::size_t>(j)].name);
    }
    // The one sample size is repeated in each row, since a data frame's columns are equally long:
    // three variables with n = 120 give 120, 120, 120.
    if (summary.n) {
        list.push_back(cpp11::writable::doubles(static_cast<R_xlen_t>(count)));
        for (R_xlen_t i = 0; i < count; ++i) REAL(list[list.size() - 1])[i] = *summary.n;
        names.push_back("n");
    }
    // The source stands in the first row alone; the other rows get empty strings, not NA.
    if (summary.source) {
        cpp11::writable::strings source(count);
        for (R_xlen_t i = 0; i < count; ++i) source[i] = i == 0 ? *summary.source : std::string();
        list.push_back(source);
        names.push_back("source");
    }
    // Attached last, when the list has all its columns; each push above has added one name to
    // match.
    list.names() = names;
    return list;
}

// The equation of a summary for one criterion and sample size, or why there is none.
struct LoadedEquation {
    brindle::MultipleInputs inputs;
    std::optional<std::string> source;
    // Empty when inputs can be used. The callers test it before they touch anything else.
    std::string problem;
};

// Works in three steps, each of which can end in a problem: read the summary, pick the criterion,
// settle the sample size. The first two return at once because the next step needs their result.
LoadedEquation LoadEquation(const cpp11::strings& summaryNames, const cpp11::list& summaryColumns, SEXP criterion, SEXP n) {
    LoadedEquation equation;
    const brindle::SummaryReading reading = ReadSummaryCells(summaryNames, summaryColumns);
    if (!reading.error.empty()) {
        equation.problem = "the summary cannot be read as a summary file (its header as line 1): " + reading.error;
        return equation;
    }
    // A criterion that was not given is passed as an empty string. Only std::invalid_argument
    // becomes a problem here; any other exception travels on to the entry point and becomes an R
    // error.
    try {
        equation.inputs = brindle::InputsFromSummary(reading.statistics, OptionalText(criterion).value_or(""));
    } catch (const std::invalid_argument& error) {
        equation.problem = error.what();
        return equation;
    }
    // An n given by the caller wins over the summary's. It must be a double vector, since REAL_ELT
    // reads no other kind. The problem is set just when neither source has a sample size.
    if (!Rf_isNull(n))
        equation.inputs.n = REAL_ELT(n, 0);
    else if (!reading.statistics.n)
        equation.problem = "the summary has no n column; give the sample size with n =";
    equation.source = reading.statistics.source;
    return equation;
}

// The header is read first, because the layout, the input names and the carried columns are all
// taken from the table afterwards. The R columns are then allocated at full length and filled row
// by row.
cpp11::writable::list BivariateTable(const cpp11::strings& names, const cpp11::list& columns, SEXP defaultLimits,
                                     SEXP source, int jobs) {
    brindle::BatchSettings settings;
    settings.defaultLimits = Limits(defaultLimits).value_or(brindle::LimitChoice::TwoSided);
    settings.source = OptionalText(source);
    settings.naming = brindle::RecordNaming::TableRow;
    brindle::BivariateTable table(settings);
    if (const std::string problem = table.ReadHeader(Texts(names), brindle::kCommaDialect); !problem.empty())
        return Problem(problem);

    const R_xlen_t rows = RowCount(columns);
    // InputColumnName counts the inputs from 1, while the columns and a row's values count from 0:
    // input k is inputs[k - 1].
    std::vector<cpp11::writable::doubles> inputs;
    std::vector<std::string> inputNames;
    for (int k = 1; k <= brindle::kInputCount; ++k) {
        inputs.emplace_back(rows);
        inputNames.push_back(brindle::InputColumnName(table.Layout().variant, k));
    }
    cpp11::writable::strings limits(rows), error(rows), warnings;
    // Without an analysis the fields serve just for the names and kinds of the columns.
    ResultColumns results(brindle::ResultFields(nullptr), rows);
    // Called on the main thread for each row in order. The values read are stored for refused rows
    // too, while error stays NA for a row with an analysis, which is how R tells the two apart.
    ComputeTable(table, columns, jobs, warnings, [&](R_xlen_t row, const brindle::ResultRow& result) {
        for (int k = 0; k < brindle::kInputCount; ++k) REAL(inputs[k])[row] = Number(result.values[k]);
        SET_STRING_ELT(limits, row, Utf8String(result.limits));
        SET_STRING_ELT(error, row, result.analysis ? NA_STRING : Utf8String(result.error));
        results.Set(row, brindle::ResultFields(result.analysis ? &*result.analysis : nullptr));
    });
    const cpp11::writable::list inputList = NamedList(inputs, inputNames);
    // The id position is sent counted from 1, which frees 0 to mean that there is no id column:
    // index 2 is sent as 3.
    const auto& columnsOf = table.Columns();
    return cpp11::writable::list({"carried"_nm = OneBased(columnsOf.carried),
                                  "id"_nm = columnsOf.id ? static_cast<int>(*columnsOf.id + 1) : 0,
                                  "inputs"_nm = inputList, "limits"_nm = limits, "results"_nm = results.List(),
                                  "error"_nm = error, "warnings"_nm = warnings});
}

// Everything that can refuse the whole table is settled before a row is computed: the summary, the
// variables' names, the equation and the header, in that order. The first problem found is the one
// returned.
cpp11::writable::list MultipleTable(const cpp11::strings& summaryNames, const cpp11::list& summaryColumns, SEXP criterion,
                                    SEXP n, const cpp11::strings& names, const cpp11::list& columns, SEXP defaultLimits,
                                    SEXP source, int jobs) {
    LoadedEquation equation = LoadEquation(summaryNames, summaryColumns, criterion, n);
    if (!equation.problem.empty()) return Problem(equation.problem);
    brindle::BatchSettings settings;
    settings.defaultLimits = Limits(defaultLimits).value_or(brindle::LimitChoice::TwoSided);
    settings.source = OptionalText(source);
    // A source given in the call wins; the summary's own is used when there is none.
    if (!settings.source) settings.source = equation.source;
    settings.naming = brindle::RecordNaming::TableRow;
    // Must come before the equation is put into the settings on the next line, so that the table
    // receives it with the chosen limits.
    equation.inputs.limits = settings.defaultLimits;
    settings.multipleEquation = equation.inputs;
    std::vector<std::string> variableNames;
    for (const auto& variable : equation.inputs.variables) variableNames.push_back(variable.name);
    if (const std::string problem = brindle::MultipleColumnProblem(variableNames); !problem.empty())
        return Problem(problem);
    if (const auto refusal = brindle::EquationRefusal(equation.inputs)) return Problem("the equation is refused: " + *refusal);
    brindle::MultipleTable table(settings);
    if (const std::string problem = table.ReadHeader(Texts(names), brindle::kCommaDialect); !problem.empty())
        return Problem(problem);

    const R_xlen_t rows = RowCount(columns);
    std::vector<cpp11::writable::doubles> scores;
    for (std::size_t j = 0; j < variableNames.size(); ++j) scores.emplace_back(rows);
    cpp11::writable::strings limits(rows), caution(rows), error(rows), warnings;
    ResultColumns results(brindle::MultipleResultFields(variableNames, nullptr), rows);
    ComputeTable(table, columns, jobs, warnings, [&](R_xlen_t row, const brindle::MultipleResultRow& result) {
        // A row may come back with fewer scores than there are variables; the rest are NA, so that
        // no cell of these columns is left unfilled.
        for (std::size_t j = 0; j < scores.size(); ++j)
            REAL(scores[j])[row] = j < result.scoreValues.size() ? Number(result.scoreValues[j]) : NA_REAL;
        SET_STRING_ELT(limits, row, Utf8String(result.limits));
        // The caution is drawn from the analysis, so a refused row has none. An empty caution is
        // stored as NA.
        const std::string cautionText =
            result.analysis ? brindle::CautionText(variableNames, *result.analysis) : std::string();
        SET_STRING_ELT(caution, row, cautionText.empty() ? NA_STRING : Utf8String(cautionText));
        SET_STRING_ELT(error, row, result.analysis ? NA_STRING : Utf8String(result.error));
        results.Set(row, brindle::MultipleResultFields(variableNames, result.analysis ? &*result.analysis : nullptr));
    });
    const cpp11::writable::list scoreList = NamedList(scores, variableNames);
    const auto& columnsOf = table.Columns();
    // Describes the equation as it was used: after the choice of criterion, with the sample size
    // that was settled on and the source chosen above.
    brindle::SummaryStatistics summary = brindle::SummaryOf(equation.inputs, equation.inputs.n);
    summary.source = settings.source;
    return cpp11::writable::list({"carried"_nm = OneBased(columnsOf.carried),
                                  "id"_nm = columnsOf.id ? static_cast<int>(*columnsOf.id + 1) : 0,
                                  "scores"_nm = scoreList, "limits"_nm = limits, "source"_nm = settings.source.value_or(""),
                                  "results"_nm = results.List(), "caution"_nm = caution, "error"_nm = error,
                                  "warnings"_nm = warnings, "summary"_nm = SummaryList(summary)});
}

// Keeps the last message of a Compute: the reason for a refusal.
class LastMessage : public brindle::Messenger {
public:
    // There is no window here, so a beep has nothing to do and leaves the kept message alone.
    void Beep() override {}
    void Warning(const std::string& text) override { last = text; }
    void Information(const std::string& text) override { last = text; }
    // Nobody can answer a question here, so each one is answered with no, and its text is kept
    // like any other message.
    bool Confirmation(const std::string& text) override {
        last = text;
        return false;
    }
    void Error(const std::string& text) override { last = text; }
    // Each message replaces the one before. It is read after a computation that did not succeed.
    std::string last;
};

cpp11::writable::strings Lines(const std::vector<std::string>& lines) {
    cpp11::writable::strings result;
    for (const std::string& line : lines) result.push_back(line);
    return result;
}

// The input as the report quotes it: the shortest decimal, without an exponent where the reader needs none.
std::string InputText(double value) { return ISNAN(value) ? std::string() : brindle::PlainInput(brindle::ShortestDecimal(value)); }

// The numbers go in as texts, as if typed, so RunCompute applies its own reading and checks to
// them.
cpp11::writable::list BivariateReport(const cpp11::doubles& values, bool tValue, SEXP limits, SEXP source) {
    brindle::ComputeInputs inputs;
    inputs.variant = tValue ? brindle::Variant::TValue : brindle::Variant::Correlation;
    inputs.captions = brindle::InputCaptions(inputs.variant);
    // Values are matched to inputs by position. Surplus values are ignored, inputs without a value
    // keep their initial text, and NA becomes an empty text.
    for (int k = 0; k < brindle::kInputCount && k < values.size(); ++k) inputs.texts[k] = InputText(values[k]);
    inputs.limits = Limits(limits).value_or(brindle::LimitChoice::TwoSided);
    LastMessage messenger;
    const brindle::ComputeResult result = brindle::RunCompute(inputs, messenger, nullptr);
    if (result.outcome != brindle::ComputeOutcome::Success) return Problem(messenger.last);
    const brindle::ReportContext context = brindle::ReportContextFor(inputs, OptionalText(source).value_or(""));
    return cpp11::writable::list({"lines"_nm = Lines(brindle::ReportBlock(context, result.analysis, false))});
}

cpp11::writable::list MultipleReport(const cpp11::strings& summaryNames, const cpp11::list& summaryColumns,
                                     const cpp11::doubles& scores, SEXP limits, SEXP source) {
    // Neither criterion nor n is passed, so the summary itself must have an n column or the report
    // is refused.
    LoadedEquation equation = LoadEquation(summaryNames, summaryColumns, R_NilValue, R_NilValue);
    if (!equation.problem.empty()) return Problem(equation.problem);
    brindle::MultipleInputs& inputs = equation.inputs;
    inputs.limits = Limits(limits).value_or(brindle::LimitChoice::TwoSided);
    std::vector<std::string> texts;
    // The last number is the score obtained on the criterion and those before it are the
    // predictors' scores: 50, 60, 105 gives the scores 50 and 60 and the obtained value 105. The
    // texts keep all three in order for the report.
    for (R_xlen_t j = 0; j < scores.size(); ++j) {
        texts.push_back(InputText(scores[j]));
        if (j + 1 < scores.size())
            inputs.scores.push_back(scores[j]);
        else
            inputs.obtained = scores[j];
    }
    LastMessage messenger;
    const brindle::MultipleComputeResult result = brindle::RunMultipleCompute(inputs, messenger);
    if (result.outcome != brindle::ComputeOutcome::Success) return Problem(messenger.last);
    brindle::MultipleReportContext context;
    context.programTitle = brindle::MultipleProgramTitle();
    context.inputs = brindle::MultipleReportInputs(brindle::NumberText(inputs.n), inputs.variables, texts);
    context.source = OptionalText(source).value_or(equation.source.value_or(""));
    return cpp11::writable::list({"lines"_nm = Lines(brindle::MultipleReportBlock(context, inputs, result.analysis, false))});
}

// A summary read here comes back in the layout that ReadSummaryCells accepts, so R can pass it on
// to the other functions unchanged.
cpp11::writable::list ReadSummary(const std::string& path) {
    const brindle::SummaryReading reading = brindle::ReadSummaryFile(path);
    if (!reading.error.empty()) return Problem(reading.error);
    return cpp11::writable::list({"summary"_nm = SummaryList(reading.statistics)});
}

// The data frame is read as a summary before the file is touched, so one that cannot be read back
// is refused without writing. Success is an empty list.
cpp11::writable::list WriteSummary(const cpp11::strings& names, const cpp11::list& columns, const std::string& path) {
    const brindle::SummaryReading reading = ReadSummaryCells(names, columns);
    if (!reading.error.empty())
        return Problem("the summary cannot be read as a summary file (its header as line 1): " + reading.error);
    // Any standard exception from the writing comes back as a problem for R to report, not as an R
    // error.
    try {
        brindle::WriteSummaryFile(path, reading.statistics);
    } catch (const std::exception& error) {
        return Problem(error.what());
    }
    return cpp11::writable::list();
}

}  // namespace

extern "C" {

// The arguments are converted between BEGIN_CPP11 and END_CPP11 because a wrong type throws there;
// the macros turn an exception into an R error once the C++ objects have been destroyed. The other
// entry points do the same.
SEXP _brindle_bivariate_table(SEXP names, SEXP columns, SEXP limits, SEXP source, SEXP jobs) {
    BEGIN_CPP11
    return BivariateTable(cpp11::strings(names), cpp11::list(columns), limits, source, cpp11::as_cpp<int>(jobs));
    END_CPP11
}

SEXP _brindle_multiple_table(SEXP summaryNames, SEXP summaryColumns, SEXP criterion, SEXP n, SEXP names,
                             SEXP columns, SEXP limits, SEXP source, SEXP jobs) {
    BEGIN_CPP11
    return MultipleTable(cpp11::strings(summaryNames), cpp11::list(summaryColumns), criterion, n, cpp11::strings(names),
                         cpp11::list(columns), limits, source, cpp11::as_cpp<int>(jobs));
    END_CPP11
}

SEXP _brindle_bivariate_report(SEXP values, SEXP tValue, SEXP limits, SEXP source) {
    BEGIN_CPP11
    return BivariateReport(cpp11::doubles(values), cpp11::as_cpp<bool>(tValue), limits, source);
    END_CPP11
}

SEXP _brindle_multiple_report(SEXP summaryNames, SEXP summaryColumns, SEXP scores, SEXP limits, SEXP source) {
    BEGIN_CPP11
    return MultipleReport(cpp11::strings(summaryNames), cpp11::list(summaryColumns), cpp11::doubles(scores), limits, source);
    END_CPP11
}

SEXP _brindle_read_summary(SEXP path) {
    BEGIN_CPP11
    return ReadSummary(cpp11::as_cpp<std::string>(path));
    END_CPP11
}

SEXP _brindle_write_summary(SEXP names, SEXP columns, SEXP path) {
    BEGIN_CPP11
    return WriteSummary(cpp11::strings(names), cpp11::list(columns), cpp11::as_cpp<std::string>(path));
    END_CPP11
}

// Each number as the shortest decimal that reads back as it (std::to_chars), NA for NA: how brindle-cli
// writes it, so that its output can be compared with R's numbers text for text, bit for bit.
SEXP _brindle_shortest_decimals(SEXP values) {
    BEGIN_CPP11
    const cpp11::doubles numbers(values);
    cpp11::writable::strings texts(numbers.size());
    // ISNA holds for R's NA but not for other NaN values, which go to ShortestDecimal as numbers.
    // CellText differs: it empties both.
    for (R_xlen_t i = 0; i < numbers.size(); ++i)
        SET_STRING_ELT(texts, i, ISNA(numbers[i]) ? NA_STRING : Utf8String(brindle::ShortestDecimal(numbers[i])));
    return texts;
    END_CPP11
}

SEXP _brindle_version() {
    BEGIN_CPP11
    return cpp11::as_sexp(brindle::BrindleVersion());
    END_CPP11
}

// The number in each entry must equal the function's count of SEXP parameters, since R checks
// calls against it; change both together. The row of null pointers ends the table.
static const R_CallMethodDef kCallEntries[] = {
    {"_brindle_bivariate_table", (DL_FUNC)&_brindle_bivariate_table, 5},
    {"_brindle_multiple_table", (DL_FUNC)&_brindle_multiple_table, 9},
    {"_brindle_bivariate_report", (DL_FUNC)&_brindle_bivariate_report, 4},
    {"_brindle_multiple_report", (DL_FUNC)&_brindle_multiple_report, 5},
    {"_brindle_read_summary", (DL_FUNC)&_brindle_read_summary, 1},
    {"_brindle_write_summary", (DL_FUNC)&_brindle_write_summary, 3},
    {"_brindle_shortest_decimals", (DL_FUNC)&_brindle_shortest_decimals, 1},
    {"_brindle_version", (DL_FUNC)&_brindle_version, 0},
    {nullptr, nullptr, 0}};

// R finds this function by its name, R_init_ followed by the library's name, and runs it when the
// library is loaded. It must stay visible for that.
attribute_visible void R_init_brindle(DllInfo* dll) {
    R_registerRoutines(dll, nullptr, kCallEntries, nullptr, nullptr);
    // With dynamic lookup off, R reaches just the routines registered above, so a new entry point
    // needs its row in the table.
    R_useDynamicSymbols(dll, FALSE);
    // Makes R code call through the registered symbol objects; a .Call with the routine's name as
    // a string is refused.
    R_forceSymbols(dll, TRUE);
}

}  // extern "C"
