/*
 * Lays text out on a paged device character by character, counting lines and pages. Characters
 * gather in line_ until a line end or the page width sends them to EndLine, which draws them at
 * top_ and moves down, onto a new page if needed. Close comes last, because it draws the
 * unfinished line and returns the counts. The PDF route runs the same sequence into memory.
 */
#include "platform/text_channel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace brindle {

namespace {

constexpr int kPdfResolution = 1200;  // dots per inch of QPrinter::HighResolution on PDF output

// Binds the font to the device, so points follow its resolution: 10 points at 1200 dots per inch
// are about 167 dots.
QFont OnDevice(const QFont& font, QPagedPaintDevice& printer) { return QFont(font, &printer); }

QPageLayout PrinterPageLayout() {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (!defaultPrinter.isNull()) return QPrinter(defaultPrinter, QPrinter::HighResolution).pageLayout();
    QPrinter pdfPrinter(QPrinter::HighResolution);
    pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
    return pdfPrinter.pageLayout();
}

}  // namespace

PrinterTextChannel::PrinterTextChannel(QPagedPaintDevice& printer, const QFont& font)
    : printer_(printer), metrics_(OnDevice(font, printer), &printer) {
    if (!painter_.begin(&printer_)) throw PlatformError("The printer could not start the print job.");
    painter_.setFont(OnDevice(font, printer));
    painter_.setPen(Qt::black);
    layout_.pages = 1;
}

// Covers a channel left by an exception before Close; a pending line is not drawn.
PrinterTextChannel::~PrinterTextChannel() {
    if (painter_.isActive()) painter_.end();
}

void PrinterTextChannel::Write(const QString& text) {
    for (const QChar character : text) {
        if (character == u'\r') continue;  // a CR LF pair is one line end
        if (character == u'\n')
            EndLine();
        else
            Put(character);
    }
}

PrintLayout PrinterTextChannel::Close() {
    // After "a\nb" this draws b; after "a\n" line_ is empty and no blank line is added.
    if (!line_.isEmpty()) EndLine();
    if (painter_.isActive()) painter_.end();
    return layout_;
}

void PrinterTextChannel::AddPicturePage(const PicturePage& draw) {
    if (!line_.isEmpty()) EndLine();
    printer_.newPage();
    ++layout_.pages;
    top_ = 0;
    painter_.save();
    draw(painter_, QRectF(0, 0, printer_.width(), printer_.height()));
    painter_.restore();
}

void PrinterTextChannel::Put(QChar character) {
    const QString longer = line_ + character;
    // Lines break between characters, not words. The first character goes in untested, or one
    // wider than the page would get a blank line before it.
    if (!line_.isEmpty() && metrics_.horizontalAdvance(longer) > printer_.width()) {
        EndLine();
        line_ = character;
    } else {
        line_ = longer;
    }
}

void PrinterTextChannel::EndLine() {
    // With height 100 and spacing 30, lines start at 0, 30 and 60; a fourth would reach 120 and
    // opens a page. Requiring top_ > 0 stops an overtall line from leaving an empty page.
    if (top_ > 0 && top_ + metrics_.lineSpacing() > printer_.height()) {
        printer_.newPage();
        ++layout_.pages;
        top_ = 0;
    }
    painter_.drawText(QPointF(0, top_ + metrics_.ascent()), line_);
    top_ += metrics_.lineSpacing();
    ++layout_.lines;
    line_.clear();
}

PrintLayout PrintThroughChannel(QPagedPaintDevice& printer, const QString& text, const QFont& font,
                                const PicturePage& picture) {
    PrinterTextChannel channel(printer, font);
    channel.Write(text);
    if (picture) channel.AddPicturePage(picture);
    return channel.Close();
}

QByteArray PdfThroughChannel(const QString& text, const QFont& font, const PicturePage& picture) {
    QByteArray bytes;
    {
        // Declared before the writer, so it outlives it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfResolution);
        pdf.setPageLayout(PrinterPageLayout());
        pdf.setCreator(QCoreApplication::applicationName());
        PrintThroughChannel(pdf, text, font, picture);
    }
    return bytes;
}

}  // namespace brindle
