#include "casework/result_table.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "casework/cell_text.h"
#include "casework/input_checks.h"
#include "formats/csv.h"
#include "formats/decimal_text.h"

namespace brindle {

namespace {

constexpr const char* kInputColumns[kInputCount] = {"mean_x", "sd_x", "mean_y", "sd_y", "r", "n", "x", "y"};

// The shortest text that reads back as the same double (0.8, not 0.80000000000000004), as in JSON.
std::string CsvNumber(double value) { return ShortestDecimal(value); }

// The results in column order, correlation to upper_percent; a limit not asked for is empty.
std::vector<std::optional<double>> ResultValues(const CaseAnalysis& a) {
    return {a.correlation, a.slope,      a.intercept,  a.seEstimate, a.predicted,     a.discrepancy,  a.seNewCase,
            a.tStatistic,  double(a.df), a.pOneTailed, a.pTwoTailed, a.percentBeyond, a.lowerPercent, a.upperPercent};
}

constexpr std::size_t kDfColumn = 8;
constexpr std::size_t kSeEstimateColumn = 3;  // where the results that every analysis shares begin

// An input as a JSON number when the program's own number reader takes it (the value Compute used);
// otherwise as the text given.
nlohmann::ordered_json InputValue(const std::string& text) {
    SilentMessenger silent;
    try {
        const NumericReading reading = ReadNumber(PlainInput(text), "", silent);
        if (!reading.refused) return reading.value;
    } catch (const std::exception&) {  // a run of digits too long for a double
    }
    return text;
}

// One column of a row of results, as both formats write it.
struct Cell {
    enum class Kind { Text, Input, Score, Result, Count };
    Kind kind = Kind::Text;
    std::string name;
    std::string text;             // Text, Input and Score: as given
    std::optional<double> value;  // Result: empty when not computed
    std::optional<int> count;     // Count (the degrees of freedom): empty when not computed
};

// The columns before the results, which every table shares: the carried ones, the id, the inputs, the limits.
std::vector<Cell> LeadingCells(const std::vector<std::string>& carriedNames, const std::vector<std::string>& carried,
                               bool hasId, const std::string& id, const std::vector<std::string>& inputNames,
                               const std::vector<std::string>& inputs, const std::string& limits,
                               Cell::Kind inputKind = Cell::Kind::Input) {
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < carriedNames.size(); ++i)
        cells.push_back({Cell::Kind::Text, carriedNames[i], i < carried.size() ? carried[i] : "", {}, {}});
    if (hasId) cells.push_back({Cell::Kind::Text, "id", id, {}, {}});
    for (std::size_t i = 0; i < inputNames.size(); ++i)
        cells.push_back({inputKind, inputNames[i], i < inputs.size() ? inputs[i] : "", {}, {}});
    cells.push_back({Cell::Kind::Text, "limits", limits, {}, {}});
    return cells;
}

// The result columns named in names (error excluded) from values, or empty ones when there are none.
void AppendResults(std::vector<Cell>& cells, const std::vector<std::string>& names,
                   const std::vector<std::optional<double>>& values, std::optional<std::size_t> dfColumn,
                   std::optional<int> df) {
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        if (dfColumn && i == *dfColumn)
            cells.push_back({Cell::Kind::Count, names[i], {}, {}, values.empty() ? std::nullopt : df});
        else
            cells.push_back({Cell::Kind::Result, names[i], {}, i < values.size() ? values[i] : std::nullopt, {}});
    }
}

std::string CsvHeaderOf(const std::vector<Cell>& cells) {
    std::string header;
    for (const Cell& cell : cells) header += CsvField(cell.name) + ',';
    return header + "error";
}

std::string CsvRowOf(const std::vector<Cell>& cells, const std::string& error) {
    std::string line;
    for (const Cell& cell : cells) {
        switch (cell.kind) {
            case Cell::Kind::Text:
            case Cell::Kind::Input:
            case Cell::Kind::Score: line += CsvField(cell.text); break;
            case Cell::Kind::Result:
                if (cell.value) line += CsvNumber(*cell.value);
                break;
            case Cell::Kind::Count:
                if (cell.count) line += std::to_string(*cell.count);
                break;
        }
        line += ',';
    }
    return line + CsvField(error);
}

