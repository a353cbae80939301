// The worksheet's controls at their design-time places and sizes.
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "platform/fonts.h"
#include "worksheet/notes_edit.h"
#include "worksheet/worksheet_parts.h"
#include "worksheet/worksheet_window.h"

namespace brindle {

namespace {

// Child controls are placed by fixed pixel coordinates with no layout manager, so a change to this
// size means moving the frames and buttons by hand.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 573;
constexpr int kSystemFontPixels = 13;
// Indexed by k - 1. The 0 for input 5 is never read, because CreateInputRows takes that width from
// one of the two constants below.
constexpr std::array<int, kInputCount> kLabelWidths = {457, 497, 441, 409, 0 /* by variant */, 495, 495, 495};
constexpr int kCorrelationLabelWidth = 425;  // input 5 of the correlation program
constexpr int kTValueLabelWidth = 449;       // and of the t-value program

}  // namespace

void WorksheetWindow::CreateControls() {
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansSerifFont(kSystemFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    aboutText_ = CreateAboutText(this);

    // The frame must exist before the next three steps, which create their controls as its
    // children; their coordinates therefore count from the frame's corner, not the window's.
    inputsFrame_ = Frame(this, "inputsFrame", {12, 143, 768, 346}, QFrame::Raised);
    CreateInputRows();
    CreateLimitsGroup();
    const SourceField source = CreateSourceField(inputsFrame_, {8, 186, 216, 16}, {8, 206, 216, 124});
    sourceLabel_ = source.label;
    sourceEdit_ = source.edit;

    const NotesRow notes = CreateNotesRow(this);
    notesFrame_ = notes.frame;
    notesLabel_ = notes.label;
    notesEdit_ = notes.edit;

    buttonsFrame_ = Frame(this, "buttonsFrame", {12, 500, 768, 49}, QFrame::Sunken);
    CreateButtons();
}

void WorksheetWindow::CreateInputRows() {
    // k runs from 1 as in the handlers, while the arrays start at 0. Rows are 40 pixels apart: for
    // k = 8 the label is at y = 316 and the edit at 312, ending at 336 inside the 346-pixel frame.
    for (int k = 1; k <= kInputCount; ++k) {
        const int width = k != 5                                     ? kLabelWidths[k - 1]
                          : profile_.variant == Variant::Correlation ? kCorrelationLabelWidth
                                                                     : kTValueLabelWidth;
        auto* label = new QLabel(inputsFrame_);
        label->setObjectName(QStringLiteral("inputLabel%1").arg(k));
        label->setGeometry(240, 36 + 40 * (k - 1), width, 16);
        inputLabels_[k - 1] = label;

        // Created after its label, so it stacks on top where a wide label reaches past x = 704, as
        // input 2's does (240 + 497 = 737).
        auto* edit = new QLineEdit(inputsFrame_);
        edit->setObjectName(QStringLiteral("inputEdit%1").arg(k));
        edit->setGeometry(704, 32 + 40 * (k - 1), 56, 24);
        edit->setFont(SansSerifFont(kSystemFontPixels, true));
        inputEdits_[k - 1] = edit;
    }
}

void WorksheetWindow::CreateLimitsGroup() {
    const LimitsChoice limits = CreateLimitsChoice(inputsFrame_);
    limitsGroup_ = limits.group;
    limitChoice_ = limits.buttons;
}

void WorksheetWindow::CreateButtons() {
    // The buttons are children of the window, not of buttonsFrame_, so these are window
    // coordinates. The frame has to be created first, or it would be stacked over them.
    computeButton_ = SystemButton(this, "computeButton", "Compute", {28, 506, 165, 37});
    clearDataButton_ = SystemButton(this, "clearDataButton", "Clear Data ", {220, 506, 161, 37});
    exitButton_ = SystemButton(this, "exitButton", "Exit", {603, 506, 161, 37});
}

void WorksheetWindow::SetTabOrder() {
    QWidget* previous = inputEdits_[0];
    // Each call links one pair and moves previous on, so the order of the calls below is the tab
    // order. It needs the controls from CreateControls to exist already.
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int k = 2; k <= kInputCount; ++k) chain(inputEdits_[k - 1]);
    for (QAbstractButton* item : limitChoice_->buttons()) chain(item);
    chain(sourceEdit_);
    chain(notesEdit_);
    chain(computeButton_);
    chain(clearDataButton_);
    chain(exitButton_);
}

}  // namespace brindle
