// The worksheet of the analysis with several predictors as the user typed it: the grid of variables, the
// sample size and the correlation matrix's cells, read into the analysis's inputs with the worksheet's
// messages. Qt-free, so that the desktop program and the browser page read them alike.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "casework/correlation_table.h"
#include "casework/multiple_compute.h"
#include "casework/multiple_report.h"
#include "casework/refusal.h"
#include "formats/decimal_text.h"
#include "formats/summary_file.h"
#include "method/messages.h"
#include "method/multiple_regression.h"

namespace brindle {

inline constexpr int kGridRows = 7;  // up to six predictors and the criterion
enum GridColumn { kNameColumn = 0, kMeanColumn, kSdColumn, kScoreColumn, kGridColumns };

using GridCells = std::array<std::array<std::string, kGridColumns>, kGridRows>;

struct GridRow {
    int row = 0;
    SampleVariable variable;
    std::string scoreText;
    double score = 0;
};

// The rows with anything typed in them, top to bottom.
std::vector<int> FilledRows(const GridCells& cells);

// The filled rows' variables (and the individual's scores when withScores), the last row the criterion;
// nothing after a refusal, shown through messenger, with the cell to correct.
std::optional<std::vector<GridRow>> ReadGrid(const GridCells& cells, bool withScores, Messenger& messenger,
                                             std::optional<Refusal>& refusal);

// The filled rows' names, as the correlation matrix is headed, checked as ReadGrid checks them.
std::optional<std::vector<std::string>> ReadGridNames(const GridCells& cells, Messenger& messenger,
                                                      std::optional<Refusal>& refusal);

// The matrix of the rows' variables from the correlations given; a warning naming the first missing pair
// otherwise ("Choose Correlations... and enter it <purpose>."), whose field is that pair's MatrixCell.
std::optional<std::vector<std::vector<double>>> ReadMatrix(const std::vector<GridRow>& rows,
                                                           const CorrelationTable& correlations,
                                                           const std::string& purpose, Messenger& messenger,
                                                           std::optional<Refusal>& refusal);

// The matrix window's Continue: the text of the cell below the diagonal for each pair (i > j) read into
// the correlations known so far. An empty cell forgets its pair; a value shown with three decimals and
// left as it was keeps all its digits. Nothing after a refusal, whose field is the MatrixCell (i, j) of
// the names' positions.
std::optional<CorrelationTable> ReadCorrelationCells(const std::vector<std::string>& names,
                                                     const std::function<std::string(int, int)>& cellText,
                                                     const CorrelationTable& known, Messenger& messenger,
                                                     std::optional<Refusal>& refusal);

// The worksheet with several predictors as the user left it.
struct MultipleWorksheet {
    GridCells cells;
    std::string sampleSize;
    CorrelationTable correlations;
    LimitChoice limits = LimitChoice::TwoSided;
};

// What the worksheet is read for: Compute needs every score and the sample size; a batch of individuals
// assessed against its equation needs the sample size; a summary file needs neither (the sample size is
// written when given).
enum class WorksheetUse { Compute, Batch, Summary };

struct WorksheetReading {
    MultipleInputs inputs;           // the analysis's inputs (the scores only for Compute)
    std::vector<GridRow> rows;       // the filled rows, the criterion last
    std::optional<double> n;         // the sample size, when given
    std::optional<Refusal> refusal;  // set when the worksheet was refused (shown through the messenger)
};

// The grid, the sample size and the matrix, in that order, read with the worksheet's messages.
WorksheetReading ReadMultipleWorksheet(const MultipleWorksheet& worksheet, WorksheetUse use, Messenger& messenger);

// Compute on a worksheet read for it: RunMultipleCompute, with a refusal's field in the grid's own rows.
MultipleComputeResult ComputeWorksheet(const WorksheetReading& reading, Messenger& messenger);

// The report's context for a Compute from the worksheet: the program's title, the notes, and the sample
// size and the scores as typed.
MultipleReportContext WorksheetReportContext(const MultipleWorksheet& worksheet, const WorksheetReading& reading,
                                             const std::vector<std::string>& notes);

// A summary file's statistics as the worksheet shows them: each variable's name, mean and SD in its row
// of the grid (the scores left empty), the sample size (empty when the file gives none) and the
// correlations. Every number is a plain decimal that the worksheet reads back as the file's value.
struct WorksheetSummary {
    GridCells cells;
    std::string sampleSize;
    CorrelationTable correlations;
    std::string source;  // where the statistics were published, when the file says
};

struct WorksheetSummaryReading {
    WorksheetSummary summary;
    std::optional<Refusal> refusal;  // why nothing of the file can be filled in
};

// The summary read into the worksheet; refused, with nothing to fill, when it could not be read (the
// reading's error), holds more variables than the grid's rows, or a mean, SD or n that no field holds as a
// plain decimal.
WorksheetSummaryReading WorksheetFromSummary(const SummaryReading& reading);

}  // namespace brindle
