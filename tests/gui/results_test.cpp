// The results window: Save Output, Print All, Print Selection.
#include <sys/resource.h>

#include <QAction>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <csignal>

#include "tests/gui/program_fixture.h"

using brindle::testing::Boxes;
using brindle::testing::FileBytes;
using brindle::testing::kWorkedExample;
using brindle::testing::Messages;
using brindle::testing::Program;
using brindle::testing::RecordedMessage;

namespace {

int PdfPageCount(const QString& path) {
    const QRegularExpression pages(QStringLiteral("/Type /Pages\\s[^>]*/Count (\\d+)"));
    const QRegularExpressionMatch match = pages.match(QString::fromLatin1(FileBytes(path)));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

class ResultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        brindle::testing::PinLocaleToC();
        QVERIFY(folder_.isValid());
    }

    // A fresh program with the worked example's report on show.
    void init() {
        QFile::remove(folder_.filePath("brindle.txt"));
        program_ = std::make_unique<Program>(folder_.path());
        program_->desktop.pdfPath = folder_.filePath("printed.pdf");
        QFile::remove(program_->desktop.pdfPath);
        program_->TypeInputs(kWorkedExample);
        program_->Click("computeButton");
        QVERIFY(program_->results.isVisible());
        resultsEdit_ = program_->TextEdit("resultsEdit");
    }
    void cleanup() { program_.reset(); }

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
        program_->desktop.saveAnswers = {path, std::nullopt};
        program_->Click("saveOutputButton");
        const QByteArray saved = FileBytes(path);
        QTest::keyClicks(resultsEdit_, "more");
        program_->Click("saveOutputButton");  // cancelled

        QCOMPARE(program_->desktop.offeredNames, (std::vector<QString>{"results.txt", path}));
        QCOMPARE(FileBytes(path), saved);
        QVERIFY(saved.endsWith("% \r\n"));
    }

    void failedSaveShowsTheReasonAndKeepsTheText() {
        const QString before = resultsEdit_->toPlainText();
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
        const QString path = folder_.filePath(fault == "folder" ? "taken" : "results.txt");
        QByteArray previous;
        if (fault == "folder") {
            QVERIFY(QDir(folder_.path()).mkpath("taken"));
        } else {
            program_->desktop.saveAnswers = {path};
            program_->Click("saveOutputButton");
            previous = FileBytes(path);
            QVERIFY(!previous.isEmpty());
        }
        const QString report = resultsEdit_->toPlainText();
        QTest::keyClicks(resultsEdit_, "edited");

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        if (fault == "full disk") {
            rlimit tiny = old;
            tiny.rlim_cur = 100;
            ::setrlimit(RLIMIT_FSIZE, &tiny);
        }
        program_->desktop.saveAnswers = {path};
        program_->Click("saveOutputButton");
        ::setrlimit(RLIMIT_FSIZE, &old);

        const Messages boxes = program_->desktop.messenger.Boxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].kind, std::string("error"));
        if (fault == "folder")
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(FileBytes(path), previous);
        QVERIFY(resultsEdit_->toPlainText().startsWith(report));
        QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).filter("results.txt.").size(), 0);
    }

    void printAllBreaksLongLinesAndFillsPages() {
        QStringList text;
        for (int i = 0; i < 150; ++i) text << QStringLiteral("line %1").arg(i);
        text << QString(300, u'w');
        resultsEdit_->setPlainText(text.join(u'\n'));  // pasted
        program_->results.findChild<QAction*>("printAllAction")->trigger();

        const auto& printed = program_->desktop.printed;
        QCOMPARE(printed.size(), std::size_t(1));
        QCOMPARE(printed[0].text, text.join(u'\n') + u'\n');
        QCOMPARE(QFontInfo(printed[0].font).family(), QString("Liberation Mono"));
        QCOMPARE(printed[0].font.pointSize(), 8);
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

private:
    QTemporaryDir folder_;
    std::unique_ptr<Program> program_;
    QPlainTextEdit* resultsEdit_ = nullptr;
};

QTEST_MAIN(ResultsTest)
#include "results_test.moc"
