/*
 * Turns the texts of the worksheet into the numbers of an analysis, and the statistics of a
 * summary file back into texts. ReadMultipleWorksheet reads the grid, then the sample size, then
 * the correlations, and stops at the first refusal. ComputeWorksheet runs the analysis on that
 * reading and moves the fields of a refusal onto the grid. Two numberings are in play, since blank
 * rows may lie between filled ones: the grid's own rows, and the positions of the variables among
 * the filled rows. GridRow keeps both together. Correlations are stored by pairs of names and not
 * by position.
 */
#include "casework/multiple_worksheet.h"

#include <cstdio>
#include <set>

#include "casework/input_checks.h"
#include "casework/multiple_compute.h"
#include "casework/multiple_report.h"
#include "formats/decimal_text.h"
#include "formats/summary_file.h"
#include "formats/text.h"

namespace brindle {

namespace {

// Shows the refusal's text as a warning, and gives the refusal.
Refusal Tell(Messenger& messenger, Refusal refusal) {
    messenger.Warning(refusal.text);
    return refusal;
}

// Rows count from 0 in the code and from 1 for the user, so row 0 is announced as "row 1".
std::string NameProblemWarning(int row, const std::string& problem) {
    return "INPUT ERROR\r(  Variable in row " + std::to_string(row + 1) + "  )\r\rCheck the name: " + problem;
}

}  // namespace

// A row counts as filled when at least one cell holds more than blanks, even if its name is
// missing; the readers then refuse it for the name. The rows come in ascending order, so the last
// entry is the criterion's row. With rows 0 and 3 in use the result is {0, 3}.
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

// Works down the filled rows and checks the name before the numbers, because the captions of the
// number cells quote it. An empty result means that `refusal` has been set; after a success
// `refusal` is left as it was.
std::optional<std::vector<GridRow>> ReadGrid(const GridCells& cells, bool withScores, Messenger& messenger,
                                             std::optional<Refusal>& refusal) {
    const std::vector<int> filled = FilledRows(cells);
    // Two is the least that makes an equation: the last filled row is the criterion and the rows
    // above it are predictors.
    if (filled.size() < 2) {
        refusal = Tell(messenger,
                       {RefusalKind::Missing, Field::GridCell(filled.empty() ? 0 : filled.front() + 1, kNameColumn),
                        "INPUT ERROR\r\rEnter at least one predictor and the criterion, one per row"});
        return std::nullopt;
    }
    std::vector<GridRow> rows;
    std::set<std::string> names;
    for (const int row : filled) {
        GridRow read;
        read.row = row;
        read.variable.name = Trimmed(cells[row][kNameColumn]);
        // An empty text from VariableNameProblem means that the name is accepted. The name is
        // trimmed first, so a cell of blanks counts as missing and not as badly spelt.
        if (const std::string problem = VariableNameProblem(read.variable.name); !problem.empty()) {
            refusal = Tell(messenger, {read.variable.name.empty() ? RefusalKind::Missing : RefusalKind::BadName,
                                       Field::GridCell(row, kNameColumn), NameProblemWarning(row, problem)});
            return std::nullopt;
        }
        // The insertion reports false for a name already in the set. Names have to differ because
        // the correlations are looked up by name, and two rows with one name could not be told
        // apart.
        if (!names.insert(read.variable.name).second) {
            refusal = Tell(messenger,
                           {RefusalKind::BadName, Field::GridCell(row, kNameColumn),
                            "INPUT ERROR\r(  Variable in row " + std::to_string(row + 1) + "  " + read.variable.name +
                                "  )\r\rAnother row has this name; give each variable a name of its own."});
            return std::nullopt;
        }
        const bool criterion = row == filled.back();
        const std::string& name = read.variable.name;
        // Each entry points into `read`, so the number goes straight to its place. `read` must
        // stay where it is until the loop over the cells has ended, and is copied into the rows
        // only then.
        struct NumberCell {
            int column;
            std::string caption;
            double* value;
        };
        std::vector<NumberCell> cellsToRead = {{kMeanColumn, "Mean of " + name + ":", &read.variable.mean},
                                               {kSdColumn, "Standard deviation of " + name + ":", &read.variable.sd}};
        // Only Compute asks for scores, so a batch or a summary can be prepared while the score
        // column is still empty or unfinished.
        if (withScores) cellsToRead.push_back({kScoreColumn, ScoreCaption(name, criterion), &read.score});
        for (const NumberCell& cell : cellsToRead) {
            const std::string& text = cells[row][cell.column];
            // ReadNumber reports a refusal but not its text. The keeper stands in as the messenger
            // so that the wording can be copied into the refusal afterwards.
            WarningKeeper keeper(messenger);
            const NumericReading reading = ReadNumber(text, cell.caption, keeper);
            if (reading.refused) {
                refusal = Refusal{text.empty() ? RefusalKind::Missing : RefusalKind::NotANumber,
                                  Field::GridCell(row, cell.column), keeper.last};
                return std::nullopt;
            }
            *cell.value = reading.value;
            // Kept as typed for the report: "95,5" is computed as 95.5 but is still printed with
            // its comma.
            if (cell.column == kScoreColumn) read.scoreText = text;
        }
        rows.push_back(read);
    }
    return rows;
}

// Looks only at the names, so correlations can be entered before the means and deviations are
// there. A row that holds a number but no name is refused all the same.
std::optional<std::vector<std::string>> ReadGridNames(const GridCells& cells, Messenger& messenger,
                                                      std::optional<Refusal>& refusal) {
    std::vector<std::string> names;
    for (const int row : FilledRows(cells)) {
        const std::string name = Trimmed(cells[row][kNameColumn]);
        if (const std::string problem = VariableNameProblem(name); !problem.empty()) {
            refusal = Tell(messenger, {name.empty() ? RefusalKind::Missing : RefusalKind::BadName,
                                       Field::GridCell(row, kNameColumn), NameProblemWarning(row, problem)});
            return std::nullopt;
        }
        names.push_back(name);
    }
    // Counted after the loop, so a faulty name is reported ahead of a missing row.
    if (names.size() < 2) {
        refusal = Tell(messenger, {RefusalKind::Missing, Field::GridCell(static_cast<int>(names.size()), kNameColumn),
                                   "INPUT ERROR\r\rEnter at least one predictor and the criterion, one per row, before "
                                   "their correlations"});
        return std::nullopt;
    }
    return names;
}

// Asks for the correlations by name in the order of the rows. Moving a variable to another row
// therefore keeps its correlations, and the matrix follows the new order.
std::optional<std::vector<std::vector<double>>> ReadMatrix(const std::vector<GridRow>& rows,
                                                           const CorrelationTable& correlations,
                                                           const std::string& purpose, Messenger& messenger,
                                                           std::optional<Refusal>& refusal) {
    std::vector<std::string> names;
    for (const GridRow& row : rows) names.push_back(row.variable.name);
    std::pair<std::string, std::string> missing;
    auto matrix = correlations.Matrix(names, &missing);
    if (!matrix) {
        // The table names the missing pair, while the field needs grid rows, so each name is
        // traced back to its row. With rows 0 and 3 filled, the second variable is row 3 and not
        // 1.
        int first = 0, second = 0;
        for (const GridRow& row : rows) {
            if (row.variable.name == missing.first) first = row.row;
            if (row.variable.name == missing.second) second = row.row;
        }
        refusal = Tell(messenger, {RefusalKind::Missing, Field::MatrixCell(second, first),
                                   "INPUT ERROR\r(  Correlation between " + missing.second + " and " + missing.first +
                                       "  )\r\rData has not been entered in this field. Choose Correlations... and "
                                       "enter it " +
                                       purpose + "."});
    }
    // After a refusal this is still the empty result of the lookup, so one return serves both
    // outcomes.
    return matrix;
}

// Reads each pair once, from the cell below the diagonal. The changes are made to a copy, so a
// refusal halfway leaves the known table untouched, and pairs with variables that are not in
// `names` are carried over.
std::optional<CorrelationTable> ReadCorrelationCells(const std::vector<std::string>& names,
                                                     const std::function<std::string(int, int)>& cellText,
                                                     const CorrelationTable& known, Messenger& messenger,
                                                     std::optional<Refusal>& refusal) {
    CorrelationTable values = known;
    const int m = static_cast<int>(names.size());
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j) {
            // The cell below the diagonal shows the same text; it is the one the user reads first.
            const std::string shown = cellText(j, i);
            const std::string text = Trimmed(shown);
            if (text.empty()) {
                // Clearing a cell takes its correlation out of the table; skipping it would let
                // the old value survive unseen.
                values.Erase(names[i], names[j]);
                continue;
            }
            // The cell shows only three decimals of a value that may have more. If 0.12345 is
            // known and its cell still shows that value's three decimals, reading the text would
            // replace it with 0.123, so an unchanged cell keeps the stored number.
            const auto previous = known.Get(names[i], names[j]);
            if (previous && shown == ThreeDecimals(*previous)) continue;
            const std::string caption = "Correlation between " + names[j] + " and " + names[i];
            WarningKeeper keeper(messenger);
            const NumericReading reading = ReadNumber(text, caption, keeper);
            if (reading.refused) {
                // Row and column are positions in `names`, the same numbering that cellText is
                // called with.
                refusal = Refusal{RefusalKind::NotANumber, Field::MatrixCell(j, i), keeper.last};
                return std::nullopt;
            }
            if (reading.value < -1.0 || reading.value > 1.0) {
                refusal = Tell(messenger, {RefusalKind::OutOfRange, Field::MatrixCell(j, i),
                                           refusal::Correlation(names[j], names[i], reading.value)});
                return std::nullopt;
            }
            values.Set(names[i], names[j], reading.value);
        }
    return values;
}

