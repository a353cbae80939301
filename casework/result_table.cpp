/*
 * Lays a case's inputs and results out as named columns in one fixed order, and writes them as a
 * CSV header and CSV rows. Two constant tables pair result names with the functions that read them
 * from an analysis, and both the field lists and the cells are drawn from these tables. A
 * one-predictor CSV row goes straight from short-lived views into the line, while a row with
 * several predictors is first kept as a vector of cells. Headers come from laying out an empty
 * row, so the layout, not the row's content, must decide which columns exist. A refused case has
 * no analysis: its result columns stay in place, empty, and the error text closes the line.
 */
#include "casework/result_table.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string_view>

#include "casework/cell_text.h"
#include "casework/result_cells.h"
#include "casework/input_checks.h"
#include "casework/multiple_compute.h"
#include "casework/variant_profile.h"
#include "formats/csv.h"
#include "formats/decimal_text.h"

namespace brindle {

namespace {

// Indexed by k - 1 for input k. The fifth name, "r", holds for the correlation variant only;
// InputColumnName puts "t" there for the other.
constexpr const char* kInputColumns[kInputCount] = {"mean_x", "sd_x", "mean_y", "sd_y", "r", "n", "x", "y"};
// Room for the cells after the inputs: the limits, the source, and the results of any analysis (the
// multiple one's grow with its predictors, and take more room when they need it).
constexpr std::size_t kLargestResultCount = 24;

// A result column: its name, and its value in an analysis.
struct ResultColumn {
    const char* name;
    // A plain function pointer, so the tables can be constexpr. A lambda converts to it only when
    // its return type matches exactly, which is why the getters of plain numbers spell out the
    // optional and those of the limits, already optional, do not.
    std::optional<double> (*value)(const CaseAnalysis&);
    bool whole = false;  // a count (the degrees of freedom), written without a point
};

// The columns of the analysis with one predictor before those every analysis shares.
constexpr ResultColumn kBivariateColumns[] = {
    {"correlation", [](const CaseAnalysis& a) -> std::optional<double> { return a.correlation; }},
    {"slope", [](const CaseAnalysis& a) -> std::optional<double> { return a.slope; }},
    {"intercept", [](const CaseAnalysis& a) -> std::optional<double> { return a.intercept; }},
};

// The columns every analysis shares, from the standard error of estimate on; a limit not asked for is empty.
constexpr ResultColumn kSharedColumns[] = {
    {"se_estimate", [](const CaseAnalysis& a) -> std::optional<double> { return a.seEstimate; }},
    {"predicted", [](const CaseAnalysis& a) -> std::optional<double> { return a.predicted; }},
    {"discrepancy", [](const CaseAnalysis& a) -> std::optional<double> { return a.discrepancy; }},
    {"se_new_case", [](const CaseAnalysis& a) -> std::optional<double> { return a.seNewCase; }},
    {"t_statistic", [](const CaseAnalysis& a) -> std::optional<double> { return a.tStatistic; }},
    {"df", [](const CaseAnalysis& a) -> std::optional<double> { return a.df; }, true},
    {"p_one_tailed", [](const CaseAnalysis& a) -> std::optional<double> { return a.pOneTailed; }},
    {"p_two_tailed", [](const CaseAnalysis& a) -> std::optional<double> { return a.pTwoTailed; }},
    {"percent_beyond", [](const CaseAnalysis& a) -> std::optional<double> { return a.percentBeyond; }},
    {"lower_percent", [](const CaseAnalysis& a) { return a.lowerPercent; }},
    {"upper_percent", [](const CaseAnalysis& a) { return a.upperPercent; }},
    {"z", [](const CaseAnalysis& a) -> std::optional<double> { return a.effectSize; }},
    {"z_lower", [](const CaseAnalysis& a) { return a.effectLower; }},
    {"z_upper", [](const CaseAnalysis& a) { return a.effectUpper; }},
};

// With a null analysis the getters are not called, but a field is still added for each column, so
// the names and their order are the same with or without results.
template <std::size_t N>
void AppendColumns(std::vector<ResultField>& fields, const ResultColumn (&columns)[N], const CaseAnalysis* analysis) {
    for (const ResultColumn& column : columns)
        fields.push_back({column.name, analysis ? column.value(*analysis) : std::nullopt, column.whole});
}

std::vector<std::string> NamesOfInputs(Variant variant) {
    std::vector<std::string> names;
    for (int k = 1; k <= kInputCount; ++k) names.push_back(InputColumnName(variant, k));
    return names;
}

// Formed once for each variant: every row of a batch asks for them.
const std::vector<std::string>& InputNames(Variant variant) {
    // Both lists are built on the first call, whichever variant it asks for, and live until the
    // program ends, so the views that cells take of these names stay valid.
    static const std::vector<std::string> correlation = NamesOfInputs(Variant::Correlation);
    static const std::vector<std::string> tValue = NamesOfInputs(Variant::TValue);
    return variant == Variant::TValue ? tValue : correlation;
}

// A cell as it is formed, before it is kept or written: the texts it points to outlive it.
struct CellView {
    Cell::Kind kind = Cell::Kind::Text;
    // Views, not copies: a sink that needs the cell after its call returns must copy it with Kept.
    std::string_view name, text;
    std::optional<double> value;
    std::optional<int> count;
};

// The columns before the results, which every table shares, each handed to cell in turn: the carried ones,
// the id, the inputs, the limits.
template <typename Sink>
void EachLeadingCell(const std::vector<std::string>& carriedNames, const std::vector<std::string>& carried, bool hasId,
                     const std::string& id, const std::vector<std::string>& inputNames,
                     std::span<const std::string> inputs, std::span<const std::optional<double>> values,
                     const std::string& limits, const std::optional<std::string>& source, Sink&& cell) {
    // The names set the number of cells, not the row: with three names and two carried fields the
    // third cell is empty, and a fourth field would be dropped. The explicit string_view keeps the
    // conditional from making a temporary std::string for each cell.
    for (std::size_t i = 0; i < carriedNames.size(); ++i)
        cell(CellView{Cell::Kind::Text, carriedNames[i], i < carried.size() ? std::string_view(carried[i]) : "", {},
                      {}});
    if (hasId) cell(CellView{Cell::Kind::Text, "id", id, {}, {}});
    // Text and value are filled independently, so an input that could not be read as a number
    // still shows what was given.
    for (std::size_t i = 0; i < inputNames.size(); ++i)
        cell(CellView{Cell::Kind::Input, inputNames[i], i < inputs.size() ? std::string_view(inputs[i]) : "",
                      i < values.size() ? values[i] : std::nullopt, {}});
    cell(CellView{Cell::Kind::Text, "limits", limits, {}, {}});
    // Taken from the layout rather than the row, so the column is present on all rows of a table
    // or on none.
    if (source) cell(CellView{Cell::Kind::Text, "source", *source, {}, {}});
}

// A count travels as a double through the column tables and becomes an int here: 18.0 gives the
// count 18, written without a point. Its value member stays empty, so a writer must look at the
// kind to know which member to read.
CellView ResultCell(const char* name, std::optional<double> value, bool whole) {
    if (whole)
        return {Cell::Kind::Count, name, {}, {}, value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt};
    return {Cell::Kind::Result, name, {}, value, {}};
}

// Walks a column table as AppendColumns does, but hands over views and so makes no string for each
// name.
template <std::size_t N, typename Sink>
void EachResultCell(const ResultColumn (&columns)[N], const CaseAnalysis* analysis, Sink&& cell) {
    for (const ResultColumn& column : columns)
        cell(ResultCell(column.name, analysis ? column.value(*analysis) : std::nullopt, column.whole));
}

// The cells of a row of the analysis with one predictor, in the table's order: Cells keeps them, CsvRow
// writes each as it comes.
template <typename Sink>
void EachCell(const TableLayout& layout, const ResultRow& row, Sink&& cell) {
    // The sink is passed on as an lvalue, not forwarded, because the two calls for the results use
    // it again.
    EachLeadingCell(layout.carriedNames, row.carried, layout.hasId, row.id, InputNames(layout.variant), row.texts,
                    row.values, row.limits, layout.source, cell);
    const CaseAnalysis* analysis = row.analysis ? &*row.analysis : nullptr;
    EachResultCell(kBivariateColumns, analysis, cell);
    EachResultCell(kSharedColumns, analysis, cell);
}

// Copies the name and the text, so the cell no longer depends on the row or the field list it was
// formed from.
Cell Kept(const CellView& view) {
    return {view.kind, std::string(view.name), std::string(view.text), view.value, view.count};
}

std::vector<Cell> LeadingCells(const std::vector<std::string>& carriedNames, const std::vector<std::string>& carried,
                               bool hasId, const std::string& id, const std::vector<std::string>& inputNames,
                               std::span<const std::string> inputs, std::span<const std::optional<double>> values,
                               const std::string& limits, const std::optional<std::string>& source) {
    std::vector<Cell> cells;
    // Only a first reservation. With several predictors the cells besides the carried ones and the
    // scores are at most the id, limits and source, r_squared and the intercept, 14 shared
    // results, the caution and one coefficient per predictor: 20 + p, which fits in 24 up to four
    // predictors.
    cells.reserve(carriedNames.size() + inputNames.size() + kLargestResultCount);
    EachLeadingCell(carriedNames, carried, hasId, id, inputNames, inputs, values, limits, source,
                    [&cells](const CellView& view) { cells.push_back(Kept(view)); });
    return cells;
}

// ResultCell's view points into the field's own name, so Kept must copy it before the field list
// is destroyed.
void AppendResults(std::vector<Cell>& cells, const std::vector<ResultField>& fields) {
    for (const ResultField& field : fields)
        cells.push_back(Kept(ResultCell(field.name.c_str(), field.value, field.whole)));
}

// Each name is followed by a separator and "error" closes the line without one, the same pattern
// as the rows, so header and rows have equal numbers of fields.
std::string CsvHeaderOf(const std::vector<Cell>& cells, const CsvDialect& dialect) {
    std::string header;
    for (const Cell& cell : cells) header += CsvField(cell.name) + dialect.separator;
    return header + "error";
}

void AppendCsvCell(std::string& line, const CellView& cell, const CsvDialect& dialect) {
    switch (cell.kind) {
        case Cell::Kind::Text:
        case Cell::Kind::Note:
        // An input is written as it was given, not from the value read, so its original spelling
        // is kept.
        case Cell::Kind::Input: AppendCsvField(line, cell.text); break;
        case Cell::Kind::Result:  // the shortest text that reads back as the same double, as in JSON
            if (cell.value) AppendCsvNumber(line, *cell.value, dialect);
            break;
        case Cell::Kind::Count:
            if (cell.count) line += std::to_string(*cell.count);
            break;
    }
    // Added after an empty cell too: a result not computed leaves an empty field, and the columns
    // after it keep their places.
    line += dialect.separator;
}

std::string CsvRowOf(const std::vector<Cell>& cells, const std::string& error, const CsvDialect& dialect) {
    std::string line;
    line.reserve(32 * cells.size());
    // Wraps each kept cell in a view again, so both kinds of table share AppendCsvCell.
    for (const Cell& cell : cells)
        AppendCsvCell(line, CellView{cell.kind, cell.name, cell.text, cell.value, cell.count}, dialect);
    AppendCsvField(line, error);
    return line;
}

}  // namespace

std::vector<Cell> Cells(const TableLayout& layout, const ResultRow& row) {
    std::vector<Cell> cells;
    cells.reserve(layout.carriedNames.size() + kInputCount + kLargestResultCount);
    EachCell(layout, row, [&cells](const CellView& view) { cells.push_back(Kept(view)); });
    return cells;
}

// The order here must match MultipleResultColumnNames, which lists the result columns separately.
std::vector<Cell> Cells(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    std::vector<Cell> cells = LeadingCells(layout.carriedNames, row.carried, layout.hasId, row.id, layout.variableNames,
                                           row.scores, row.scoreValues, row.limits, layout.source);
    AppendResults(cells, MultipleResultFields(layout.variableNames, row.analysis ? &*row.analysis : nullptr));
    // A text, so it cannot be one of the numeric ResultFields. It is added here and named again in
    // MultipleResultColumnNames; change both together.
    cells.push_back({Cell::Kind::Note, "caution", row.analysis ? CautionText(layout.variableNames, *row.analysis) : "",
                     {}, {}});
    return cells;
}


// k must lie between 1 and 8; it is not checked. For k = 5 the result is "t" under TValue and
// kInputColumns[4], "r", otherwise.
std::string InputColumnName(Variant variant, int k) {
    if (k == 5 && variant == Variant::TValue) return "t";
    return kInputColumns[k - 1];
}

// Gives 17 fields, 3 bivariate and then 14 shared. EachCell walks the same two tables itself, so a
// change of order here has to be made there as well.
std::vector<ResultField> ResultFields(const CaseAnalysis* analysis) {
    std::vector<ResultField> fields;
    fields.reserve(std::size(kBivariateColumns) + std::size(kSharedColumns));
    AppendColumns(fields, kBivariateColumns, analysis);
    AppendColumns(fields, kSharedColumns, analysis);
    return fields;
}

std::vector<ResultField> MultipleResultFields(const std::vector<std::string>& variableNames,
                                              const MultipleAnalysis* analysis) {
    // The value argument is evaluated even when known is false, so each caller guards its own
    // access to the analysis with a conditional; the 0 it passes then is discarded.
    const auto given = [&](bool known, double value) { return known ? std::optional<double>(value) : std::nullopt; };
    std::vector<ResultField> fields = {{"r_squared", given(analysis, analysis ? analysis->rSquared : 0)},
                                       {"intercept", given(analysis, analysis ? analysis->individual.intercept : 0)}};
    // Stops before the last name, the criterion, which has no coefficient: for age, iq, memory the
    // fields are b_age and b_iq. Writing j + 1 < size, not j < size - 1, keeps an empty list from
    // wrapping round to a huge unsigned bound.
    for (std::size_t j = 0; j + 1 < variableNames.size(); ++j) {
        // A predictor beyond the coefficients present keeps its column, with an empty value.
        const bool known = analysis && j < analysis->coefficients.size();
        fields.push_back({"b_" + variableNames[j], given(known, known ? analysis->coefficients[j] : 0)});
    }
    AppendColumns(fields, kSharedColumns, analysis ? &analysis->individual : nullptr);
    return fields;
}

const std::vector<std::string>& ResultColumnNames() {
    // Built once from a null analysis, so the names follow the column tables without a second list
    // to maintain.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const ResultField& field : ResultFields(nullptr)) all.push_back(field.name);
        all.push_back("error");
        return all;
    }();
    return names;
}

