// The application object. An exception that escapes an event handler (an argument error of the
// distribution library, a floating-point or file error) is shown in an error box and the program
// goes on, as users of the desktop expect from its standard error display.
#pragma once

#include <QApplication>

#include "method/messages.h"

namespace brindle {

class ErrorReportingApplication : public QApplication {
public:
    ErrorReportingApplication(int& argc, char** argv);

    void ReportErrorsThrough(Messenger& messenger) { messenger_ = &messenger; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Messenger* messenger_ = nullptr;
};

}  // namespace brindle
