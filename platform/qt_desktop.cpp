/*
 * Implements the desktop services on Qt's modal dialogs, cursor stack and default printer. The
 * message kinds meet in one helper that blocks until the user answers, and the file dialogs block
 * in the same way before returning a path or nothing. Printing picks the printer and leaves layout
 * to the text channel. Busy state lives in Qt's application-wide cursor stack, so each BeginBusy
 * needs its EndBusy.
 */
#include "platform/qt_desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/text_channel.h"

namespace brindle {

namespace {

QString Shown(const std::string& text) { return QString::fromStdString(WithLineBreaks(text)); }

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString& title, const std::string& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault) {
    QMessageBox box(icon, title, Shown(text), buttons, QApplication::activeWindow());
    box.setDefaultButton(byDefault);
    // A box raised while the program is busy is waiting for the user: give it the ordinary pointer.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Pushed on top of the wait cursor rather than replacing it, so the restore after exec
    // uncovers the same nesting depth as before.
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    if (busy) QApplication::restoreOverrideCursor();
    return answer;
}

}  // namespace

void QtMessenger::Beep() { QApplication::beep(); }

void QtMessenger::Warning(const std::string& text) {
    Show(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessenger::Information(const std::string& text) {
    Show(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessenger::Confirmation(const std::string& text) {
    // Enter answers Yes, the default; Escape or closing the box counts as No, because Qt takes the
    // only No-role button as the escape button.
    return Show(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Yes) == QMessageBox::Yes;
}

void QtMessenger::Error(const std::string& text) {
    Show(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> QtDesktop::ChooseSaveFile(QWidget* parent, const QString& offeredName, const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // "*.txt;;*.csv" becomes two entries, "*.txt" and "*.csv"; a filter without the separator
    // stays one entry.
    dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    dialog.selectFile(offeredName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDesktop::ChooseOpenFile(QWidget* parent, const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

PrintLayout QtDesktop::PrintText(const QString& text, const QFont& font) {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    // Tested before a QPrinter exists, so no job has begun when this throws.
    if (defaultPrinter.isNull()) throw PlatformError("There is no default printer currently selected");
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setDocName(QApplication::applicationName());
    return PrintThroughChannel(printer, text, font);
}

// Only tells the event loop to return 0; control comes back to the caller first.
void QtDesktop::Quit() { QCoreApplication::exit(0); }

void QtDesktop::BeginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtDesktop::EndBusy() { QApplication::restoreOverrideCursor(); }

}  // namespace brindle