std::string JsonRowOf(const std::vector<Cell>& cells, bool refused, const std::string& error) {
    nlohmann::ordered_json object;
    for (const Cell& cell : cells) {
        switch (cell.kind) {
            case Cell::Kind::Text: object[cell.name] = cell.text; break;
            case Cell::Kind::Input: object[cell.name] = InputValue(cell.text); break;
            case Cell::Kind::Score:
                if (const auto value = DecimalNumber(cell.text))
                    object[cell.name] = *value;
                else
                    object[cell.name] = cell.text;
                break;
            case Cell::Kind::Result:
                if (cell.value && std::isfinite(*cell.value))
                    object[cell.name] = *cell.value;
                else
                    object[cell.name] = nullptr;
                break;
            case Cell::Kind::Count:
                if (cell.count)
                    object[cell.name] = *cell.count;
                else
                    object[cell.name] = nullptr;
                break;
        }
    }
    if (refused) object["error"] = error;
    // Replacement characters for bytes that are not UTF-8, rather than an exception over a field's bytes.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<std::string> InputNames(Variant variant) {
    std::vector<std::string> names;
    for (int k = 1; k <= kInputCount; ++k) names.push_back(kInputColumns[k - 1]);
    if (variant == Variant::TValue) names[4] = "t";
    return names;
}

std::vector<Cell> Cells(const TableLayout& layout, const ResultRow& row) {
    std::vector<Cell> cells =
        LeadingCells(layout.carriedNames, row.carried, layout.hasId, row.id, InputNames(layout.variant),
                     std::vector<std::string>(row.texts.begin(), row.texts.end()), row.limits);
    AppendResults(cells, ResultColumnNames(),
                  row.analysis ? ResultValues(*row.analysis) : std::vector<std::optional<double>>(), kDfColumn,
                  row.analysis ? std::optional<int>(row.analysis->df) : std::nullopt);
    return cells;
}

std::vector<Cell> Cells(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    std::vector<Cell> cells = LeadingCells(layout.carriedNames, row.carried, layout.hasId, row.id, layout.variableNames,
                                           row.scores, row.limits);
    std::vector<std::optional<double>> values;
    if (row.analysis) {
        values = {row.analysis->rSquared, row.analysis->individual.intercept};
        for (const double b : row.analysis->coefficients) values.push_back(b);
        const auto shared = ResultValues(row.analysis->individual);
        values.insert(values.end(), shared.begin() + kSeEstimateColumn, shared.end());
    }
    const std::size_t predictors = layout.variableNames.empty() ? 0 : layout.variableNames.size() - 1;
    AppendResults(cells, MultipleResultColumnNames(layout.variableNames), values,
                  2 + predictors + (kDfColumn - kSeEstimateColumn),
                  row.analysis ? std::optional<int>(row.analysis->individual.df) : std::nullopt);
    return cells;
}

}  // namespace

std::string InputColumnName(Variant variant, int k) {
    if (k == 5 && variant == Variant::TValue) return "t";
    return kInputColumns[k - 1];
}

const std::vector<std::string>& ResultColumnNames() {
    static const std::vector<std::string> names = {
        "correlation",   "slope",         "intercept", "se_estimate",  "predicted",    "discrepancy",
        "se_new_case",   "t_statistic",   "df",        "p_one_tailed", "p_two_tailed", "percent_beyond",
        "lower_percent", "upper_percent", "error"};
    return names;
}

std::optional<LimitChoice> ParseLimits(const std::string& word) {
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
        case LimitChoice::TwoSided: break;
    }
    return "two-sided";
}

std::vector<std::string> MultipleResultColumnNames(const std::vector<std::string>& variableNames) {
    std::vector<std::string> names = {"r_squared", "intercept"};
    for (std::size_t j = 0; j + 1 < variableNames.size(); ++j) names.push_back("b_" + variableNames[j]);
    const auto& shared = ResultColumnNames();
    names.insert(names.end(), shared.begin() + kSeEstimateColumn, shared.end());
    return names;
}

std::string CsvHeader(const TableLayout& layout) { return CsvHeaderOf(Cells(layout, ResultRow())); }

std::string CsvRow(const TableLayout& layout, const ResultRow& row) { return CsvRowOf(Cells(layout, row), row.error); }

std::string JsonRow(const TableLayout& layout, const ResultRow& row) {
    return JsonRowOf(Cells(layout, row), !row.analysis, row.error);
}

std::string MultipleColumnProblem(const std::vector<std::string>& variableNames) {
    std::vector<std::string> taken = {"id", "limits"};
    for (const std::string& name : MultipleResultColumnNames(variableNames)) taken.push_back(Lower(name));
    for (const std::string& name : variableNames)
        if (std::find(taken.begin(), taken.end(), Lower(name)) != taken.end())
            return "the variable '" + name +
                   "' has the name of a column that brindle-cli writes; rename it in the summary file";
    return {};
}

std::string CsvHeader(const MultipleTableLayout& layout) { return CsvHeaderOf(Cells(layout, MultipleResultRow())); }

std::string CsvRow(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    return CsvRowOf(Cells(layout, row), row.error);
}

std::string JsonRow(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    return JsonRowOf(Cells(layout, row), !row.analysis, row.error);
}

}  // namespace brindle
