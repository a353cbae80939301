/*
 * Runs the worksheet window through one round of work: restore, type, compute, report.
 * LoadPreviousData fills the inputs and the source field from the saved data, and the shared
 * numeric-key rules judge what is then typed. Compute hands a copy of the inputs to RunCompute,
 * with this window as the saver, so that a save can draw on the source field as well. A success
 * opens the results window with a report block and a chart and hides the worksheet; a refusal that
 * concerns an input returns the focus there. Inputs are numbered from 1, while the arrays behind
 * them start at 0.
 */
#include "worksheet/worksheet_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "casework/input_checks.h"
#include "casework/report.h"
#include "casework/saved_statistics.h"
#include "platform/qt_text.h"
#include "results/results_window.h"
#include "worksheet/notes_edit.h"
#include "worksheet/numeric_keys.h"

namespace brindle {

namespace {

constexpr qsizetype kAboutTextWithoutScrollBar = 550;

}  // namespace

WorksheetWindow::WorksheetWindow(WorksheetSettings settings, Desktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settings_(std::move(settings)),
      profile_(ProfileFor(settings_.variant)),
      desktop_(desktop) {
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    InitializeContents();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

WorksheetWindow::~WorksheetWindow() = default;

void WorksheetWindow::ConnectHandlers() {
    for (QLineEdit* edit : inputEdits_) {
        edit->installEventFilter(this);
        KeepInputLengthAfterEdits(*edit, desktop_.Messages());
    }
    // Connected before InitializeContents sets the text, whose textChanged signal then decides the
    // scroll bar.
    connect(aboutText_, &QPlainTextEdit::textChanged, this, &WorksheetWindow::OnAboutTextChanged);
    connect(computeButton_, &QPushButton::clicked, this, &WorksheetWindow::OnComputeClicked);
    connect(clearDataButton_, &QPushButton::clicked, this, &WorksheetWindow::OnClearDataClicked);
    connect(exitButton_, &QPushButton::clicked, this, &WorksheetWindow::OnExitClicked);
}

void WorksheetWindow::InitializeContents() {
    notesEdit_->clear();
    for (QLineEdit* edit : inputEdits_) edit->clear();
    setWindowTitle(FromStd(profile_.programTitle));
    aboutText_->setPlainText(FromStd(profile_.aboutText));
    for (int k = 1; k <= kInputCount; ++k) inputLabels_[k - 1]->setText(FromStd(InputCaption(settings_.variant, k)));
    LoadPreviousData();
}

void WorksheetWindow::LoadPreviousData() {
    sourceEdit_->setPlainText(FromStd(ReadSavedSource(settings_.dataFilePath)));
    const RestoredStatistics restored = ReadSavedStatistics(settings_.dataFilePath, kSavedInputCount);
    for (std::size_t i = 0; i < restored.texts.size() && i < inputEdits_.size(); ++i)
        inputEdits_[i]->setText(FromStd(restored.texts[i]));
    if (!restored.error.empty()) desktop_.Messages().Error(restored.error);
    for (int k = 1; k <= kInputCount; ++k) {
        inputLabels_[k - 1]->setVisible(true);
        inputEdits_[k - 1]->setVisible(true);
    }
}

void WorksheetWindow::SaveCurrentData(const std::array<std::string, kInputCount>& texts) {
    WriteSavedStatistics(settings_.dataFilePath, texts);
    // The source is read from its field here, since the texts passed in hold only the inputs. A
    // save thus stores what the field says at that moment.
    WriteSavedSource(settings_.dataFilePath, SourceText());
}

std::string WorksheetWindow::SourceText() const { return OneLineSource(sourceEdit_->toPlainText().toStdString()); }

void WorksheetWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show event comes from the window system, as when a minimized window is
    // restored; the focus then stays where the user left it. A show() by the program runs OnShown
    // each time.
    if (!event->spontaneous()) OnShown();
}

void WorksheetWindow::OnShown() {
    if (inputEdits_[0]->text().isEmpty()) {
        FocusInput(1);
        return;
    }
    raise();
    activateWindow();
    FocusInput(kSavedInputCount + 1);
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // The title bar's close button skips the question that OnExitClicked asks.
    desktop_.Quit();
}

bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
    const int k = InputIndexOf(watched);
    if (k == 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: return OnInputKeyPressed(k, *static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) OnInputKeyReleased(k);
            return false;
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason)
                inputEdits_[k - 1]->selectAll();
            return false;
        }
        default: return false;
    }
}

