/*
 * Runs the worksheet window from start to exit: refills the fields from the statistics file of the
 * last Compute, reads and checks them on Compute and Save summary, and passes accepted inputs to
 * the calculation, the results window or a file. The entries are held by the widgets themselves,
 * except the correlations, which live in correlations_ and change through the dialog, a loaded
 * file or Clear Data. Read moves the focus to a refused field, so its callers simply return. The
 * constructor must create the controls before it connects or fills them.
 */
#include "predictors/multiple_worksheet_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <stdexcept>

#include "casework/input_checks.h"
#include "casework/multiple_report.h"
#include "casework/report.h"
#include "casework/saved_statistics.h"
#include "casework/variant_profile.h"
#include "formats/file_writer.h"
#include "platform/qt_text.h"
#include "predictors/correlation_dialog.h"
#include "results/results_window.h"
#include "worksheet/notes_edit.h"
#include "worksheet/numeric_keys.h"

namespace brindle {

namespace {

// Converts a chosen path to the bytes the platform uses for file names; LoadPreviousData goes the
// other way with decodeName.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The grid's editors: a name cell takes any text; a number cell follows the worksheet's typing rules.
class GridDelegate : public QStyledItemDelegate {
public:
    // The filter is a child of the delegate and is deleted with it, while the editors it watches
    // come and go.
    GridDelegate(Messenger& messenger, QObject* parent)
        : QStyledItemDelegate(parent), numericKeys_(new NumericKeyFilter(messenger, this)) {}

    // The view asks for a new editor each time a cell is opened, so the typing rules and the
    // alignment have to be applied here every time. An editor that is not a QLineEdit is returned
    // unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setObjectName(QStringLiteral("gridEditor"));
            if (index.column() != kNameColumn) {
                numericKeys_->Watch(*edit);
                edit->setAlignment(Qt::AlignRight);
            }
        }
        return editor;
    }

private:
    NumericKeyFilter* numericKeys_;
};

}  // namespace

MultipleWorksheetWindow::MultipleWorksheetWindow(std::string dataFilePath, Desktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dataFilePath_(std::move(dataFilePath)),
      desktop_(desktop) {
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    setWindowTitle(FromStd(MultipleProgramTitle()));
    aboutText_->setPlainText(FromStd(MultipleAboutText()));
    LoadPreviousData();
    // Puts the window's centre on that of the free screen area. On an area of 1920 by 1040 from
    // (0,0) the centres are (959,519) and (395,279), so the window moves to (564,240).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MultipleWorksheetWindow::~MultipleWorksheetWindow() = default;

void MultipleWorksheetWindow::ConnectHandlers() {
    // A view does not take ownership of its delegate, so the grid is made its parent to have it
    // deleted.
    grid_->setItemDelegate(new GridDelegate(desktop_.Messages(), grid_));
    (new NumericKeyFilter(desktop_.Messages(), this))->Watch(*sampleSizeEdit_);
    connect(computeButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnComputeClicked);
    connect(clearDataButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnClearDataClicked);
    connect(exitButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnExitClicked);
    connect(correlationsButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnCorrelationsClicked);
    connect(helpButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnHelpClicked);
    connect(closeHelpButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnCloseHelpClicked);
    connect(openSummaryButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnOpenSummaryClicked);
    connect(saveSummaryButton_, &QPushButton::clicked, this, &MultipleWorksheetWindow::OnSaveSummaryClicked);
}

void MultipleWorksheetWindow::LoadPreviousData() {
    // No file means there is nothing to restore, for instance after Clear Data, and is not
    // reported as an error.
    if (!QFile::exists(QFile::decodeName(dataFilePath_.c_str()))) return;
    const WorksheetSummaryReading worksheet = WorksheetFromSummary(ReadSummaryFile(dataFilePath_));
    if (worksheet.refusal) {
        desktop_.Messages().Error("The statistics saved at the last Compute could not be read back.\r" +
                                  worksheet.refusal->text);
        return;
    }
    FillFromSummary(worksheet.summary);
}

// Reports a failed write instead of passing the exception on, so OnComputeClicked still goes on to
// show the results.
void MultipleWorksheetWindow::SaveCurrentData(const MultipleInputs& inputs) {
    try {
        WriteSummaryFile(dataFilePath_, SummaryWithSource(inputs, inputs.n));
    } catch (const FileError& error) {
        desktop_.Messages().Error(error.what());
    } catch (const std::invalid_argument& error) {
        desktop_.Messages().Error(error.what());
    }
}

SummaryStatistics MultipleWorksheetWindow::SummaryWithSource(const MultipleInputs& inputs,
                                                             std::optional<double> n) const {
    SummaryStatistics summary = SummaryOf(inputs, n);
    // An empty source leaves the summary's source as SummaryOf set it.
    if (const std::string source = OneLineSource(sourceEdit_->toPlainText().toStdString()); !source.empty())
        summary.source = source;
    return summary;
}

void MultipleWorksheetWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored; the focus then stays where the user left it.
    if (!event->spontaneous()) OnShown();
}

void MultipleWorksheetWindow::OnShown() {
    // An empty grid starts at the first name. With variables already filled in, the individual's
    // score is the likely next entry, so the focus goes there.
    if (FilledRows(Cells()).empty()) {
        FocusCell(0, kNameColumn);
        return;
    }
    raise();
    activateWindow();
    FocusCell(0, kScoreColumn);
}

// Closing by the title bar quits at once, without the question that the Exit button asks.
void MultipleWorksheetWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    desktop_.Quit();
}

