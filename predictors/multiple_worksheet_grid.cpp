// Reading the grid, the sample size and the matrix as Compute and Save summary as... take them, and
// filling them from a summary file.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "casework/input_checks.h"
#include "platform/qt_text.h"
#include "predictors/multiple_worksheet_window.h"

namespace brindle {

namespace {}  // namespace

// A cell without an item reads as empty text.
QString MultipleWorksheetWindow::CellText(int row, int column) const {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item == nullptr ? QString() : item->text();
}

// Needs an existing item in the cell; CreateGrid puts one in each before the grid is filled.
void MultipleWorksheetWindow::SetCellText(int row, int column, const QString& text) {
    grid_->item(row, column)->setText(text);
}

// The help panel covers the same rectangle as the inputs, so it is hidden first; otherwise the
// focused cell would be out of sight.
void MultipleWorksheetWindow::FocusCell(int row, int column) {
    helpPanel_->hide();
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->setCurrentCell(row, column);
}

void MultipleWorksheetWindow::FocusOn(const Field& field) {
    switch (field.kind) {
        case Field::Kind::GridCell: FocusCell(field.row, field.column); return;
        case Field::Kind::SampleSize:
            helpPanel_->hide();
            sampleSizeEdit_->setFocus(Qt::OtherFocusReason);
            sampleSizeEdit_->selectAll();
            return;
        // The matrix has no cells in this window, so a refusal about it leads to the button that
        // opens the dialog.
        case Field::Kind::MatrixCell:
        case Field::Kind::Correlations:
            helpPanel_->hide();
            correlationsButton_->setFocus(Qt::OtherFocusReason);
            return;
        case Field::Kind::Input:
        case Field::Kind::None: return;
    }
}

GridCells MultipleWorksheetWindow::Cells() const {
    GridCells cells;
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) cells[row][column] = CellText(row, column).toStdString();
    return cells;
}

// The button ids double as LimitChoice values, so one button has to be checked: checkedId() gives
// -1 when none is.
MultipleWorksheet MultipleWorksheetWindow::Worksheet() const {
    return {Cells(), sampleSizeEdit_->text().toStdString(), correlations_,
            static_cast<LimitChoice>(limitChoice_->checkedId())};
}

WorksheetReading MultipleWorksheetWindow::Read(WorksheetUse use) {
    grid_->setCurrentItem(nullptr);  // commits a cell still being edited
    WorksheetReading reading = ReadMultipleWorksheet(Worksheet(), use, desktop_.Messages());
    // The focus is moved here, so callers only have to stop when there is a refusal.
    if (reading.refusal) FocusOn(reading.refusal->field);
    return reading;
}

std::optional<MultipleInputs> MultipleWorksheetWindow::ReadInputs() {
    WorksheetReading reading = Read(WorksheetUse::Compute);
    if (reading.refusal) return std::nullopt;
    return reading.inputs;
}

// Replaces the grid, the sample size, the source and the whole correlation table, merging nothing
// with what was there. The notes and the choice of limits keep their state.
void MultipleWorksheetWindow::FillFromSummary(const WorksheetSummary& summary) {
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column)
            SetCellText(row, column, FromStd(summary.cells[row][column]));
    sampleSizeEdit_->setText(FromStd(summary.sampleSize));
    sourceEdit_->setPlainText(FromStd(summary.source));
    correlations_ = summary.correlations;
}

}  // namespace brindle
