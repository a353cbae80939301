// Reading the grid, the sample size and the matrix as Compute and Save summary as... take them, and
// filling them from a summary file.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/input_checks.h"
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

bool MultipleWorksheetWindow::FillFromSummary(const SummaryStatistics& summary) {
    if (summary.variables.size() > static_cast<std::size_t>(kGridRows)) {
        desktop_.Messages().Warning("The file holds " + std::to_string(summary.variables.size()) +
                                    " variables; the worksheet takes at most " + std::to_string(kGridRows - 1) +
                                    " predictors and the criterion. Keep the variables you need in the file.");
        return false;
    }
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) SetCellText(row, column, QString());
    for (std::size_t i = 0; i < summary.variables.size(); ++i) {
        const SampleVariable& variable = summary.variables[i];
        const int row = static_cast<int>(i);
        SetCellText(row, kNameColumn, FromStd(variable.name));
        SetCellText(row, kMeanColumn, FromStd(ShortestNumber(variable.mean)));
        SetCellText(row, kSdColumn, FromStd(ShortestNumber(variable.sd)));
    }
    sampleSizeEdit_->setText(summary.n ? FromStd(ShortestNumber(*summary.n)) : QString());
    correlations_.Clear();
    for (std::size_t i = 0; i < summary.variables.size(); ++i)
        for (std::size_t j = i + 1; j < summary.variables.size(); ++j)
            correlations_.Set(summary.variables[i].name, summary.variables[j].name, summary.correlations[i][j]);
    return true;
}

}  // namespace brindle
