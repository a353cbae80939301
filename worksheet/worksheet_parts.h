// The parts every worksheet has at the same places: the about box, the notes row and the choice of
// confidence limits. The worksheets of one predictor and of several build them here.
#pragma once

#include <QFrame>
#include <QRect>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace brindle {

class NotesEdit;

// A framed panel of the window.
QFrame* Frame(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow bevel);

// The read-only about box at the top of the window, as tall as whole lines of its font allow.
QPlainTextEdit* CreateAboutText(QWidget* window);

// The notes row: its frame with the caption "User's Notes:", and the notes field beside the whole caption,
// over the lower part of the frame (and, when it grows, over what lies below).
struct NotesRow {
    QFrame* frame = nullptr;
    QLabel* label = nullptr;
    NotesEdit* edit = nullptr;
};
NotesRow CreateNotesRow(QWidget* window);

// The group "Required 95% limits..." with its three choices, two-sided checked.
struct LimitsChoice {
    QGroupBox* group = nullptr;
    QButtonGroup* buttons = nullptr;
};
LimitsChoice CreateLimitsChoice(QWidget* parent);

// "Source of the statistics:" and its field, where the user cites where the control sample's statistics
// were published; the text wraps, and Tab leaves it.
struct SourceField {
    QLabel* label = nullptr;
    QPlainTextEdit* edit = nullptr;
};
SourceField CreateSourceField(QWidget* parent, const QRect& labelPlace, const QRect& editPlace);

}  // namespace brindle