// The caller tells success by an empty `refusal`. After a refusal the reading holds what was read
// up to that point, perhaps the rows and the sample size, but its inputs are not filled.
WorksheetReading ReadMultipleWorksheet(const MultipleWorksheet& worksheet, WorksheetUse use, Messenger& messenger) {
    WorksheetReading reading;
    const bool compute = use == WorksheetUse::Compute;
    const auto rows = ReadGrid(worksheet.cells, compute, messenger, reading.refusal);
    if (!rows) return reading;
    reading.rows = *rows;
    // A summary may be saved without a sample size, and then n stays unset. For Compute and for a
    // batch an empty field goes to ReadNumber, which refuses it.
    if (use != WorksheetUse::Summary || !Trimmed(worksheet.sampleSize).empty()) {
        WarningKeeper keeper(messenger);
        const NumericReading n = ReadNumber(worksheet.sampleSize, kSampleSizeCaption, keeper);
        if (n.refused) {
            reading.refusal = Refusal{worksheet.sampleSize.empty() ? RefusalKind::Missing : RefusalKind::NotANumber,
                                      Field::SampleSize(), keeper.last};
            return reading;
        }
        reading.n = n.value;
    }
    // Ends the sentence in ReadMatrix's warning: "Choose Correlations... and enter it before
    // Compute."
    const char* purpose = compute                      ? "before Compute"
                          : use == WorksheetUse::Batch ? "before the batch"
                                                       : "before saving the summary";
    const auto matrix = ReadMatrix(reading.rows, worksheet.correlations, purpose, messenger, reading.refusal);
    if (!matrix) return reading;
    MultipleInputs& inputs = reading.inputs;
    // The inputs hold a plain number, so a sample size that was left out becomes 0 there. Only
    // reading.n tells that apart from a typed 0.
    inputs.n = reading.n.value_or(0.0);
    for (const GridRow& row : reading.rows) inputs.variables.push_back(row.variable);
    inputs.correlations = *matrix;
    if (compute) {
        // All rows but the last are predictors; the last row's score is the obtained one. ReadGrid
        // has refused fewer than two rows, so there is always a last row to take.
        for (std::size_t j = 0; j + 1 < reading.rows.size(); ++j) inputs.scores.push_back(reading.rows[j].score);
        inputs.obtained = reading.rows.back().score;
    }
    inputs.limits = worksheet.limits;
    return reading;
}

