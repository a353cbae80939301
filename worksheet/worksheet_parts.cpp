/*
 * Builds the widgets that worksheets share, each function making them as children of the parent it
 * is given, which owns and deletes them. The structs returned hold bare pointers for the caller to
 * connect and fill, and delete nothing. Places are fixed except where a font decides: the about
 * box's height and the notes field's left edge are measured once, while building, so a later
 * change of font does not adjust them.
 */
#include "worksheet/worksheet_parts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "platform/fonts.h"
#include "worksheet/notes_edit.h"

namespace brindle {

namespace {

constexpr int kSystemFontPixels = 13;
constexpr int kCourierPixels = 12;
constexpr int kAboutHeight = 94;  // the design height, of which whole lines are shown

// The tallest height up to `most` at which a plain-text box shows only whole lines of its font, so that no
// line is cut at the bottom at any font size or scale.
int WholeLinesHeight(const QPlainTextEdit* box, int most) {
    // The frame and the document's margin, top and bottom, take room that no line can use. With a
    // frame of 1, a margin of 4 and lines of 15, chrome is 10, and a limit of 94 leaves (94 - 10)
    // / 15 = 5 whole lines, so the height is 85. A line too tall for the room still counts as one.
    const int chrome = 2 * box->frameWidth() + 2 * qCeil(box->document()->documentMargin());
    const int line = box->fontMetrics().lineSpacing();
    return chrome + std::max(1, (most - chrome) / line) * line;
}

}  // namespace

QFrame* Frame(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow bevel) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameStyle(QFrame::Panel | bevel);
    frame->setGeometry(geometry);
    return frame;
}

QPlainTextEdit* CreateAboutText(QWidget* window) {
    auto* about = new QPlainTextEdit(window);
    about->setObjectName(QStringLiteral("aboutText"));
    about->setReadOnly(true);
    about->setGeometry(12, 7, 768, WholeLinesHeight(about, kAboutHeight));
    about->setFocusPolicy(Qt::NoFocus);
    about->setBackgroundRole(QPalette::Button);
    about->viewport()->setBackgroundRole(QPalette::Button);
    return about;
}

NotesRow CreateNotesRow(QWidget* window) {
    NotesRow row;
    row.frame = Frame(window, "notesFrame", {12, 106, 768, 33}, QFrame::Raised);
    row.label = new QLabel(QStringLiteral("User's Notes:"), row.frame);
    row.label->setObjectName(QStringLiteral("notesLabel"));
    row.label->setFont(SansSerifFont(kSystemFontPixels, true));
    row.label->move(6, 8);
    row.label->adjustSize();

    row.edit = new NotesEdit(window);
    row.edit->setObjectName(QStringLiteral("notesEdit"));
    // The label's right edge is in the frame's coordinates, hence the frame's x. A label ending at
    // 95 gives 12 + 95 + 7 = 114; one ending at 85 gives 104, so 112 holds. The field ends just
    // inside the frame: from 112 its width is 779 - 1 - 112 = 666.
    const int left = std::max(112, row.frame->x() + row.label->geometry().right() + 7);
    row.edit->setGeometry(left, 110, row.frame->geometry().right() - 1 - left, 25);
    row.edit->setFont(CourierNewPixels(kCourierPixels));
    row.edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    row.edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    row.edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row.edit->setTabChangesFocus(true);
    row.edit->raise();
    return row;
}

SourceField CreateSourceField(QWidget* parent, const QRect& labelPlace, const QRect& editPlace) {
    SourceField field;
    field.label = new QLabel(QStringLiteral("Source of the statistics:"), parent);
    field.label->setObjectName(QStringLiteral("sourceLabel"));
    field.label->setGeometry(labelPlace);
    field.edit = new QPlainTextEdit(parent);
    field.edit->setObjectName(QStringLiteral("sourceEdit"));
    field.edit->setGeometry(editPlace);
    field.edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    field.edit->setTabChangesFocus(true);
    // Only a hint: the field's text stays empty while it shows.
    field.edit->setPlaceholderText(QStringLiteral("Authors (year), table; the sample"));
    field.edit->setAccessibleName(QStringLiteral("Source of the statistics"));
    field.label->setBuddy(field.edit);
    return field;
}

LimitsChoice CreateLimitsChoice(QWidget* parent) {
    LimitsChoice limits;
    limits.group = new QGroupBox(QStringLiteral("Required 95% limits..."), parent);
    limits.group->setObjectName(QStringLiteral("limitsGroup"));
    limits.group->setGeometry(8, 32, 169, 137);
    limits.buttons = new QButtonGroup(limits.group);
    auto* items = new QVBoxLayout(limits.group);
    const char* const captions[] = {"two-sided", "one-sided lower", "one-sided upper "};
    for (int index = 0; index < 3; ++index) {
        auto* item = new QRadioButton(QString::fromLatin1(captions[index]), limits.group);
        item->setObjectName(QStringLiteral("limitsButton%1").arg(index));
        // The ids 0 to 2 follow the order of the captions and are how the choice is read back, so
        // reordering the captions changes what a choice means.
        limits.buttons->addButton(item, index);
        items->addWidget(item);
    }
    limits.buttons->button(0)->setChecked(true);
    return limits;
}

}  // namespace brindle
