/*
 * Delivers each event inside a try block and turns a std::exception into an error box.
 */
#include "platform/application.h"

#include <exception>

namespace brindle {

ErrorReportingApplication::ErrorReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ErrorReportingApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // Until ReportErrorsThrough has run there is nowhere to show it.
        if (messenger_ == nullptr) throw;
        messenger_->Error(error.what());
    }
    return false;
}

}  // namespace brindle
