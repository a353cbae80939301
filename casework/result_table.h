// brindle-cli's results as a table: one row per case, written as CSV or as one JSON object per line, with
// the same columns in the same order either way. The columns carried over from the input come first (so a
// table can be joined back or read as it stands), then the id, the eight inputs, the limits computed, the
// results and the reason for a refusal.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "casework/compute.h"
#include "formats/csv.h"
#include "method/multiple_regression.h"

namespace brindle {

enum class OutputFormat { Text, Csv, Json };

// The column of input k (1 to 8): mean_x, sd_x, mean_y, sd_y, r or t, n, x, y.
std::string InputColumnName(Variant variant, int k);

// One result column of a row: its name and its value, empty when not computed (a refused case, a limit
// not asked for). The same list makes the header, the CSV row, the JSON object and any other binding.
struct ResultField {
    std::string name;
    std::optional<double> value;
    bool whole = false;  // a count (the degrees of freedom)
};

// The results of the analysis with one predictor, correlation to z_upper; analysis may be null.
std::vector<ResultField> ResultFields(const CaseAnalysis* analysis);

// The names of the result columns, from correlation to error.
const std::vector<std::string>& ResultColumnNames();

// "two-sided", "lower" or "upper", as the limits column and the --limits option spell them.
std::string LimitsName(LimitChoice limits);

// The choice that LimitsName names (blanks around it and letter case ignored).
std::optional<LimitChoice> ParseLimits(const std::string& word);

struct TableLayout {
    std::vector<std::string> carriedNames;  // the input's own columns, named as in its header
    bool hasId = false;
    Variant variant = Variant::Correlation;
    CsvDialect dialect = kCommaDialect;  // the CSV's, as the input was written
    std::optional<std::string> source;   // a `source` column after `limits`, when the statistics' source is given
};

struct ResultRow {
    std::vector<std::string> carried;  // one field per carried column, as read
    std::string id;
    std::array<std::string, kInputCount> texts;             // the inputs as given
    std::array<std::optional<double>, kInputCount> values;  // each input as read; empty where not a number
    std::string limits;                                     // LimitsName of the choice, or the text that was refused
    std::optional<CaseAnalysis> analysis;                   // empty when the case was refused
    std::string error;                                      // why the case was refused, on one line
};

std::string CsvHeader(const TableLayout& layout);
std::string CsvRow(const TableLayout& layout, const ResultRow& row);

// One JSON object on one line: the CSV's columns as keys, numbers as JSON numbers (an input without a
// value read stays its text), null for a result not computed, "brindle_version", and "error" only on a
// refusal.
std::string JsonRow(const TableLayout& layout, const ResultRow& row);

// The analysis with several predictors as a table: the carried columns, the id, the individual's scores
// named by their variables (the predictors, then the criterion), the limits, R squared, the intercept,
// one coefficient b_<name> per predictor and then the results of the analysis with one predictor from
// se_estimate on.
struct MultipleTableLayout {
    std::vector<std::string> carriedNames;
    bool hasId = false;
    std::vector<std::string> variableNames;  // the predictors in order, then the criterion
    CsvDialect dialect = kCommaDialect;
    std::optional<std::string> source;
};

struct MultipleResultRow {
    std::vector<std::string> carried;
    std::string id;
    std::vector<std::string> scores;                 // one per variable, as given
    std::vector<std::optional<double>> scoreValues;  // each score as read; empty where not a number
    std::string limits;
    std::optional<MultipleAnalysis> analysis;  // empty when the case was refused
    std::string error;
};

// The results of the analysis with several predictors for these variables (the predictors, then the
// criterion): r_squared, the intercept, b_<name> per predictor and then the columns every analysis shares;
// analysis may be null.
std::vector<ResultField> MultipleResultFields(const std::vector<std::string>& variableNames,
                                              const MultipleAnalysis* analysis);

// The result columns' names for these variables, from r_squared to error.
std::vector<std::string> MultipleResultColumnNames(const std::vector<std::string>& variableNames);

// Why these variables' names cannot head the table's columns (a name that is also id, limits or a result
// column), or an empty string when they can.
std::string MultipleColumnProblem(const std::vector<std::string>& variableNames);

std::string CsvHeader(const MultipleTableLayout& layout);
std::string CsvRow(const MultipleTableLayout& layout, const MultipleResultRow& row);
std::string JsonRow(const MultipleTableLayout& layout, const MultipleResultRow& row);

}  // namespace brindle