// Relies on reading.rows and reading.inputs.variables having the same order, as
// ReadMultipleWorksheet builds them.
MultipleComputeResult ComputeWorksheet(const WorksheetReading& reading, Messenger& messenger) {
    MultipleComputeResult result = RunMultipleCompute(reading.inputs, messenger);
    if (result.refusal) {
        // The analysis names its variables by their order; the grid has them in the filled rows.
        Field& field = result.refusal->field;
        // With grid rows 0, 2 and 3 filled, variable 1 becomes row 2. An index outside the filled
        // rows is passed through unchanged.
        const auto gridRow = [&](int variable) {
            return variable >= 0 && variable < static_cast<int>(reading.rows.size()) ? reading.rows[variable].row
                                                                                     : variable;
        };
        if (field.kind == Field::Kind::GridCell) field.row = gridRow(field.row);
        // Rows and columns of the matrix both stand for variables, so both are mapped. In a grid
        // cell the column is a kind of value and stays as it is.
        if (field.kind == Field::Kind::MatrixCell) {
            field.row = gridRow(field.row);
            field.column = gridRow(field.column);
        }
    }
    return result;
}

// Takes the texts and not the numbers, so the report shows what was typed. The reading has to come
// from this worksheet and from a Compute, since other uses keep no score texts.
MultipleReportContext WorksheetReportContext(const MultipleWorksheet& worksheet, const WorksheetReading& reading,
                                             const std::vector<std::string>& notes) {
    MultipleReportContext context;
    context.programTitle = MultipleProgramTitle();
    context.notes = notes;
    std::vector<std::string> scoreTexts;
    for (const GridRow& row : reading.rows) scoreTexts.push_back(row.scoreText);
    context.inputs = MultipleReportInputs(worksheet.sampleSize, reading.inputs.variables, scoreTexts);
    return context;
}

