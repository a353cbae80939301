// A Desktop for the GUI tests: messages are recorded by the shared RecordingMessenger, the save and open
// dialogs answer from a script, printing goes through the real text channel into a PDF file, and Quit is
// counted. Nothing modal is ever shown.
#pragma once

#include <QPrinter>
#include <deque>
#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/text_channel.h"
#include "tests/support/recording_messenger.h"

namespace brindle::testing {

struct PrintJob {
    QString text;
    QFont font;
    PrintLayout layout;
};

class RecordingDesktop : public Desktop {
public:
    Messenger& Messages() override { return messenger; }

    std::optional<QString> ChooseSaveFile(QWidget*, const QString& offeredName, const QString& filter) override {
        offeredNames.push_back(offeredName);
        filters.push_back(filter);
        if (saveAnswers.empty()) return std::nullopt;
        const std::optional<QString> answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    std::optional<QString> ChooseOpenFile(QWidget*, const QString& filter) override {
        openFilters.push_back(filter);
        if (openAnswers.empty()) return std::nullopt;
        const std::optional<QString> answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }

    PrintLayout PrintText(const QString& text, const QFont& font) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const PrintLayout layout = PrintThroughChannel(printer, text, font);
        printed.push_back({text, font, layout});
        return layout;
    }

    void Quit() override { ++quitCount; }

    void BeginBusy() override {
        ++busyDepth;
        ++busySpells;
    }
    void EndBusy() override { --busyDepth; }

    RecordingMessenger messenger;
    std::deque<std::optional<QString>> saveAnswers;  // the dialog's answers; cancelled when empty
    std::vector<QString> offeredNames;               // the name each save dialog offered
    std::vector<QString> filters;                    // and its filter
    std::deque<std::optional<QString>> openAnswers;  // the open dialog's answers; cancelled when empty
    std::vector<QString> openFilters;                // each open dialog's filter
    QString pdfPath;                                 // where print jobs go
    std::vector<PrintJob> printed;
    int quitCount = 0;
    int busyDepth = 0;   // open BeginBusy calls
    int busySpells = 0;  // BeginBusy calls in all
};

}  // namespace brindle::testing
