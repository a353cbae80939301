#include "casework/result_table.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "casework/cell_text.h"
#include "casework/result_cells.h"
#include "casework/input_checks.h"
#include "casework/multiple_compute.h"
#include "casework/variant_profile.h"
#include "formats/csv.h"
#include "formats/decimal_text.h"

namespace brindle {

namespace {

constexpr const char* kInputColumns[kInputCount] = {"mean_x", "sd_x", "mean_y", "sd_y", "r", "n", "x", "y"};
// Room for the cells after the inputs: the limits, the source, and the results of any analysis (the
// multiple one's grow with its predictors, and take more room when they need it).
constexpr std::size_t kLargestResultCount = 24;

// A result column: its name, and its value in an analysis.
struct ResultColumn {
    const char* name;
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

template <std::size_t N>
void AppendColumns(std::vector<ResultField>& fields, const ResultColumn (&columns)[N], const CaseAnalysis* analysis) {
    for (const ResultColumn& column : columns)
        fields.push_back({column.name, analysis ? column.value(*analysis) : std::nullopt, column.whole});
}

// The columns before the results, which every table shares: the carried ones, the id, the inputs, the limits.
std::vector<Cell> LeadingCells(const std::vector<std::string>& carriedNames, const std::vector<std::string>& carried,
                               bool hasId, const std::string& id, const std::vector<std::string>& inputNames,
                               std::span<const std::string> inputs, std::span<const std::optional<double>> values,
                               const std::string& limits, const std::optional<std::string>& source) {
    std::vector<Cell> cells;
    cells.reserve(carriedNames.size() + inputNames.size() + kLargestResultCount);
    for (std::size_t i = 0; i < carriedNames.size(); ++i)
        cells.push_back({Cell::Kind::Text, carriedNames[i], i < carried.size() ? carried[i] : "", {}, {}});
    if (hasId) cells.push_back({Cell::Kind::Text, "id", id, {}, {}});
    for (std::size_t i = 0; i < inputNames.size(); ++i)
        cells.push_back({Cell::Kind::Input,
                         inputNames[i],
                         i < inputs.size() ? inputs[i] : "",
                         i < values.size() ? values[i] : std::nullopt,
                         {}});
    cells.push_back({Cell::Kind::Text, "limits", limits, {}, {}});
    if (source) cells.push_back({Cell::Kind::Text, "source", *source, {}, {}});
    return cells;
}

void AppendResults(std::vector<Cell>& cells, const std::vector<ResultField>& fields) {
    for (const ResultField& field : fields) {
        if (field.whole)
            cells.push_back({Cell::Kind::Count,
                             field.name,
                             {},
                             {},
                             field.value ? std::optional<int>(static_cast<int>(*field.value)) : std::nullopt});
        else
            cells.push_back({Cell::Kind::Result, field.name, {}, field.value, {}});
    }
}

std::string CsvHeaderOf(const std::vector<Cell>& cells, const CsvDialect& dialect) {
    std::string header;
    for (const Cell& cell : cells) header += CsvField(cell.name) + dialect.separator;
    return header + "error";
}

std::string CsvRowOf(const std::vector<Cell>& cells, const std::string& error, const CsvDialect& dialect) {
    std::string line;
    line.reserve(32 * cells.size());
    for (const Cell& cell : cells) {
        switch (cell.kind) {
            case Cell::Kind::Text:
            case Cell::Kind::Note:
            case Cell::Kind::Input: AppendCsvField(line, cell.text); break;
            case Cell::Kind::Result:  // the shortest text that reads back as the same double, as in JSON
                if (cell.value) AppendCsvNumber(line, *cell.value, dialect);
                break;
            case Cell::Kind::Count:
                if (cell.count) line += std::to_string(*cell.count);
                break;
        }
        line += dialect.separator;
    }
    AppendCsvField(line, error);
    return line;
}

std::vector<std::string> NamesOfInputs(Variant variant) {
    std::vector<std::string> names;
    for (int k = 1; k <= kInputCount; ++k) names.push_back(InputColumnName(variant, k));
    return names;
}

// Formed once for each variant: every row of a batch asks for them.
const std::vector<std::string>& InputNames(Variant variant) {
    static const std::vector<std::string> correlation = NamesOfInputs(Variant::Correlation);
    static const std::vector<std::string> tValue = NamesOfInputs(Variant::TValue);
    return variant == Variant::TValue ? tValue : correlation;
}

}  // namespace

std::vector<Cell> Cells(const TableLayout& layout, const ResultRow& row) {
    std::vector<Cell> cells =
        LeadingCells(layout.carriedNames, row.carried, layout.hasId, row.id, InputNames(layout.variant),
                     row.texts, row.values, row.limits,
                     layout.source);
    AppendResults(cells, ResultFields(row.analysis ? &*row.analysis : nullptr));
    return cells;
}

std::vector<Cell> Cells(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    std::vector<Cell> cells = LeadingCells(layout.carriedNames, row.carried, layout.hasId, row.id, layout.variableNames,
                                           row.scores, row.scoreValues, row.limits, layout.source);
    AppendResults(cells, MultipleResultFields(layout.variableNames, row.analysis ? &*row.analysis : nullptr));
    cells.push_back({Cell::Kind::Note, "caution", row.analysis ? CautionText(layout.variableNames, *row.analysis) : "",
                     {}, {}});
    return cells;
}


std::string InputColumnName(Variant variant, int k) {
    if (k == 5 && variant == Variant::TValue) return "t";
    return kInputColumns[k - 1];
}

std::vector<ResultField> ResultFields(const CaseAnalysis* analysis) {
    std::vector<ResultField> fields;
    fields.reserve(std::size(kBivariateColumns) + std::size(kSharedColumns));
    AppendColumns(fields, kBivariateColumns, analysis);
    AppendColumns(fields, kSharedColumns, analysis);
    return fields;
}

std::vector<ResultField> MultipleResultFields(const std::vector<std::string>& variableNames,
                                              const MultipleAnalysis* analysis) {
    const auto given = [&](bool known, double value) { return known ? std::optional<double>(value) : std::nullopt; };
    std::vector<ResultField> fields = {{"r_squared", given(analysis, analysis ? analysis->rSquared : 0)},
                                       {"intercept", given(analysis, analysis ? analysis->individual.intercept : 0)}};
    for (std::size_t j = 0; j + 1 < variableNames.size(); ++j) {
        const bool known = analysis && j < analysis->coefficients.size();
        fields.push_back({"b_" + variableNames[j], given(known, known ? analysis->coefficients[j] : 0)});
    }
    AppendColumns(fields, kSharedColumns, analysis ? &analysis->individual : nullptr);
    return fields;
}

const std::vector<std::string>& ResultColumnNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const ResultField& field : ResultFields(nullptr)) all.push_back(field.name);
        all.push_back("error");
        return all;
    }();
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
    std::vector<std::string> names;
    for (const ResultField& field : MultipleResultFields(variableNames, nullptr)) names.push_back(field.name);
    names.push_back("caution");
    names.push_back("error");
    return names;
}

std::string CsvHeader(const TableLayout& layout) { return CsvHeaderOf(Cells(layout, ResultRow()), layout.dialect); }

std::string CsvRow(const TableLayout& layout, const ResultRow& row) {
    return CsvRowOf(Cells(layout, row), row.error, layout.dialect);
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

std::string CsvHeader(const MultipleTableLayout& layout) {
    return CsvHeaderOf(Cells(layout, MultipleResultRow()), layout.dialect);
}

std::string CsvRow(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    return CsvRowOf(Cells(layout, row), row.error, layout.dialect);
}

}  // namespace brindle