std::optional<LimitChoice> ParseLimits(const std::string& word) {
    // " Upper " becomes "upper" and is accepted. An empty or unknown word gives no choice instead
    // of falling back to two-sided, so the caller can refuse it.
    const std::string w = Lower(Trimmed(word));
    if (w == "two-sided") return LimitChoice::TwoSided;
    if (w == "lower") return LimitChoice::OneSidedLower;
    if (w == "upper") return LimitChoice::OneSidedUpper;
    return std::nullopt;
}

std::string LimitsName(LimitChoice limits) {
    switch (limits) {
        case LimitChoice::OneSidedLower: return "lower";
        case LimitChoice::OneSidedUpper: return "upper";
        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        case LimitChoice::TwoSided: break;
    }
    return "two-sided";
}

std::vector<std::string> MultipleResultColumnNames(const std::vector<std::string>& variableNames) {
    std::vector<std::string> names;
    for (const ResultField& field : MultipleResultFields(variableNames, nullptr)) names.push_back(field.name);
    names.push_back("caution");
    names.push_back("error");
    return names;
}

// The default row has no carried fields and no analysis, yet yields every column, since the cells
// are driven by the layout; only their names are used.
std::string CsvHeader(const TableLayout& layout) { return CsvHeaderOf(Cells(layout, ResultRow()), layout.dialect); }

