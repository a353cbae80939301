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
#include "worksheet/worksheet_window.h"

namespace brindle {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 573;
constexpr int kSystemFontPixels = 13;
constexpr int kCourierPixels = 12;
constexpr std::array<int, kInputCount> kLabelWidths = {457, 497, 441, 409, 0 /* by variant */, 495, 495, 495};

// The tallest height up to `most` at which a plain-text box shows only whole lines of its font, so that no
// line is cut at the bottom at any font size or scale.
int WholeLinesHeight(const QPlainTextEdit* box, int most) {
    const int chrome = 2 * box->frameWidth() + 2 * qCeil(box->document()->documentMargin());
    const int line = box->fontMetrics().lineSpacing();
    return chrome + std::max(1, (most - chrome) / line) * line;
}

QFrame* Frame(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow bevel) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameStyle(QFrame::Panel | bevel);
    frame->setGeometry(geometry);
    return frame;
}

}  // namespace

void WorksheetWindow::CreateControls() {
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansSerifFont(kSystemFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    aboutText_ = new QPlainTextEdit(this);
    aboutText_->setObjectName(QStringLiteral("aboutText"));
    aboutText_->setReadOnly(true);
    aboutText_->setGeometry(12, 7, 768, WholeLinesHeight(aboutText_, 94));
    aboutText_->setFocusPolicy(Qt::NoFocus);
    aboutText_->setBackgroundRole(QPalette::Button);
    aboutText_->viewport()->setBackgroundRole(QPalette::Button);

    notesFrame_ = Frame(this, "notesFrame", {12, 106, 768, 33}, QFrame::Raised);
    notesLabel_ = new QLabel(QStringLiteral("User's Notes:"), notesFrame_);
    notesLabel_->setObjectName(QStringLiteral("notesLabel"));
    notesLabel_->setFont(SansSerifFont(kSystemFontPixels, true));
    notesLabel_->move(6, 8);
    notesLabel_->adjustSize();

    inputsFrame_ = Frame(this, "inputsFrame", {12, 143, 768, 346}, QFrame::Raised);
    CreateInputRows();
    CreateLimitsGroup();

    // Beside its caption, over the lower part of notesFrame_ and, when it grows, over the top of inputsFrame_.
    notesEdit_ = new NotesEdit(this);
    notesEdit_->setObjectName(QStringLiteral("notesEdit"));
    const int notesLeft = std::max(112, notesFrame_->x() + notesLabel_->geometry().right() + 7);
    notesEdit_->setGeometry(notesLeft, 110, notesFrame_->geometry().right() - 1 - notesLeft, 25);
    notesEdit_->setFont(CourierNewPixels(kCourierPixels));
    notesEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    notesEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesEdit_->setTabChangesFocus(true);
    notesEdit_->raise();

    buttonsFrame_ = Frame(this, "buttonsFrame", {12, 500, 768, 49}, QFrame::Sunken);
    CreateButtons();
}

void WorksheetWindow::CreateInputRows() {
    for (int k = 1; k <= kInputCount; ++k) {
        const int width = k == 5 ? profile_.label5Width : kLabelWidths[k - 1];
        auto* label = new QLabel(inputsFrame_);
        label->setObjectName(QStringLiteral("inputLabel%1").arg(k));
        label->setGeometry(240, 36 + 40 * (k - 1), width, 16);
        inputLabels_[k - 1] = label;

        auto* edit = new QLineEdit(inputsFrame_);
        edit->setObjectName(QStringLiteral("inputEdit%1").arg(k));
        edit->setGeometry(704, 32 + 40 * (k - 1), 56, 24);
        edit->setFont(SansSerifFont(kSystemFontPixels, true));
        inputEdits_[k - 1] = edit;
    }
}

void WorksheetWindow::CreateLimitsGroup() {
    limitsGroup_ = new QGroupBox(QStringLiteral("Required 95% limits..."), inputsFrame_);
    limitsGroup_->setObjectName(QStringLiteral("limitsGroup"));
    limitsGroup_->setGeometry(8, 32, 169, 137);
    limitChoice_ = new QButtonGroup(limitsGroup_);
    auto* items = new QVBoxLayout(limitsGroup_);
    const char* const captions[] = {"two-sided", "one-sided lower", "one-sided upper "};
    for (int index = 0; index < 3; ++index) {
        auto* item = new QRadioButton(QString::fromLatin1(captions[index]), limitsGroup_);
        item->setObjectName(QStringLiteral("limitsButton%1").arg(index));
        limitChoice_->addButton(item, index);
        items->addWidget(item);
    }
    limitChoice_->button(0)->setChecked(true);
}

void WorksheetWindow::CreateButtons() {
    computeButton_ = SystemButton(this, "computeButton", "Compute", {28, 506, 165, 37});
    clearDataButton_ = SystemButton(this, "clearDataButton", "Clear Data ", {220, 506, 161, 37});
    exitButton_ = SystemButton(this, "exitButton", "Exit", {603, 506, 161, 37});
}

void WorksheetWindow::SetTabOrder() {
    QWidget* previous = inputEdits_[0];
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int k = 2; k <= kInputCount; ++k) chain(inputEdits_[k - 1]);
    for (QAbstractButton* item : limitChoice_->buttons()) chain(item);
    chain(notesEdit_);
    chain(computeButton_);
    chain(clearDataButton_);
    chain(exitButton_);
}

}  // namespace brindle
