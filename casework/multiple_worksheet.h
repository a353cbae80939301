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
#include "method/messages.h"
#include "method/multiple_regression.h"
#include "formats/summary_file.h"

namespace brindle {

inline constexpr int kGridRows = 7;  // up to six predictors and the criterion
enum GridColumn { kNameColumn = 0, kMeanColumn, kSdColumn, kScoreColumn, kGridColumns };

using GridCells = std::array<std::array<std::string, kGridColumns>, kGridRows>;

// Where the focus goes after a refusal: a cell of the grid.
struct CellPosition {
    int row = 0;
    int column = 0;
};

struct GridRow {
    int row = 0;
    SampleVariable variable;
    std::string scoreText;
    double score = 0;
};

// The rows with anything typed in them, top to bottom.
std::vector<int> FilledRows(const GridCells& cells);

// The filled rows' variables (and the individual's scores when withScores), the last row the criterion;
// nothing after a refusal, shown through messenger, with the cell to correct in focus.
std::optional<std::vector<GridRow>> ReadGrid(const GridCells& cells, bool withScores, Messenger& messenger,
                                             CellPosition& focus);

// The filled rows' names, as the correlation matrix is headed, checked as ReadGrid checks them.
std::optional<std::vector<std::string>> ReadGridNames(const GridCells& cells, Messenger& messenger,
                                                      CellPosition& focus);

// The matrix of the rows' variables from the correlations given; a warning naming the first missing pair
// otherwise ("Choose Correlations... and enter it <purpose>.").
std::optional<std::vector<std::vector<double>>> ReadMatrix(const std::vector<GridRow>& rows,
                                                           const CorrelationTable& correlations,
                                                           const std::string& purpose, Messenger& messenger);

// A correlation as the matrix shows it: three decimals.
std::string ThreeDecimals(double r);

// The matrix window's Continue: the text of the cell below the diagonal for each pair (i > j) read into
// the correlations known so far. An empty cell forgets its pair; a value shown with three decimals and
// left as it was keeps all its digits. Nothing after a refusal, with the cell (i, j) in focus.
std::optional<CorrelationTable> ReadCorrelationCells(const std::vector<std::string>& names,
                                                     const std::function<std::string(int, int)>& cellText,
                                                     const CorrelationTable& known, Messenger& messenger,
                                                     CellPosition& focus);

// A summary file's statistics as the worksheet shows them: each variable's name, mean and SD in its row
// of the grid (the scores left empty), the sample size (empty when the file gives none) and the
// correlations. Every number is a plain decimal that the worksheet reads back as the file's value.
struct WorksheetSummary {
    GridCells cells;
    std::string sampleSize;
    CorrelationTable correlations;
};

struct WorksheetSummaryReading {
    WorksheetSummary summary;
    std::string refusal;  // empty, or why nothing of the file can be filled in
};

// The summary read into the worksheet; refused, with nothing to fill, when it could not be read (the
// reading's error), holds more variables than the grid's rows, or a mean, SD or n that no field holds as a
// plain decimal.
WorksheetSummaryReading WorksheetFromSummary(const SummaryReading& reading);

}  // namespace brindle
