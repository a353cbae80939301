// The worksheet's rules for typing a number, for any line edit that takes one: the core's key filter
// (digits, '-', '.', ',', Backspace, Tab and Enter, and the editing shortcuts select all, copy, cut, paste,
// undo and redo; anything else beeps and warns) and its 6-character limit, on typed and pasted text alike.
#pragma once

#include <QObject>

#include "method/messages.h"

class QKeyEvent;
class QLineEdit;

namespace brindle {

// Whether a key press in a number input is swallowed: a key the core's filter refuses (after its beep and
// warning), and Enter when enterTypesNothing (an edit of the worksheet, where Enter does nothing).
bool SwallowsNumericKey(const QKeyEvent& event, Messenger& messenger, bool enterTypesNothing);

// Cuts the edit's text to its first 6 characters, after the core's beep and warning, when it is longer.
void KeepInputLength(QLineEdit& edit, Messenger& messenger);

// The length limit again after every edit of the text, once the edit has handled it: a paste from the
// context menu releases no key.
void KeepInputLengthAfterEdits(QLineEdit& edit, Messenger& messenger);

// Both rules for the line edits it watches; Enter passes, so that an item view's editor can commit on it.
class NumericKeyFilter : public QObject {
    Q_OBJECT
public:
    NumericKeyFilter(Messenger& messenger, QObject* parent) : QObject(parent), messenger_(messenger) {}
    // Installs the filter on the edit and the limit after its edits.
    void Watch(QLineEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Messenger& messenger_;
};

}  // namespace brindle
