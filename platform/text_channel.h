// The printer's text channel: text written to it comes out line by line from the top-left corner of
// the printable area; each line end starts a new printed line, a line wider than the printable width
// is broken after the last character that fits and continues at the left edge, and a new page begins
// when the current one is full.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include "platform/desktop.h"

class QPrinter;

namespace brindle {

class PrinterTextChannel {
public:
    // Starts the print job; throws PlatformError when the printer refuses it.
    PrinterTextChannel(QPrinter& printer, const QFont& font);
    ~PrinterTextChannel();
    PrinterTextChannel(const PrinterTextChannel&) = delete;
    PrinterTextChannel& operator=(const PrinterTextChannel&) = delete;

    void Write(const QString& text);
    // Prints a pending unfinished line and ends the print job.
    PrintLayout Close();

private:
    void Put(QChar character);
    void EndLine();

    QPrinter& printer_;
    QPainter painter_;
    QFontMetricsF metrics_;
    QString line_;
    qreal top_ = 0;
    PrintLayout layout_;
};

// The whole print job: opens the channel on the printer, writes the text and closes it.
PrintLayout PrintThroughChannel(QPrinter& printer, const QString& text, const QFont& font);

}  // namespace brindle
