// What the windows need from the desktop besides their own controls: message boxes and the beep (the
// core's Messenger), the save- and open-file dialogs, the default printer and ending the event loop. The programs
// use QtDesktop; the GUI tests use a recording fake, so that no test ever waits on a modal dialog.
#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <stdexcept>

#include "method/messages.h"

class QWidget;

namespace brindle {

// A failure of the desktop itself (no default printer, a print job that cannot start).
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a text came out on paper: printed lines (wrapped parts counted) and pages.
struct PrintLayout {
    int lines = 0;
    int pages = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    virtual Messenger& Messages() = 0;

    // The save dialog offering `offeredName`, with `filter` (such as "*.txt"; several filters are
    // separated by ";;") and a question before an existing file is overwritten; the chosen path, or
    // nothing when the user cancelled.
    virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& offeredName,
                                                  const QString& filter) = 0;

    // The open dialog for an existing file, with `filter` as for ChooseSaveFile; the chosen path, or
    // nothing when the user cancelled.
    virtual std::optional<QString> ChooseOpenFile(QWidget* parent, const QString& filter) = 0;

    // Prints the text on the default printer through the text channel, in `font`. Throws
    // PlatformError when there is no default printer or the job cannot start.
    virtual PrintLayout PrintText(const QString& text, const QFont& font) = 0;

    // Ends the event loop; the program then closes its windows and returns.
    virtual void Quit() = 0;

    // Shows that the program is working (a busy cursor) until the matching EndBusy; the pairs nest.
    // Message boxes shown in between keep the ordinary pointer.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
};

// Busy for the lifetime of the scope, also when it is left by an exception.
class BusyScope {
public:
    explicit BusyScope(Desktop& desktop) : desktop_(desktop) { desktop_.BeginBusy(); }
    ~BusyScope() { desktop_.EndBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Desktop& desktop_;
};

}  // namespace brindle