WorksheetSummaryReading WorksheetFromSummary(const SummaryReading& reading) {
    const SummaryStatistics& statistics = reading.statistics;
    const std::vector<SampleVariable>& variables = statistics.variables;
    WorksheetSummaryReading result;
    if (!reading.error.empty()) {
        result.refusal = Refusal{RefusalKind::Unreadable, {}, reading.error};
        return result;
    }
    // Checked before any cell is written: the grid has a fixed number of rows, and one variable
    // more would be written past its end.
    if (variables.size() > static_cast<std::size_t>(kGridRows)) {
        result.refusal = Refusal{RefusalKind::OutOfRange,
                                 {},
                                 "The file holds " + std::to_string(variables.size()) +
                                     " variables; the worksheet takes at most " + std::to_string(kGridRows - 1) +
                                     " predictors and the criterion. Keep the variables you need in the file."};
        return result;
    }
    // Gives the text for a field, or an empty one when the number has no plain form. Only the
    // first such number sets the refusal, so the message names the earliest and later ones do not
    // replace it.
    const auto plain = [&](double value, std::size_t row, const std::string& what) {
        const std::optional<std::string> text = PlainDecimal(value);
        if (!text && !result.refusal) {
            const int line = row < reading.rowLines.size() ? reading.rowLines[row] : 0;
            result.refusal = Refusal{RefusalKind::OutOfRange, {}, ""};
            result.refusal->text = "Line " + std::to_string(line) + ": " + what + " is " + NumberText(value) +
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
    // A file may leave out n or the source; the field then stays empty instead of showing a
    // made-up value.
    if (statistics.n) summary.sampleSize = plain(*statistics.n, 0, "the sample size n");
    summary.source = statistics.source.value_or("");
    // Takes each pair once, from above the diagonal. The correlations go over as numbers and not
    // as texts, so they keep all their decimals.
    for (std::size_t i = 0; i < variables.size(); ++i)
        for (std::size_t j = i + 1; j < variables.size(); ++j)
            summary.correlations.Set(variables[i].name, variables[j].name, statistics.correlations[i][j]);
    // The loops run to the end even after a refusal, so the summary is emptied here and the caller
    // never gets a partly filled worksheet.
    if (result.refusal) result.summary = {};
    return result;
}

}  // namespace brindle
