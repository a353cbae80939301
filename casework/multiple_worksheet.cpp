#include "casework/multiple_worksheet.h"

#include <cstdio>
#include <set>

#include "formats/decimal_text.h"
#include "casework/input_checks.h"
#include "casework/multiple_report.h"
#include "formats/summary_file.h"

namespace brindle {

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
}

std::string NameProblemWarning(int row, const std::string& problem) {
    return "INPUT ERROR\r(  Variable in row " + std::to_string(row + 1) + "  )\r\rCheck the name: " + problem;
}

}  // namespace

std::vector<int> FilledRows(const GridCells& cells) {
    std::vector<int> rows;
    for (int row = 0; row < kGridRows; ++row)
        for (const std::string& text : cells[row])
            if (!Trimmed(text).empty()) {
                rows.push_back(row);
                break;
            }
    return rows;
}

std::optional<std::vector<GridRow>> ReadGrid(const GridCells& cells, bool withScores, Messenger& messenger,
                                             CellPosition& focus) {
    const std::vector<int> filled = FilledRows(cells);
    if (filled.size() < 2) {
        messenger.Warning("INPUT ERROR\r\rEnter at least one predictor and the criterion, one per row");
        focus = {filled.empty() ? 0 : filled.front() + 1, kNameColumn};
        return std::nullopt;
    }
    std::vector<GridRow> rows;
    std::set<std::string> names;
    for (const int row : filled) {
        GridRow read;
        read.row = row;
        read.variable.name = Trimmed(cells[row][kNameColumn]);
        focus = {row, kNameColumn};
        if (const std::string problem = VariableNameProblem(read.variable.name); !problem.empty()) {
            messenger.Warning(NameProblemWarning(row, problem));
            return std::nullopt;
        }
        if (!names.insert(read.variable.name).second) {
            messenger.Warning("INPUT ERROR\r(  Variable in row " + std::to_string(row + 1) + "  " + read.variable.name +
                              "  )\r\rAnother row has this name; give each variable a name of its own.");
            return std::nullopt;
        }
        const bool criterion = row == filled.back();
        const std::string& name = read.variable.name;
        struct Field {
            int column;
            std::string caption;
            double* value;
        };
        std::vector<Field> fields = {{kMeanColumn, "Mean of " + name + ":", &read.variable.mean},
                                     {kSdColumn, "Standard deviation of " + name + ":", &read.variable.sd}};
        if (withScores) fields.push_back({kScoreColumn, ScoreCaption(name, criterion), &read.score});
        for (const Field& field : fields) {
            const std::string& text = cells[row][field.column];
            const NumericReading reading = ReadNumber(text, field.caption, messenger);
            if (reading.refused) {
                focus = {row, field.column};
                return std::nullopt;
            }
            *field.value = reading.value;
            if (field.column == kScoreColumn) read.scoreText = text;
        }
        rows.push_back(read);
    }
    return rows;
}

std::optional<std::vector<std::string>> ReadGridNames(const GridCells& cells, Messenger& messenger,
                                                      CellPosition& focus) {
    std::vector<std::string> names;
    for (const int row : FilledRows(cells)) {
        const std::string name = Trimmed(cells[row][kNameColumn]);
        if (const std::string problem = VariableNameProblem(name); !problem.empty()) {
            messenger.Warning(NameProblemWarning(row, problem));
            focus = {row, kNameColumn};
            return std::nullopt;
        }
        names.push_back(name);
    }
    if (names.size() < 2) {
        messenger.Warning(
            "INPUT ERROR\r\rEnter at least one predictor and the criterion, one per row, before their correlations");
        focus = {static_cast<int>(names.size()), kNameColumn};
        return std::nullopt;
    }
    return names;
}