void MultipleWorksheetWindow::OnComputeClicked() {
    const WorksheetReading reading = Read(WorksheetUse::Compute);
    if (reading.refusal) return;
    MultipleComputeResult result;
    {
        // The inner block destroys busy as soon as the calculation returns, before results are
        // shown or the focus moves.
        const BusyScope busy(desktop_);
        result = ComputeWorksheet(reading, desktop_.Messages());
    }
    if (result.outcome == ComputeOutcome::Success) {
        // Saved before the results are shown, and also when there is no results window to show
        // them.
        SaveCurrentData(reading.inputs);
        ShowResults(reading, result.analysis);
    } else if (result.outcome == ComputeOutcome::InputRefused) {
        FocusOn(result.refusal->field);
    }
}

void MultipleWorksheetWindow::ShowResults(const WorksheetReading& reading, const MultipleAnalysis& analysis) {
    // Without a results window the worksheet stays visible; otherwise the viewer is shown before
    // this window hides, so one of them is on screen throughout.
    if (results_ == nullptr) return;
    results_->show();
    hide();
    results_->setWindowTitle(QStringLiteral("Results viewer: ") + FromStd(MultipleProgramTitle()));

    std::vector<std::string> notes;
    for (const QString& line : notesEdit_->ShownLines()) notes.push_back(line.toStdString());
    MultipleReportContext context = WorksheetReportContext(Worksheet(), reading, notes);
    context.commentsCaption = notesLabel_->text().toStdString();
    context.source = OneLineSource(sourceEdit_->toPlainText().toStdString());
    // HasLines() is evaluated before AppendLines runs, so it tells whether the viewer held lines
    // before this report.
    results_->AppendLines(MultipleReportBlock(context, reading.inputs, analysis, results_->HasLines()));
    // The chart takes only the first note line; the check keeps front() from being called on an
    // empty list.
    results_->SetLastChart(
        BuildCaseChart(MultipleChartCase{reading.inputs, analysis, notes.empty() ? std::string() : notes.front(),
                                         context.source}));
}

