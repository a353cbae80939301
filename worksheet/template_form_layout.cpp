// The worksheet's controls at their design-time places and sizes.
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/fonts.h"
#include "worksheet/notes_memo.h"
#include "worksheet/template_form.h"

namespace brindle {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 573;
constexpr int kSystemFontPixels = 13;
constexpr int kCourierPixels = 12;
// The 0 is never used: CreateInputRows takes the fifth width from the profile.
constexpr std::array<int, kInputCount> kLabelWidths = {457, 497, 441, 409, 0 /* by variant */, 495, 495, 495};

QFrame* Panel(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow bevel) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | bevel);
    panel->setGeometry(geometry);
    return panel;
}

}  // namespace

void TfrmTemplate::CreateControls() {
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansSerifFont(kSystemFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    DescripFld = new QPlainTextEdit(this);
    DescripFld->setObjectName(QStringLiteral("DescripFld"));
    DescripFld->setGeometry(12, 7, 768, 94);
    DescripFld->setReadOnly(true);
    DescripFld->setFocusPolicy(Qt::NoFocus);
    DescripFld->setBackgroundRole(QPalette::Button);
    // The viewport paints its own background, so it needs the role as well for the box to blend
    // with the window.
    DescripFld->viewport()->setBackgroundRole(QPalette::Button);

    Panel3 = Panel(this, "Panel3", {12, 106, 768, 33}, QFrame::Raised);
    lblComments = new QLabel(QStringLiteral("User's Notes:"), Panel3);
    lblComments->setObjectName(QStringLiteral("lblComments"));
    lblComments->setFont(SansSerifFont(kSystemFontPixels, true));
    lblComments->move(6, 8);
    lblComments->adjustSize();

    Panel1 = Panel(this, "Panel1", {12, 143, 768, 346}, QFrame::Raised);
    CreateInputRows();
    CreateRadioGroup();

    // Over the lower part of Panel3 and, when it grows, over the top of Panel1.
    memoComments = new NotesMemo(this);
    memoComments->setObjectName(QStringLiteral("memoComments"));
    memoComments->setGeometry(112, 110, 666, 25);
    memoComments->setFont(CourierNewPixels(kCourierPixels));
    memoComments->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoComments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoComments->setTabChangesFocus(true);
    // Closed, the field spans y 110 to 135, within Panel3 at 106 to 139; opened to a height of 70
    // it reaches 180, past Panel1's top at 143. As a child of Panel3 it would be clipped there, so
    // it belongs to the window and is kept in front.
    memoComments->raise();

    pan1 = Panel(this, "pan1", {12, 500, 768, 49}, QFrame::Sunken);
    CreateButtons();
}

void TfrmTemplate::CreateInputRows() {
    for (int k = 1; k <= kInputCount; ++k) {
        const int width = k == 5 ? profile_.label5Width : kLabelWidths[k - 1];
        auto* label = new QLabel(QStringLiteral("Label%1 : ").arg(k), Panel1);
        label->setObjectName(QStringLiteral("Label%1").arg(k));
        // Rows are 40 apart: the first label starts at 36 and the eighth at 36 + 40 * 7 = 316.
        // With its height of 16 a label has the same middle, 44 in the first row, as its edit,
        // which is 24 high and starts at 32.
        label->setGeometry(240, 36 + 40 * (k - 1), width, 16);
        Labels[k - 1] = label;

        // Made after its label and so drawn over it: a label of width 497 ends at 240 + 497 = 737,
        // past the edit's left side at 704.
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(k == 8 ? QStringLiteral("txtinput8") : QStringLiteral("txtInput%1").arg(k));
        edit->setGeometry(704, 32 + 40 * (k - 1), 56, 24);
        edit->setFont(SansSerifFont(kSystemFontPixels, true));
        txtInputs[k - 1] = edit;
    }
}

void TfrmTemplate::CreateRadioGroup() {
    RadioGroup1 = new QGroupBox(QStringLiteral("Required 95% limits..."), Panel1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 32, 169, 137);
    limitChoice_ = new QButtonGroup(RadioGroup1);
    auto* items = new QVBoxLayout(RadioGroup1);
    const char* const captions[] = {"two-sided", "one-sided lower", "one-sided upper "};
    for (int index = 0; index < 3; ++index) {
        auto* item = new QRadioButton(QString::fromLatin1(captions[index]), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(index));
        // The index becomes the button's id, which cmdComputeClick casts to LimitChoice, so the
        // captions must keep that enum's order.
        limitChoice_->addButton(item, index);
        items->addWidget(item);
    }
    // One is checked from the start and the group is exclusive, so checkedId does not give the -1
    // that means no choice.
    limitChoice_->button(0)->setChecked(true);
}

void TfrmTemplate::CreateButtons() {
    // The parent passed is the window, not pan1, so these are window coordinates; made after pan1,
    // the buttons lie over it.
    cmdCompute = SystemButton(this, "cmdCompute", "Compute", {28, 506, 165, 37});
    btnclearData = SystemButton(this, "btnclearData", "Clear Data ", {220, 506, 161, 37});
    ExitBtn = SystemButton(this, "ExitBtn", "Exit", {603, 506, 161, 37});
}

void TfrmTemplate::SetTabOrder() {
    QWidget* previous = txtInputs[0];
    const auto chain = [&previous](QWidget* next) {
        // setTabOrder places one widget right after another, so the chain must be built from first
        // to last, each call starting where the previous one ended.
        setTabOrder(previous, next);
        previous = next;
    };
    for (int k = 2; k <= kInputCount; ++k) chain(txtInputs[k - 1]);
    for (QAbstractButton* item : limitChoice_->buttons()) chain(item);
    chain(memoComments);
    chain(cmdCompute);
    chain(btnclearData);
    chain(ExitBtn);
}

}  // namespace brindle