// Writes the same fields as CsvRowOf would from Cells, but without building the vector or copying
// each name and text.
std::string CsvRow(const TableLayout& layout, const ResultRow& row) {
    std::string line;
    line.reserve(32 * (layout.carriedNames.size() + kInputCount + kLargestResultCount));
    EachCell(layout, row, [&](const CellView& cell) { AppendCsvCell(line, cell, layout.dialect); });
    AppendCsvField(line, row.error);
    return line;
}

std::string MultipleColumnProblem(const std::vector<std::string>& variableNames) {
    std::vector<std::string> taken = {"id", "limits"};
    // The names include the coefficients formed from these variables, so a variable can clash with
    // another's column: a predictor iq creates b_iq, and a variable named b_iq is then refused.
    for (const std::string& name : MultipleResultColumnNames(variableNames)) taken.push_back(Lower(name));
    // Compared in lower case, so "Z" clashes with the result z. The first clashing variable, in
    // the order given, is the one reported, spelled as it was given.
    for (const std::string& name : variableNames)
        if (std::find(taken.begin(), taken.end(), Lower(name)) != taken.end())
            return "the variable '" + name +
                   "' has the name of a column that brindle-cli writes; rename it in the summary file";
    return {};
}

std::string CsvHeader(const MultipleTableLayout& layout) {
    return CsvHeaderOf(Cells(layout, MultipleResultRow()), layout.dialect);
}

// Goes through Cells, so the caution and the coefficient columns need no separate handling for
// CSV.
std::string CsvRow(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    return CsvRowOf(Cells(layout, row), row.error, layout.dialect);
}

}  // namespace brindle
