/*
 * Builds a square of edits for a set of variable names, keeps its two halves equal while the user
 * types, and turns the texts into a correlation table when Continue is pressed. The constructor
 * copies the known table into values_, then creates the controls and connects them, in that order
 * because the connections need the cells. Edits stay in the cells until OnContinueClicked passes
 * them to ReadCorrelationCells: a refusal keeps the dialog open at the cell concerned, a success
 * replaces values_ and accepts. Closing in another way leaves values_ as it was given.
 */
#include "predictors/correlation_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "casework/multiple_worksheet.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "worksheet/numeric_keys.h"

namespace brindle {

namespace {

constexpr int kSystemFontPixels = 13;
constexpr int kCellWidth = 64;

QString ThreeDecimalsText(double r) { return QString::fromStdString(ThreeDecimals(r)); }

}  // namespace

CorrelationDialog::CorrelationDialog(std::vector<std::string> names, const CorrelationTable& known,
                                     Messenger& messenger, QWidget* parent)
    : QDialog(parent), names_(std::move(names)), messenger_(messenger), values_(known) {
    CreateControls(known);
    ConnectHandlers();
}

void CorrelationDialog::CreateControls(const CorrelationTable& known) {
    setObjectName(QStringLiteral("correlationDialog"));
    setWindowTitle(QStringLiteral("Correlation matrix"));
    setFont(SansSerifFont(kSystemFontPixels));
    setModal(true);

    auto* explanation = new QLabel(
        QStringLiteral("Correlations between the variables in the control sample. Type each correlation below or "
                       "above the diagonal;\nit appears on the other side as well."),
        this);
    auto* matrix = new QGridLayout;
    matrix->setHorizontalSpacing(6);
    const int m = static_cast<int>(names_.size());
    auto* numericKeys = new NumericKeyFilter(messenger_, this);
    // The dialog owns the edits as their parent; cells_ only points at them. Its indexes start at
    // 0 while the layout gives row 0 and column 0 to the headers, so cells_[1][0] sits at layout
    // row 2, column 1.
    cells_.assign(m, std::vector<QLineEdit*>(m, nullptr));
    for (int i = 0; i < m; ++i) {
        auto* columnHeader = new QLabel(FromStd(names_[i]), this);
        columnHeader->setFont(SansSerifFont(kSystemFontPixels, true));
        columnHeader->setAlignment(Qt::AlignCenter);
        matrix->addWidget(columnHeader, 0, i + 1);
        auto* rowHeader = new QLabel(FromStd(names_[i]), this);
        rowHeader->setFont(SansSerifFont(kSystemFontPixels, true));
        matrix->addWidget(rowHeader, i + 1, 0);
        for (int j = 0; j < m; ++j) {
            auto* cell = new QLineEdit(this);
            cell->setObjectName(QStringLiteral("correlationCell%1_%2").arg(i).arg(j));
            cell->setFixedWidth(kCellWidth);
            cell->setAlignment(Qt::AlignRight);
            if (i == j) {
                cell->setText(ThreeDecimalsText(1.0));
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::NoFocus);
                cell->setBackgroundRole(QPalette::Button);
            } else {
                // A pair the table does not hold leaves the cell blank, which is different from
                // showing 0.000.
                if (const auto r = known.Get(names_[i], names_[j])) cell->setText(ThreeDecimalsText(*r));
                numericKeys->Watch(*cell);
            }
            cells_[i][j] = cell;
            matrix->addWidget(cell, i + 1, j + 1);
        }
    }

    continueButton_ = SystemButton(this, "continueButton", "Continue", {});
    clearDataButton_ = SystemButton(this, "matrixClearDataButton", "Clear Data", {});
    returnButton_ = SystemButton(this, "matrixReturnButton", "Return to Worksheet", {});
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {continueButton_, clearDataButton_, returnButton_}) {
        button->setMinimumSize(161, 37);
        buttons->addWidget(button);
    }

    auto* page = new QVBoxLayout(this);
    page->addWidget(explanation);
    page->addSpacing(8);
    page->addLayout(matrix);
    page->addSpacing(12);
    page->addLayout(buttons);
    // The dialog takes the size its contents ask for, which grows with the number of names, and
    // the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);

    matrix->setColumnStretch(m + 1, 1);  // the cells keep to the names; the room left stays on the right

    // The lower triangle row by row, as a published table gives it, then the upper one.
    QWidget* previous = nullptr;
    // With three names the order is (1,0), (2,0), (2,1), then (0,1), (0,2), (1,2). Tab can
    // therefore follow a printed lower triangle without stopping above the diagonal.
    for (const bool lower : {true, false})
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j)
                if (lower ? j < i : j > i) {
                    if (previous != nullptr) setTabOrder(previous, cells_[i][j]);
                    previous = cells_[i][j];
                }
    if (previous != nullptr) {
        setTabOrder(previous, continueButton_);
        setTabOrder(continueButton_, clearDataButton_);
        setTabOrder(clearDataButton_, returnButton_);
    }
    // A single variable has no cell off the diagonal and no row 1, so the index is valid only from
    // two names on.
    if (m > 1) cells_[1][0]->setFocus();
}

void CorrelationDialog::ConnectHandlers() {
    const int m = static_cast<int>(names_.size());
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if (i != j)
                connect(cells_[i][j], &QLineEdit::textEdited, this,
                        [this, i, j](const QString& text) { OnCellEdited(i, j, text); });
    connect(continueButton_, &QPushButton::clicked, this, &CorrelationDialog::OnContinueClicked);
    connect(clearDataButton_, &QPushButton::clicked, this, &CorrelationDialog::OnClearDataClicked);
    connect(returnButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs on textEdited, which typing emits and setText does not, so filling the mirrored cell does
// not call back here. Typing 0.5 at row 2, column 0 puts 0.5 at row 0, column 2.
void CorrelationDialog::OnCellEdited(int row, int column, const QString& text) { cells_[column][row]->setText(text); }

void CorrelationDialog::OnContinueClicked() {
    std::optional<Refusal> refusal;
    // Relies on ReadCorrelationCells to fill refusal with the row and column of a cell whenever it
    // returns no values.
    const auto values = ReadCorrelationCells(
        names_, [this](int i, int j) { return cells_[i][j]->text().toStdString(); }, values_, messenger_, refusal);
    if (!values) {
        QLineEdit* cell = cells_[refusal->field.row][refusal->field.column];
        cell->setFocus(Qt::OtherFocusReason);
        cell->selectAll();
        return;
    }
    // Stored before accept(), because accept() emits finished() and the receiver reads Values()
    // there.
    values_ = *values;
    accept();
}

void CorrelationDialog::OnClearDataClicked() {
    const int m = static_cast<int>(names_.size());
    // Both halves are cleared in the loop, since clear() does not emit textEdited and so is not
    // mirrored. values_ stays untouched: Clear Data followed by Return to Worksheet keeps the old
    // correlations.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if (i != j) cells_[i][j]->clear();
    if (m > 1) cells_[1][0]->setFocus(Qt::OtherFocusReason);
}

}  // namespace brindle