void MultipleWorksheetWindow::OnClearDataClicked() {
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) SetCellText(row, column, QString());
    sampleSizeEdit_->clear();
    notesEdit_->clear();
    sourceEdit_->clear();
    correlations_.Clear();
    // Removing the saved statistics keeps LoadPreviousData from bringing the cleared values back
    // at the next start.
    DeleteSavedStatistics(dataFilePath_);
    FocusCell(0, kNameColumn);
}

void MultipleWorksheetWindow::OnExitClicked() {
    if (desktop_.Messages().Confirmation("Exit from program?")) desktop_.Quit();
}

void MultipleWorksheetWindow::OnCorrelationsClicked() {
    // Commits a cell still being edited, so that a name just typed is among those the dialog gets.
    grid_->setCurrentItem(nullptr);
    std::optional<Refusal> refusal;
    const auto names = ReadGridNames(Cells(), desktop_.Messages(), refusal);
    if (!names) {
        FocusOn(refusal->field);
        return;
    }
    // Window-modal without a nested event loop: the answer comes back through finished().
    correlationDialog_ = new CorrelationDialog(*names, correlations_, desktop_.Messages(), this);
    // The dialog deletes itself after closing. Qt defers that deletion to the event loop, so the
    // handler of finished() can still read Values().
    correlationDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(correlationDialog_, &QDialog::finished, this, &MultipleWorksheetWindow::OnCorrelationsFinished);
    correlationDialog_->open();
}

void MultipleWorksheetWindow::OnCorrelationsFinished(int result) {
    if (correlationDialog_ == nullptr) return;
    // A rejected dialog leaves correlations_ as it was, whatever was typed or cleared in it.
    if (result == QDialog::Accepted) correlations_ = correlationDialog_->Values();
    correlationDialog_ = nullptr;  // deleted on close
    activateWindow();
    computeButton_->setFocus(Qt::OtherFocusReason);
}

void MultipleWorksheetWindow::OnHelpClicked() {
    helpPanel_->show();
    // Brings the panel above the inputs frame, its sibling in the same place.
    helpPanel_->raise();
    closeHelpButton_->setFocus(Qt::OtherFocusReason);
}

void MultipleWorksheetWindow::OnCloseHelpClicked() {
    helpPanel_->hide();
    helpButton_->setFocus(Qt::OtherFocusReason);
}

void MultipleWorksheetWindow::OnOpenSummaryClicked() {
    const std::optional<QString> chosen =
        desktop_.ChooseOpenFile(this, QStringLiteral("Summary files (*.csv);;All files (*)"));
    if (!chosen) return;
    const WorksheetSummaryReading worksheet = WorksheetFromSummary(ReadSummaryFile(FileName(*chosen)));
    // The return comes before anything is filled, so a refused file leaves the worksheet's entries
    // alone and the help panel open.
    if (worksheet.refusal) {
        desktop_.Messages().Warning("SUMMARY FILE ERROR\r(  " + chosen->toStdString() + "  )\r\r" +
                                    worksheet.refusal->text);
        return;
    }
    FillFromSummary(worksheet.summary);
    helpPanel_->hide();
    FocusCell(0, kScoreColumn);
}

void MultipleWorksheetWindow::OnSaveSummaryClicked() {
    // The fields are checked before a file name is asked for, so a refusal does not cost the user
    // a choice of file.
    const WorksheetReading reading = Read(WorksheetUse::Summary);
    if (reading.refusal) return;
    const std::optional<QString> chosen =
        desktop_.ChooseSaveFile(this, summaryName_, QStringLiteral("Summary files (*.csv)"));
    if (!chosen) return;
    // Remembered for the next file dialog in this window, even if the write below fails.
    summaryName_ = *chosen;
    try {
        WriteSummaryFile(FileName(*chosen), SummaryWithSource(reading.inputs, reading.n));
    } catch (const FileError& error) {
        desktop_.Messages().Error(error.what());
    } catch (const std::invalid_argument& error) {
        desktop_.Messages().Error(error.what());
    }
}

}  // namespace brindle