std::optional<std::vector<std::vector<double>>> ReadMatrix(const std::vector<GridRow>& rows,
                                                           const CorrelationTable& correlations,
                                                           const std::string& purpose, Messenger& messenger) {
    std::vector<std::string> names;
    for (const GridRow& row : rows) names.push_back(row.variable.name);
    std::pair<std::string, std::string> missing;
    auto matrix = correlations.Matrix(names, &missing);
    if (!matrix)
        messenger.Warning("INPUT ERROR\r(  Correlation between " + missing.second + " and " + missing.first +
                          "  )\r\rData has not been entered in this field. Choose Correlations... and enter it " +
                          purpose + ".");
    return matrix;
}

std::string ThreeDecimals(double r) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", r);
    return text;
}

std::optional<CorrelationTable> ReadCorrelationCells(const std::vector<std::string>& names,
                                                     const std::function<std::string(int, int)>& cellText,
                                                     const CorrelationTable& known, Messenger& messenger,
                                                     CellPosition& focus) {
    CorrelationTable values = known;
    const int m = static_cast<int>(names.size());
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j) {
            // The cell below the diagonal shows the same text; it is the one the user reads first.
            const std::string shown = cellText(j, i);
            const std::string text = Trimmed(shown);
            if (text.empty()) {
                values.Erase(names[i], names[j]);
                continue;
            }
            const auto previous = known.Get(names[i], names[j]);
            if (previous && shown == ThreeDecimals(*previous)) continue;
            const std::string caption = "Correlation between " + names[j] + " and " + names[i];
            const NumericReading reading = ReadNumber(text, caption, messenger);
            bool refused = reading.refused;
            if (!refused && (reading.value < -1.0 || reading.value > 1.0)) {
                messenger.Warning(refusal::Correlation(names[j], names[i], reading.value));
                refused = true;
            }
            if (refused) {
                focus = {j, i};
                return std::nullopt;
            }
            values.Set(names[i], names[j], reading.value);
        }
    return values;
}

WorksheetSummaryReading WorksheetFromSummary(const SummaryReading& reading) {
    const SummaryStatistics& statistics = reading.statistics;
    const std::vector<SampleVariable>& variables = statistics.variables;
    WorksheetSummaryReading result;
    if (!reading.error.empty()) {
        result.refusal = reading.error;
        return result;
    }
    if (variables.size() > static_cast<std::size_t>(kGridRows)) {
        result.refusal = "The file holds " + std::to_string(variables.size()) +
                         " variables; the worksheet takes at most " + std::to_string(kGridRows - 1) +
                         " predictors and the criterion. Keep the variables you need in the file.";
        return result;
    }
    const auto plain = [&](double value, std::size_t row, const std::string& what) {
        const std::optional<std::string> text = PlainDecimal(value);
        if (!text && result.refusal.empty()) {
            const int line = row < reading.rowLines.size() ? reading.rowLines[row] : 0;
            result.refusal = "Line " + std::to_string(line) + ": " + what + " is " + NumberText(value) +
                             ", which no field of the worksheet holds as a plain number (at most " +
                             std::to_string(kLongestPlainDecimal) + " characters, without an exponent). Check " +
                             "that value in the file.";
        }
        return text.value_or(std::string());
    };
    WorksheetSummary& summary = result.summary;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const SampleVariable& variable = variables[i];
        summary.cells[i][kNameColumn] = variable.name;
        summary.cells[i][kMeanColumn] = plain(variable.mean, i, "the mean of " + variable.name);
        summary.cells[i][kSdColumn] = plain(variable.sd, i, "the standard deviation of " + variable.name);
    }
    if (statistics.n) summary.sampleSize = plain(*statistics.n, 0, "the sample size n");
    for (std::size_t i = 0; i < variables.size(); ++i)
        for (std::size_t j = i + 1; j < variables.size(); ++j)
            summary.correlations.Set(variables[i].name, variables[j].name, statistics.correlations[i][j]);
    if (!result.refusal.empty()) result.summary = {};
    return result;
}

}  // namespace brindle
