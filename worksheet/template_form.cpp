/*
 * Runs the worksheet window from start to report. The constructor builds the controls, links them
 * and then fills them, and the handlers work on those same widgets. An event filter takes the keys
 * and focus changes of the inputs and the notes field, while the buttons and the about box call
 * their handlers by signal. Compute copies the texts, captions and limit choice into one
 * ComputeInputs and hands it to RunCompute with this window as the saver. Success sends a report
 * to the results window and hides this one; otherwise an input named in the result gets the focus.
 */
#include "worksheet/template_form.h"

#include <optional>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "core/input_checks.h"
#include "core/report.h"
#include "core/saved_statistics.h"
#include "results/template_results.h"
#include "worksheet/notes_memo.h"

namespace brindle {

namespace {

constexpr int kNotesHeightClosed = 25;
constexpr int kNotesHeightOpen = 70;
constexpr qsizetype kAboutTextWithoutScrollBar = 550;

// The character a key types, as the key-press handlers know it: Backspace, Tab, Enter and Escape and
// Ctrl with a letter type control characters; keys that type nothing (arrows, Delete, Shift) have none.
std::optional<char> TypedCharacter(const QKeyEvent& event) {
    // Named keys are settled before the modifiers, so Backspace with Ctrl still counts as '\b',
    // and Shift+Tab, which Qt reports as Key_Backtab, counts as Tab.
    switch (event.key()) {
        case Qt::Key_Backspace: return '\b';
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return '\t';
        case Qt::Key_Return:
        case Qt::Key_Enter: return '\r';
        case Qt::Key_Escape: return '\x1b';
        case Qt::Key_Delete: return std::nullopt;
        default: break;
    }
    if (event.modifiers() & Qt::AltModifier) return std::nullopt;
    if (event.modifiers() & Qt::ControlModifier) {
        // Qt's letter codes run without gaps, so Ctrl+A gives 1, Ctrl+C 3 and Ctrl+Z 26.
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return static_cast<char>(event.key() - Qt::Key_A + 1);
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint()) return std::nullopt;
    const char latin1 = text.front().toLatin1();
    return latin1 != '\0' ? latin1 : '?';  // beyond Latin-1: refused like any other letter
}

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The members are set in the order the class declares them, so settings_ must stay ahead of
// profile_, which is looked up from its variant. CustomizeWindowHint drops the default title-bar
// buttons and leaves the ones listed: no maximize button on a window of fixed size.
TfrmTemplate::TfrmTemplate(WorksheetSettings settings, Desktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settings_(std::move(settings)),
      profile_(ProfileFor(settings_.variant)),
      desktop_(desktop) {
    CreateControls();
    SetTabOrder();
    // Before FormCreate, because filling the about box there must already reach DescripFldChange
    // for its scroll bar to be decided.
    ConnectHandlers();
    FormCreate();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmTemplate::~TfrmTemplate() = default;

void TfrmTemplate::ConnectHandlers() {
    for (QLineEdit* edit : txtInputs) edit->installEventFilter(this);
    memoComments->installEventFilter(this);
    connect(DescripFld, &QPlainTextEdit::textChanged, this, &TfrmTemplate::DescripFldChange);
    connect(cmdCompute, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    connect(btnclearData, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);
}

void TfrmTemplate::FormCreate() {
    memoComments->clear();
    for (QLineEdit* edit : txtInputs) edit->clear();
    setWindowTitle(FromStd(profile_.programTitle));
    DescripFld->setPlainText(FromStd(profile_.aboutText));
    for (int k = 1; k <= kInputCount; ++k) Labels[k - 1]->setText(FromStd(InputCaption(settings_.variant, k)));
    LoadPreviousData();
}

void TfrmTemplate::LoadPreviousData() {
    const RestoredStatistics restored = ReadSavedStatistics(settings_.dataFilePath, kSavedInputCount);
    // Stops at the shorter of the two lists: missing texts leave their inputs untouched, and
    // surplus ones are dropped.
    for (std::size_t i = 0; i < restored.texts.size() && i < txtInputs.size(); ++i)
        txtInputs[i]->setText(FromStd(restored.texts[i]));
    if (!restored.error.empty()) desktop_.Messages().Error(restored.error);
    for (int k = 1; k <= kInputCount; ++k) {
        Labels[k - 1]->setVisible(true);
        txtInputs[k - 1]->setVisible(true);
    }
}

void TfrmTemplate::SaveCurrentData(const std::array<std::string, kInputCount>& texts) {
    WriteSavedStatistics(settings_.dataFilePath, texts);
}

void TfrmTemplate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmTemplate::FormShow() {
    // An empty first input is taken to mean that no statistics were restored, so entry starts at
    // the top. Otherwise it starts at the first input past the saved ones, number kSavedInputCount
    // + 1.
    if (txtInputs[0]->text().isEmpty()) {
        FocusInput(1);
        return;
    }
    raise();
    activateWindow();
    FocusInput(kSavedInputCount + 1);
}

void TfrmTemplate::closeEvent(QCloseEvent* event) {
    event->accept();
    desktop_.Quit();
}

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event) {
    // The notes field is only observed: false lets it handle each of these events itself.
    if (watched == memoComments) {
        if (event->type() == QEvent::FocusIn) memoCommentsEnter();
        if (event->type() == QEvent::FocusOut) memoCommentsExit();
        if (event->type() == QEvent::KeyRelease) memoCommentsKeyUp(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    const int k = InputIndexOf(watched);
    if (k == 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: return txtInputKeyPress(k, *static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            // A key held down can send repeated releases too; waiting for the real one gives a
            // single check, and so a single warning, per key.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) txtInputKeyUp(k);
            return false;
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Selects all for Tab and for FocusInput, but not when a click should place the
            // cursor, nor when the window or a closed context menu gives the focus back and the
            // selection should survive.
            if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason)
                txtInputs[k - 1]->selectAll();
            return false;
        }
        default: return false;
    }
}

bool TfrmTemplate::txtInputKeyPress(int, const QKeyEvent& event) {
    const std::optional<char> typed = TypedCharacter(event);
    if (!typed) return false;
    const char key = FilterNumericKey(*typed, desktop_.Messages());
    return key == '\0' || key == '\r';  // Enter passes the filter but does nothing in an edit
}

void TfrmTemplate::txtInputKeyUp(int k) {
    QLineEdit* edit = txtInputs[k - 1];
    // Leaves a short enough text alone, since setText would move the cursor to the end. A longer
    // one is cut and selected, so that the next character typed replaces it.
    if (edit->text().size() <= kMaxInputLength) return;
    edit->setText(FromStd(LimitInputLength(edit->text().toStdString(), desktop_.Messages())));
    edit->selectAll();
}

void TfrmTemplate::memoCommentsEnter() {
    if (memoComments->ShownLines().size() > 1) memoComments->resize(memoComments->width(), kNotesHeightOpen);
}

void TfrmTemplate::memoCommentsExit() { memoComments->resize(memoComments->width(), kNotesHeightClosed); }

void TfrmTemplate::memoCommentsKeyUp(int key) {
    // Enter opens the field whatever the line count. Nothing here closes it again: once open it
    // stays so until the focus leaves, even if the lines are deleted.
    if (memoComments->ShownLines().size() > 1 || key == Qt::Key_Return || key == Qt::Key_Enter)
        memoComments->resize(memoComments->width(), kNotesHeightOpen);
}

void TfrmTemplate::DescripFldChange() {
    DescripFld->setVerticalScrollBarPolicy(DescripFld->toPlainText().size() > kAboutTextWithoutScrollBar
                                               ? Qt::ScrollBarAlwaysOn
                                               : Qt::ScrollBarAlwaysOff);
}

void TfrmTemplate::cmdComputeClick() {
    ComputeInputs inputs;
    inputs.variant = settings_.variant;
    inputs.texts = InputTexts();
    inputs.captions = LabelCaptions();
    inputs.limits = static_cast<LimitChoice>(limitChoice_->checkedId());
    // Declared outside the block so that the busy state has ended before the results appear or the
    // focus moves.
    ComputeResult result;
    {
        // An individual far from the regression line can keep the confidence-limit search busy for
        // several seconds.
        const BusyScope busy(desktop_);
        result = RunCompute(inputs, desktop_.Messages(), this);
    }
    // A focusInput outside 1 to kInputCount, such as 0, leaves the focus alone; FocusInput itself
    // makes no such check.
    if (result.outcome == ComputeOutcome::Success)
        ShowResults(inputs, result.analysis);
    else if (result.focusInput >= 1 && result.focusInput <= kInputCount)
        FocusInput(result.focusInput);
}

void TfrmTemplate::ShowResults(const ComputeInputs& inputs, const CaseAnalysis& analysis) {
    if (results_ == nullptr) return;
    results_->show();
    hide();
    results_->setWindowTitle(QStringLiteral("Results viewer: ") + FromStd(profile_.programTitle));

    ReportContext context;
    context.variant = inputs.variant;
    context.programTitle = profile_.programTitle;
    context.captions = inputs.captions;
    context.texts = inputs.texts;
    context.commentsCaption = lblComments->text().toStdString();
    for (const QString& line : memoComments->ShownLines()) context.notes.push_back(line.toStdString());
    context.limits = inputs.limits;
    results_->AppendLines(ReportBlock(context, analysis, results_->HasLines()));
}

void TfrmTemplate::btnclearDataClick() {
    for (QLineEdit* edit : txtInputs) edit->clear();
    memoComments->clear();
    // The saved file goes too, so that the next start does not bring the old statistics back. The
    // limit choice is kept.
    DeleteSavedStatistics(settings_.dataFilePath);
    FocusInput(1);
}

void TfrmTemplate::ExitBtnClick() {
    if (desktop_.Messages().Confirmation("Exit from program?")) desktop_.Quit();
}

void TfrmTemplate::FocusInput(int k) {
    QLineEdit* edit = txtInputs[k - 1];
    edit->setFocus(Qt::OtherFocusReason);
    // Needed although the event filter selects on FocusIn: an edit that already has the focus gets
    // no such event.
    edit->selectAll();
}

std::array<std::string, kInputCount> TfrmTemplate::InputTexts() const {
    std::array<std::string, kInputCount> texts;
    for (int i = 0; i < kInputCount; ++i) texts[i] = txtInputs[i]->text().toStdString();
    return texts;
}

std::array<std::string, kInputCount> TfrmTemplate::LabelCaptions() const {
    std::array<std::string, kInputCount> captions;
    for (int i = 0; i < kInputCount; ++i) captions[i] = Labels[i]->text().toStdString();
    return captions;
}

int TfrmTemplate::InputIndexOf(const QObject* object) const {
    for (int i = 0; i < kInputCount; ++i)
        if (txtInputs[i] == object) return i + 1;
    return 0;
}

}  // namespace brindle