bool WorksheetWindow::OnInputKeyPressed(int, const QKeyEvent& event) {
    return SwallowsNumericKey(event, desktop_.Messages(), true);  // Enter does nothing in an edit
}

// On release, because by then the edit has taken the key and its text can be measured.
void WorksheetWindow::OnInputKeyReleased(int k) { KeepInputLength(*inputEdits_[k - 1], desktop_.Messages()); }

void WorksheetWindow::OnAboutTextChanged() {
    // 550 characters still go without a scroll bar, 551 get one. The number of lines plays no
    // part.
    aboutText_->setVerticalScrollBarPolicy(
        aboutText_->toPlainText().size() > kAboutTextWithoutScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void WorksheetWindow::OnComputeClicked() {
    ComputeInputs inputs;
    inputs.variant = settings_.variant;
    inputs.texts = InputTexts();
    inputs.captions = LabelCaptions();
    inputs.limits = static_cast<LimitChoice>(limitChoice_->checkedId());
    // Outside the block, so that BusyScope has ended before a window opens or the focus moves.
    ComputeResult result;
    {
        // An individual far from the regression line can keep the confidence-limit search busy for
        // several seconds.
        const BusyScope busy(desktop_);
        result = RunCompute(inputs, desktop_.Messages(), this);
    }
    // The refusal is tested before it is read, as a result without success may carry none. One
    // that concerns something other than an input leaves the focus where it is.
    if (result.outcome == ComputeOutcome::Success)
        ShowResults(inputs, result.numbers, result.analysis);
    else if (result.refusal && result.refusal->field.kind == Field::Kind::Input)
        FocusInput(result.refusal->field.input);
}

void WorksheetWindow::ShowResults(const ComputeInputs& inputs, const BivariateCase& numbers,
                                  const CaseAnalysis& analysis) {
    // Until a results window is set there is nowhere to report, and the worksheet stays open.
    if (results_ == nullptr) return;
    // Shown before the worksheet is hidden, so that one window stays on screen throughout.
    results_->show();
    hide();
    results_->setWindowTitle(QStringLiteral("Results viewer: ") + FromStd(profile_.programTitle));

    ReportContext context;
    context.variant = inputs.variant;
    context.programTitle = profile_.programTitle;
    context.captions = inputs.captions;
    context.texts = inputs.texts;
    context.commentsCaption = notesLabel_->text().toStdString();
    // A long note that wraps gives several entries here, one for each shown line; the chart below
    // gets only the first.
    for (const QString& line : notesEdit_->ShownLines()) context.notes.push_back(line.toStdString());
    context.limits = inputs.limits;
    context.source = SourceText();
    // HasLines is asked before the new lines go in, so it tells whether earlier ones are already
    // there.
    results_->AppendLines(ReportBlock(context, analysis, results_->HasLines()));
    // Calling front() on an empty list is undefined, hence the empty string when there are no
    // notes.
    results_->SetLastChart(BuildCaseChart(
        ChartCase{numbers, inputs.limits, analysis, context.notes.empty() ? std::string() : context.notes.front(),
                  context.source}));
}

void WorksheetWindow::OnClearDataClicked() {
    for (QLineEdit* edit : inputEdits_) edit->clear();
    notesEdit_->clear();
    sourceEdit_->clear();
    // Without this the next start would restore what was just cleared. The limit choice keeps its
    // setting.
    DeleteSavedStatistics(settings_.dataFilePath);
    FocusInput(1);
}

void WorksheetWindow::OnExitClicked() {
    if (desktop_.Messages().Confirmation("Exit from program?")) desktop_.Quit();
}

void WorksheetWindow::FocusInput(int k) {
    QLineEdit* edit = inputEdits_[k - 1];
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

std::array<std::string, kInputCount> WorksheetWindow::InputTexts() const {
    std::array<std::string, kInputCount> texts;
    for (int i = 0; i < kInputCount; ++i) texts[i] = inputEdits_[i]->text().toStdString();
    return texts;
}

std::array<std::string, kInputCount> WorksheetWindow::LabelCaptions() const {
    std::array<std::string, kInputCount> captions;
    for (int i = 0; i < kInputCount; ++i) captions[i] = inputLabels_[i]->text().toStdString();
    return captions;
}

// Compares addresses only, so any watched object may be passed. 0 means that it is not an input,
// which is unambiguous because the numbering starts at 1.
int WorksheetWindow::InputIndexOf(const QObject* object) const {
    for (int i = 0; i < kInputCount; ++i)
        if (inputEdits_[i] == object) return i + 1;
    return 0;
}

}  // namespace brindle
