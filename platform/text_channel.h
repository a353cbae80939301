// The printer's text channel: text written to it comes out line by line from the top-left corner of
// the printable area; each line end starts a new printed line, a line wider than the printable width
// is broken after the last character that fits and continues at the left edge, and a new page begins
// when the current one is full.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

#include "platform/desktop.h"

class QPagedPaintDevice;

namespace brindle {

// Paints one page: `page` is the printable area in the device's pixels.
using PicturePage = std::function<void(QPainter& painter, const QRectF& page)>;

class PrinterTextChannel {
public:
    // Starts the print job on a printer or a PDF writer; throws PlatformError when it is refused.
    PrinterTextChannel(QPagedPaintDevice& printer, const QFont& font);
    ~PrinterTextChannel();
    PrinterTextChannel(const PrinterTextChannel&) = delete;
    PrinterTextChannel& operator=(const PrinterTextChannel&) = delete;

    void Write(const QString& text);
    // Prints a pending unfinished line, starts a new page and lets draw paint on it; `page` is the
    // printable area in the device's pixels.
    void AddPicturePage(const PicturePage& draw);
    // Prints a pending unfinished line and ends the print job.
    PrintLayout Close();

private:
    void Put(QChar character);
    void EndLine();

    QPagedPaintDevice& printer_;
    QPainter painter_;
    QFontMetricsF metrics_;
    QString line_;
    qreal top_ = 0;
    PrintLayout layout_;
};

// The whole print job: opens the channel on the printer, writes the text, adds the picture page if
// there is one, and closes it.
PrintLayout PrintThroughChannel(QPagedPaintDevice& printer, const QString& text, const QFont& font,
                                const PicturePage& picture = {});

// The text laid out as PrintThroughChannel lays it out on the default printer's paper (without a
// printer, the paper a PDF printer starts with: A4 or Letter as the locale has it) at the printer's
// high resolution, then the picture page if there is one; the PDF file's bytes.
// Throws PlatformError when the PDF cannot be started.
QByteArray PdfThroughChannel(const QString& text, const QFont& font, const PicturePage& picture = {});

}  // namespace brindle
