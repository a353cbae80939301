// The results window: Save Output, Print All, Print Selection, Save as PDF and the chart window.
#include <sys/resource.h>

#include <QAction>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QXmlStreamReader>
#include <csignal>

#include "results/chart_window.h"
#include "tests/gui/program_fixture.h"

using brindle::testing::Boxes;
using brindle::testing::FileBytes;
using brindle::testing::kWorkedExample;
using brindle::testing::Messages;
using brindle::testing::Program;
using brindle::testing::RecordedMessage;

namespace {

// Exercises the results window by clicking its buttons and triggering its menu actions, then reads
// back the files it wrote, the message boxes it raised and the jobs it printed. Before a test or
// data row runs, a new program is given the worked example and Compute is clicked, so tests start
// from a finished report. File dialogs take their answers from a queue in the recording desktop,
// which a test must fill before it triggers the action; an empty queue means the dialog was
// cancelled. PDF files are judged from outside, by page counts in the raw bytes and by extracted
// text.
int PdfPageCount(const QString& path) {
    // The page tree's dictionary gives the total after /Count. The [^>]* part cannot run past the
    // >> that closes the dictionary, so the number comes from the same object as /Type /Pages.
    const QRegularExpression pages(QStringLiteral("/Type /Pages\\s[^>]*/Count (\\d+)"));
    // Latin-1 turns each byte into one character, so compressed parts of the PDF cannot upset the
    // decoding. A file that cannot be opened arrives as empty bytes and counts as 0 pages.
    const QRegularExpressionMatch match = pages.match(QString::fromLatin1(FileBytes(path)));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The text of pages first to last of a PDF, as pdftotext (poppler-utils) reads it.
QString PdfText(const QString& path, int first, int last) {
    QProcess pdftotext;
    // The final "-" sends the text to standard output, where it is collected once the process has
    // ended.
    pdftotext.start("pdftotext", {"-f", QString::number(first), "-l", QString::number(last), path, "-"});
    // waitForFinished also returns false when the tool cannot be started. The marker text then
    // turns up in the failing comparison, which tells a missing tool from a wrong PDF.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return QStringLiteral("(pdftotext failed)");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Extracted text carries layout blanks and line ends that the report does not have, so both sides
// of a comparison are brought to single blanks before they are searched.
QString Collapsed(const QString& text) { return text.simplified(); }

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row with init and cleanup around it.
class ResultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        brindle::testing::PinLocaleToC();
        QVERIFY(folder_.isValid());
    }

    // A fresh program with the worked example's report on show.
    void init() {
        // Must come before the program is created: Compute saves the statistics here, and a
        // starting worksheet would restore those of the previous test into its inputs.
        QFile::remove(folder_.filePath("brindle.txt"));
        program_ = std::make_unique<Program>(folder_.path());
        program_->desktop.pdfPath = folder_.filePath("printed.pdf");
        // Without this a page count could be taken from an earlier test's print job.
        QFile::remove(program_->desktop.pdfPath);
        program_->TypeInputs(kWorkedExample);
        program_->Click("computeButton");
        QVERIFY(program_->results.isVisible());
        // Borrowed from the window inside program_, so it is valid only until cleanup destroys the
        // program; the next init sets it again.
        resultsEdit_ = program_->TextEdit("resultsEdit");
    }
    // Both windows go after each test, so text, recorded messages and unused dialog answers do not
    // carry over.
    void cleanup() { program_.reset(); }

    // The second row shows that line breaks separate lines and do not end them: "a", Return and
    // nothing more is saved as "a" with one CR LF, while "line two" in the first row gets none.
    void saveOutputWritesTheLinesWithCrLfBetweenThem_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two lines") << QStringList{"line one", "line two"} << QByteArray("line one\r\nline two");
        QTest::newRow("empty last line") << QStringList{"a", ""} << QByteArray("a\r\n");
    }
    void saveOutputWritesTheLinesWithCrLfBetweenThem() {
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, bytes);
        program_->Click("clearResultsButton");
        for (int i = 0; i < typed.size(); ++i) {
            // Return is pressed between entries only, so n entries give n - 1 line breaks in the
            // edit.
            if (i > 0) QTest::keyClick(resultsEdit_, Qt::Key_Return);
            QTest::keyClicks(resultsEdit_, typed[i]);
        }
        const QString path = folder_.filePath("saved.txt");
        program_->desktop.saveAnswers = {path};
        program_->Click("saveOutputButton");
        QCOMPARE(FileBytes(path), bytes);
        QVERIFY(program_->desktop.messenger.messages.empty());
    }

    void saveDialogOffersTheNameChosenLast() {
        const QString path = folder_.filePath("first.txt");
        // Two answers for two dialogs: the first save goes to path, the second dialog is
        // cancelled.
        program_->desktop.saveAnswers = {path, std::nullopt};
        program_->Click("saveOutputButton");
        const QByteArray saved = FileBytes(path);
        QTest::keyClicks(resultsEdit_, "more");
        program_->Click("saveOutputButton");  // cancelled

        // The first dialog offers the default name, the second the full path accepted before it.
        QCOMPARE(program_->desktop.offeredNames, (std::vector<QString>{"results.txt", path}));
        // "more" was typed after the first save, so a cancelled dialog that wrote anyway would
        // change these bytes.
        QCOMPARE(FileBytes(path), saved);
        // The limits line of the report ends in a blank after its percent sign, which must survive
        // the save, and the report's empty last line puts a line break at the end of the file.
        QVERIFY(saved.contains("% \r\n Effect size (z)") && saved.endsWith("\r\n"));
    }

    void failedSaveShowsTheReasonAndKeepsTheText() {
        const QString before = resultsEdit_->toPlainText();
        // The parent folder does not exist, so the file cannot be created there.
        const QString path = folder_.filePath("no such folder/results.txt");
        program_->desktop.saveAnswers = {path};
        program_->Click("saveOutputButton");
        const Messages boxes = program_->desktop.messenger.Boxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].kind, std::string("error"));
        QVERIFY(QString::fromStdString(boxes[0].text).contains(path));
        QCOMPARE(resultsEdit_->toPlainText(), before);
    }

    // Faults met when the report is saved over an earlier one: each shows an error box, and the earlier
    // file and the report both survive. (Permission bits are no obstacle to root, who runs CI, so the
    // full disk is made with a file-size limit.)
    void failedSaveKeepsThePreviousFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("full disk") << QStringLiteral("full disk");
        QTest::newRow("folder in place of the file") << QStringLiteral("folder");
    }
    void failedSaveKeepsThePreviousFile() {
        QFETCH(QString, fault);
        // The two faults use different names, because the folder made for one would stand in the
        // way of the file the other needs.
        const QString path = folder_.filePath(fault == "folder" ? "taken" : "results.txt");
        QByteArray previous;
        if (fault == "folder") {
            QVERIFY(QDir(folder_.path()).mkpath("taken"));
        } else {
            // The earlier file is made by a normal save with no limit in force; its bytes are what
            // the failed save must leave in place.
            program_->desktop.saveAnswers = {path};
            program_->Click("saveOutputButton");
            previous = FileBytes(path);
            QVERIFY(!previous.isEmpty());
        }
        const QString report = resultsEdit_->toPlainText();
        QTest::keyClicks(resultsEdit_, "edited");

        // A write beyond the file-size limit raises SIGXFSZ, which ends the process by default.
        // With the signal ignored the write fails with an error instead, as it does on a full
        // disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        if (fault == "full disk") {
            rlimit tiny = old;
            // Only the soft limit is lowered, so the old value can be set again afterwards. The
            // report is longer than 100 bytes, so saving it cannot succeed.
            tiny.rlim_cur = 100;
            ::setrlimit(RLIMIT_FSIZE, &tiny);
        }
        program_->desktop.saveAnswers = {path};
        program_->Click("saveOutputButton");
        ::setrlimit(RLIMIT_FSIZE, &old);

        // The limit is back to its old value before the first check, because a failing QCOMPARE
        // leaves the function at once and would otherwise keep the limit for the tests that
        // follow.
        const Messages boxes = program_->desktop.messenger.Boxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].kind, std::string("error"));
        if (fault == "folder")
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(FileBytes(path), previous);
        // The report is still in the edit after the failure, along with what was typed since.
        QVERIFY(resultsEdit_->toPlainText().startsWith(report));
        // The trailing dot in the filter leaves out results.txt itself and finds files named after
        // it with something added, such as the temporary file of a save that was not completed.
        QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).filter("results.txt.").size(), 0);
    }

    void printAllBreaksLongLinesAndFillsPages() {
        QStringList text;
        for (int i = 0; i < 150; ++i) text << QStringLiteral("line %1").arg(i);
        // A single word of 300 characters has no blank to break at, so it must be broken inside
        // the word.
        text << QString(300, u'w');
        resultsEdit_->setPlainText(text.join(u'\n'));  // pasted
        program_->results.findChild<QAction*>("printAllAction")->trigger();

        const auto& printed = program_->desktop.printed;
        QCOMPARE(printed.size(), std::size_t(1));
        // Print All passes on the text of the edit with one line break added at the end.
        QCOMPARE(printed[0].text, text.join(u'\n') + u'\n');
        // QFontInfo reports the font actually found on the system, so this fails where Liberation
        // Mono is not installed.
        QCOMPARE(QFontInfo(printed[0].font).family(), QString("Liberation Mono"));
        QCOMPARE(printed[0].font.pointSize(), 8);
        // The list has 151 entries, and an empty line after the final line break would make 152.
        // More than 152 therefore means that the long line was broken: with three pieces, the text
        // alone gives 150 + 3 = 153.
        QVERIFY2(printed[0].layout.lines > text.size() + 1, "the 300-character line takes three printed lines");
        QVERIFY(printed[0].layout.pages > 1);
        QCOMPARE(PdfPageCount(program_->desktop.pdfPath), printed[0].layout.pages);
    }

    void printSelection_data() {
        QTest::addColumn<int>("selected");
        QTest::newRow("nothing selected") << 0;
        QTest::newRow("a word selected") << 4;
    }
    void printSelection() {
        QFETCH(int, selected);
        resultsEdit_->setPlainText("first line\nsecond");
        QTextCursor cursor = resultsEdit_->textCursor();
        // Position 6 is just after "first ", so 4 characters from there select "line". With 0 the
        // anchor and the cursor coincide and nothing is selected.
        cursor.setPosition(6);
        cursor.setPosition(6 + selected, QTextCursor::KeepAnchor);
        resultsEdit_->setTextCursor(cursor);
        program_->results.findChild<QAction*>("printSelectionAction")->trigger();

        if (selected == 0) {
            QCOMPARE(program_->desktop.messenger.Boxes(), Boxes({{"warning", "You have not selected any text."}}));
            QVERIFY(program_->desktop.printed.empty());
        } else {
            QVERIFY(program_->desktop.messenger.messages.empty());
            QCOMPARE(program_->desktop.printed.size(), std::size_t(1));
            QCOMPARE(program_->desktop.printed[0].text, QString("line\n"));
        }
    }

    void printerOptionsMenuHoldsSaveAsPdfAfterThePrintItems() {
        const QList<QAction*> menus = program_->results.menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QString("Printer options..."));
        QStringList items;
        // The order of the actions is part of the check, since the texts are compared as a list.
        for (const QAction* item : menus[0]->menu()->actions()) items << item->text();
        QCOMPARE(items, QStringList({"Print All", "Print Selection", "Save as PDF..."}));
        QCOMPARE(menus[1]->text(), QString("Chart"));
    }

    // The text pages of the PDF are those Print All prints (the same text, font, line breaks and pages);
    // one page follows with the chart of the last case.
    void saveAsPdfLaysOutTheTextAsPrintAllThenAddsTheChart() {
        resultsEdit_->moveCursor(QTextCursor::End);
        // The added lines grow from no w to 178 of them, so the text holds lines that fit the page
        // width as well as lines that must be broken. Inserting at the end keeps the report above
        // them.
        for (int i = 0; i < 90; ++i) resultsEdit_->insertPlainText(QString("\nline %1 ").arg(i) + QString(2 * i, u'w'));
        // Printing first supplies the reference: the page count in printed and the PDF at pdfPath,
        // both compared with the saved file below.
        program_->results.findChild<QAction*>("printAllAction")->trigger();
        const QString path = folder_.filePath("results saved.pdf");
        program_->desktop.saveAnswers = {path};
        program_->results.findChild<QAction*>("saveAsPdfAction")->trigger();

        QCOMPARE(program_->desktop.offeredNames, std::vector<QString>{"results.pdf"});
        QCOMPARE(program_->desktop.filters, std::vector<QString>{"*.pdf"});
        QVERIFY(program_->desktop.messenger.messages.empty());
        const int textPages = program_->desktop.printed.at(0).layout.pages;
        QVERIFY(textPages > 1);
        QCOMPARE(PdfPageCount(path), textPages + 1);
        const QString text = PdfText(path, 1, textPages);
        QCOMPARE(text, PdfText(program_->desktop.pdfPath, 1, textPages));
        // Equal texts could both lack something, so the lines of the edit are also looked for one
        // by one. Only the first 60 characters are used, because a longer line may continue on the
        // next printed line, where the extracted text has a break.
        for (const QString& line : resultsEdit_->toPlainText().split(u'\n'))
            QVERIFY2(Collapsed(text).contains(Collapsed(line).left(60)), qPrintable(line));

        const QString chartPage = Collapsed(PdfText(path, textPages + 1, textPages + 1));
        // The percentage and its limits are those of the worked example, so the chart belongs to
        // the case computed in init.
        for (const char* expected : {"The equation and the individual", "How unusual the discrepancy is",
                                     "1.601049% of the population", "95% limits: 0.1229292% to 5.9109986%"})
            QVERIFY2(chartPage.contains(QLatin1String(expected)), qPrintable(chartPage));
    }

    void saveAsPdfCancelledOrRefused() {
        // The first answer cancels the dialog, which must pass without a box; the second names a
        // folder that does not exist, which must give one error.
        program_->desktop.saveAnswers = {std::nullopt, folder_.filePath("no such folder/results.pdf")};
        const auto saveAsPdf = program_->results.findChild<QAction*>("saveAsPdfAction");
        saveAsPdf->trigger();
        QVERIFY(program_->desktop.messenger.messages.empty());
        saveAsPdf->trigger();
        const Messages boxes = program_->desktop.messenger.Boxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].kind, std::string("error"));
        QVERIFY(QString::fromStdString(boxes[0].text).contains("no such folder/results.pdf"));
        QVERIFY(!QFileInfo::exists(folder_.filePath("no such folder")));
    }

    void chartIsOfferedOnlyOnceACaseIsComputed() {
        // A folder of its own keeps the second program away from the statistics that program_
        // saved.
        QTemporaryDir other;
        Program fresh(other.path());
        QVERIFY(!fresh.results.findChild<QAction*>("showChartAction")->isEnabled());
        QVERIFY(program_->results.findChild<QAction*>("showChartAction")->isEnabled());
    }

    // The chart window is not modal: the results window stays usable, and each new Compute shows its case.
    void chartWindowFollowsEachCompute() {
        program_->results.findChild<QAction*>("showChartAction")->trigger();
        auto* chart = program_->results.findChild<brindle::ChartWindow*>("chartWindow");
        QVERIFY(chart != nullptr);
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->windowModality(), Qt::NonModal);
        // The chart's title comes from the notes, which init leaves empty.
        QCOMPARE(chart->Model().title, std::string());
        // The last of the worked example's eight inputs, the individual's score on Y.
        QCOMPARE(chart->Model().regression.obtained.y, 100.0);

        program_->Click("returnButton");
        // The X and Y scores change from 120 and 100 to 90 and 130, so both coordinates show
        // whether the chart was updated.
        program_->TypeInputs({"100", "15", "105", "15", "0.8", "40", "90", "130"});
        QTest::keyClicks(program_->TextEdit("notesEdit"), "Second case");
        program_->Click("computeButton");
        QVERIFY(program_->results.isVisible());
        // The same pointer is used as before Compute: the open window takes on the new case and is
        // not replaced.
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->Model().regression.obtained.x, 90.0);
        QCOMPARE(chart->Model().regression.obtained.y, 130.0);
        QCOMPARE(chart->Model().title, std::string("Second case"));
        QVERIFY(chart->windowTitle().contains("Second case"));

        chart->findChild<QPushButton*>("closeChartButton")->click();
        QVERIFY(!chart->isVisible());
        QVERIFY(program_->results.isVisible());
    }

    void chartWindowSavesPngSvgOrPdf_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << "chart.png";
        QTest::newRow("SVG") << "chart.svg";
        QTest::newRow("PDF") << "chart.pdf";
        QTest::newRow("unknown extension") << "chart.jpg";
    }
    void chartWindowSavesPngSvgOrPdf() {
        QFETCH(QString, name);
        program_->results.findChild<QAction*>("showChartAction")->trigger();
        auto* chart = program_->results.findChild<brindle::ChartWindow*>("chartWindow");
        const QString path = folder_.filePath(name);
        program_->desktop.saveAnswers = {path};
        // The chart window asks for its file name through the same desktop, so the queued answer
        // serves it too.
        QTest::mouseClick(chart->findChild<QPushButton*>("saveChartButton"), Qt::LeftButton);

        QCOMPARE(program_->desktop.offeredNames.back(), QString("chart.png"));
        QCOMPARE(program_->desktop.filters.back(),
                 QString("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
        const QByteArray bytes = FileBytes(path);
        // The extension alone decides the format. An unsupported one is refused with a warning
        // before a file is created.
        if (name.endsWith(".jpg")) {
            QCOMPARE(program_->desktop.messenger.Boxes(),
                     Boxes({{"warning",
                             "The chart is saved as PNG, SVG or PDF: give the file name the extension .png, .svg or "
                             ".pdf."}}));
            QVERIFY(!QFile::exists(path));
            return;
        }
        QVERIFY(program_->desktop.messenger.messages.empty());
        if (name.endsWith(".png")) {
            QImage image;
            QVERIFY(image.loadFromData(bytes, "PNG"));
            QCOMPARE(image.size(), QSize(1200, 600));
        } else if (name.endsWith(".svg")) {
            // Reading to the end makes the parser report markup that is not well formed anywhere
            // in the drawing.
            QXmlStreamReader xml(bytes);
            while (!xml.atEnd()) xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QVERIFY(bytes.contains("<svg"));
        } else {
            QCOMPARE(PdfPageCount(path), 1);
            QVERIFY(Collapsed(PdfText(path, 1, 1)).contains("1.601049% of the population"));
        }
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<Program> program_;
    QPlainTextEdit* resultsEdit_ = nullptr;
};

// Supplies main with a QApplication, which widgets need. The .moc file is included after it
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ResultsTest)
#include "results_test.moc"
