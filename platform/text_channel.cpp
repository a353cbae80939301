#include "platform/text_channel.h"

#include <QPrinter>

namespace brindle {

namespace {

QFont OnDevice(const QFont& font, QPrinter& printer) { return QFont(font, &printer); }

}  // namespace

PrinterTextChannel::PrinterTextChannel(QPrinter& printer, const QFont& font)
    : printer_(printer), metrics_(OnDevice(font, printer), &printer) {
    if (!painter_.begin(&printer_)) throw PlatformError("The printer could not start the print job.");
    painter_.setFont(OnDevice(font, printer));
    painter_.setPen(Qt::black);
    layout_.pages = 1;
}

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
    if (!line_.isEmpty()) EndLine();
    if (painter_.isActive()) painter_.end();
    return layout_;
}

void PrinterTextChannel::Put(QChar character) {
    const QString longer = line_ + character;
    if (!line_.isEmpty() && metrics_.horizontalAdvance(longer) > printer_.width()) {
        EndLine();
        line_ = character;
    } else {
        line_ = longer;
    }
}

void PrinterTextChannel::EndLine() {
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

PrintLayout PrintThroughChannel(QPrinter& printer, const QString& text, const QFont& font) {
    PrinterTextChannel channel(printer, font);
    channel.Write(text);
    return channel.Close();
}

}  // namespace brindle
