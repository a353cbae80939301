// Reading the grid, the sample size and the matrix as Compute and Save summary as... take them, and
// filling them from a summary file.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "casework/input_checks.h"
#include "predictors/multiple_worksheet_window.h"

namespace brindle {

namespace {

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString MultipleWorksheetWindow::CellText(int row, int column) const {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item == nullptr ? QString() : item->text();
}

void MultipleWorksheetWindow::SetCellText(int row, int column, const QString& text) {
    grid_->item(row, column)->setText(text);
}

void MultipleWorksheetWindow::FocusCell(int row, int column) {
    helpPanel_->hide();
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->setCurrentCell(row, column);
}

void MultipleWorksheetWindow::FocusSampleSize() {
    helpPanel_->hide();
    sampleSizeEdit_->setFocus(Qt::OtherFocusReason);
    sampleSizeEdit_->selectAll();
}

GridCells MultipleWorksheetWindow::Cells() const {
    GridCells cells;
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) cells[row][column] = CellText(row, column).toStdString();
    return cells;
}

std::optional<std::vector<GridRow>> MultipleWorksheetWindow::ReadGrid(bool withScores) {
    CellPosition focus;
    auto rows = brindle::ReadGrid(Cells(), withScores, desktop_.Messages(), focus);
    if (!rows) FocusCell(focus);
    return rows;
}

std::optional<std::vector<std::vector<double>>> MultipleWorksheetWindow::ReadMatrix(const std::vector<GridRow>& rows,
                                                                                    const std::string& purpose) {
    auto matrix = brindle::ReadMatrix(rows, correlations_, purpose, desktop_.Messages());
    if (!matrix) {
        helpPanel_->hide();
        correlationsButton_->setFocus(Qt::OtherFocusReason);
    }
    return matrix;
}

std::optional<MultipleInputs> MultipleWorksheetWindow::ReadInputs() {
    const auto rows = ReadGrid(true);
    if (!rows) return std::nullopt;
    return InputsFrom(*rows);
}

std::optional<MultipleInputs> MultipleWorksheetWindow::InputsFrom(const std::vector<GridRow>& rows) {
    const NumericReading n =
        ReadNumber(sampleSizeEdit_->text().toStdString(), sampleSizeLabel_->text().toStdString(), desktop_.Messages());
    if (n.refused) {
        FocusSampleSize();
        return std::nullopt;
    }
    const auto matrix = ReadMatrix(rows, "before Compute");
    if (!matrix) return std::nullopt;
    MultipleInputs inputs;
    inputs.n = n.value;
    for (const GridRow& row : rows) inputs.variables.push_back(row.variable);
    inputs.correlations = *matrix;
    for (std::size_t j = 0; j + 1 < rows.size(); ++j) inputs.scores.push_back(rows[j].score);
    inputs.obtained = rows.back().score;
    inputs.limits = static_cast<LimitChoice>(limitChoice_->checkedId());
    return inputs;
}

SummaryStatistics MultipleWorksheetWindow::SummaryOf(const std::vector<GridRow>& rows,
                                                     const std::vector<std::vector<double>>& matrix,
                                                     std::optional<double> n) const {
    SummaryStatistics summary;
    for (const GridRow& row : rows) summary.variables.push_back(row.variable);
    summary.correlations = matrix;
    summary.n = n;
    return summary;
}

void MultipleWorksheetWindow::FillFromSummary(const WorksheetSummary& summary) {
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column)
            SetCellText(row, column, FromStd(summary.cells[row][column]));
    sampleSizeEdit_->setText(FromStd(summary.sampleSize));
    correlations_ = summary.correlations;
}

}  // namespace brindle
