#include "worksheet/numeric_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTimer>
#include <optional>

#include "casework/input_checks.h"

namespace brindle {

namespace {

// The character a key types, as the key-press handlers know it: Backspace, Tab, Enter and Escape and
// Ctrl with a letter type control characters; keys that type nothing (arrows, Delete, Shift) have none.
std::optional<char> TypedCharacter(const QKeyEvent& event) {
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
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) return static_cast<char>(event.key() - Qt::Key_A + 1);
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint()) return std::nullopt;
    const char latin1 = text.front().toLatin1();
    return latin1 != '\0' ? latin1 : '?';  // beyond Latin-1: refused like any other letter
}

// The shortcuts every text field has: they type nothing, and what they paste is held to the same rules.
bool IsEditingShortcut(const QKeyEvent& event) {
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (event.matches(key)) return true;
    return false;
}

}  // namespace

bool SwallowsNumericKey(const QKeyEvent& event, Messenger& messenger, bool enterTypesNothing) {
    if (IsEditingShortcut(event)) return false;
    const std::optional<char> typed = TypedCharacter(event);
    if (!typed) return false;
    const char key = FilterNumericKey(*typed, messenger);
    return key == '\0' || (key == '\r' && enterTypesNothing);
}

void KeepInputLength(QLineEdit& edit, Messenger& messenger) {
    if (edit.text().size() <= kMaxInputLength) return;
    edit.setText(QString::fromStdString(LimitInputLength(edit.text().toStdString(), messenger)));
    edit.selectAll();
}

void KeepInputLengthAfterEdits(QLineEdit& edit, Messenger& messenger) {
    // After the edit's own handling, so that a paste from the context menu ends as a typed text does.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit, &messenger] {
        QTimer::singleShot(0, &edit, [&edit, &messenger] { KeepInputLength(edit, messenger); });
    });
}

void NumericKeyFilter::Watch(QLineEdit& edit) {
    edit.installEventFilter(this);
    KeepInputLengthAfterEdits(edit, messenger_);
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) return false;
    if (event->type() == QEvent::KeyPress)
        return SwallowsNumericKey(*static_cast<const QKeyEvent*>(event), messenger_, false);
    if (event->type() == QEvent::KeyRelease && !static_cast<const QKeyEvent*>(event)->isAutoRepeat())
        KeepInputLength(*edit, messenger_);
    return false;
}

}  // namespace brindle
