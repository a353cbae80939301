/*
 * Turns analysed cases into output text: a CSV header, CSV rows, or one JSON object per row. The
 * header and both row writers take the same TableLayout, which decides the carried columns, the id
 * column and whether input 5 is called r or t, so one layout must serve a whole table. Columns run
 * carried fields, id, inputs, limits, results, error. Results are matched to their names by
 * position alone.
 */
#include "cli/result_table.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/csv.h"
#include "core/input_checks.h"

namespace brindle::cli {

namespace {

constexpr const char* kInputColumns[kInputCount] = {"mean_x", "sd_x", "mean_y", "sd_y", "r", "n", "x", "y"};

// The shortest text that reads back as the same double (0.8, not 0.80000000000000004), as in JSON.
std::string CsvNumber(double value) {
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room and its error code goes unchecked. No terminating null is written, hence the string
    // built from end.ptr.
    char buffer[32];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end.ptr);
}

// The results in column order, correlation to upper_percent; a limit not asked for is empty.
std::vector<std::optional<double>> ResultValues(const CaseAnalysis& a) {
    // The order must match ResultColumnNames, which has one more entry, the error. df is widened
    // to double only to fit the list.
    return {a.correlation, a.slope,      a.intercept,  a.seEstimate, a.predicted,     a.discrepancy,  a.seNewCase,
            a.tStatistic,  double(a.df), a.pOneTailed, a.pTwoTailed, a.percentBeyond, a.lowerPercent, a.upperPercent};
}

// Counted from zero in ResultValues; both row writers use it to print df from the integer field.
// It must move if a column is inserted before df.
constexpr std::size_t kDfColumn = 8;

// An input as a JSON number when the program's own number reader takes it (the value Compute used);
// otherwise as the text given.
nlohmann::ordered_json InputValue(const std::string& text) {
    SilentMessenger silent;
    try {
        const NumericReading reading = ReadNumber(text, "", silent);
        if (!reading.refused) return reading.value;
    } catch (const std::exception&) {  // a run of digits too long for a double
    }
    return text;
}

}  // namespace

// k counts from 1 to kInputCount and is not checked here.
std::string InputColumnName(Variant variant, int k) {
    if (k == 5 && variant == Variant::TValue) return "t";
    return kInputColumns[k - 1];
}

// The error must stay last: the row writers take size() - 1 as the number of result columns.
const std::vector<std::string>& ResultColumnNames() {
    static const std::vector<std::string> names = {
        "correlation",   "slope",         "intercept", "se_estimate",  "predicted",    "discrepancy",
        "se_new_case",   "t_statistic",   "df",        "p_one_tailed", "p_two_tailed", "percent_beyond",
        "lower_percent", "upper_percent", "error"};
    return names;
}

std::string LimitsName(LimitChoice limits) {
    switch (limits) {
        case LimitChoice::OneSidedLower: return "lower";
        case LimitChoice::OneSidedUpper: return "upper";
        case LimitChoice::TwoSided: break;
    }
    return "two-sided";
}

std::string CsvHeader(const TableLayout& layout) {
    std::string header;
    for (const std::string& name : layout.carriedNames) header += CsvField(name) + ',';
    if (layout.hasId) header += "id,";
    for (int k = 1; k <= kInputCount; ++k) header += InputColumnName(layout.variant, k) + ',';
    header += "limits";
    for (const std::string& name : ResultColumnNames()) header += ',' + name;
    return header;
}

std::string CsvRow(const TableLayout& layout, const ResultRow& row) {
    std::string line;
    for (const std::string& field : row.carried) line += CsvField(field) + ',';
    if (layout.hasId) line += CsvField(row.id) + ',';
    for (const std::string& text : row.texts) line += CsvField(text) + ',';
    line += CsvField(row.limits) + ',';
    if (row.analysis) {
        const auto values = ResultValues(*row.analysis);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i]) line += i == kDfColumn ? std::to_string(row.analysis->df) : CsvNumber(*values[i]);
            line += ',';
        }
    } else {
        // With 15 names this adds 14 commas, as many as the loop above writes for 14 values, so
        // the error lands in its own column.
        line.append(ResultColumnNames().size() - 1, ',');
    }
    return line + CsvField(row.error);
}

std::string JsonRow(const TableLayout& layout, const ResultRow& row) {
    nlohmann::ordered_json object;
    // Stops at the shorter of the two lists, so a short row simply lacks the remaining keys.
    for (std::size_t i = 0; i < layout.carriedNames.size() && i < row.carried.size(); ++i)
        object[layout.carriedNames[i]] = row.carried[i];
    if (layout.hasId) object["id"] = row.id;
    for (int k = 1; k <= kInputCount; ++k) object[InputColumnName(layout.variant, k)] = InputValue(row.texts[k - 1]);
    object["limits"] = row.limits;
    const auto& names = ResultColumnNames();
    const auto values = row.analysis ? ResultValues(*row.analysis) : std::vector<std::optional<double>>();
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        // JSON has no infinity or NaN, so these become null, as do limits not asked for and every
        // result of a row without an analysis.
        if (i < values.size() && values[i] && std::isfinite(*values[i]))
            object[names[i]] =
                i == kDfColumn ? nlohmann::ordered_json(row.analysis->df) : nlohmann::ordered_json(*values[i]);
        else
            object[names[i]] = nullptr;
    }
    if (!row.analysis) object["error"] = row.error;
    // Replacement characters for bytes that are not UTF-8, rather than an exception over a field's bytes.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace brindle::cli
