// The worksheet driven as a user drives it: typing, Compute, Clear Data, Exit, and a restart.
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt_desktop.h"
#include "tests/gui/program_fixture.h"

using brindle::Variant;
using brindle::testing::Boxes;
using brindle::testing::FileBytes;
using brindle::testing::kWorkedExample;
using brindle::testing::Messages;
using brindle::testing::Program;
using brindle::testing::RecordedMessage;

namespace {

// Runs the worksheet through simulated keys, clicks and pastes and checks what it shows, which
// boxes it raises, where the focus goes and what it writes to disk. Tests build their own program
// on a shared temporary folder; a restart is played by destroying one program and creating another
// on the same folder, so the saved files are all that passes between them. init removes the
// statistics files first, because a starting worksheet restores what it finds. Keys pass through
// the key filter and the length limit, while setText and paste bring in text that typing could
// not.
const char* const kNumericOnly = "INPUT ERROR\r\rEnter numeric data only.";
// Box texts are compared whole, and their line breaks are \r, so a change of wording or spacing in
// the program shows up here.
const char* const kTooLong = "Maximum length of input is 6 characters.";
const QString kTitle =
    "BRINDLE.EXE: Builds a regression equation from summary data and applies it to an individual's scores";

}  // namespace

// There is no shared program: several tests must prepare files before the worksheet starts or need
// two programs in turn.
class WorksheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { brindle::testing::PinLocaleToC(); }
    // Runs before each data row as well, so rows that compute do not leave statistics for the next
    // one.
    void init() {
        QVERIFY(folder_.isValid());
        QFile::remove(folder_.filePath("brindle.txt"));
        QFile::remove(folder_.filePath("brindle_t.txt"));
    }

    // The filter judges single characters, not the number they form: "-.5.,-" passes whole
    // although it is no number. In "1 ,e+5" the blank, the e and the plus are refused, which
    // leaves "1,5" and 3 refusals.
    void keyFilterRefusesWhatIsNotNumeric_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("refusals");
        QTest::newRow("letter") << "12a"
                                << "12" << 1;
        QTest::newRow("blank, e and plus") << "1 ,e+5"
                                           << "1,5" << 3;
        QTest::newRow("minus, points and commas pass") << "-.5.,-"
                                                       << "-.5.,-" << 0;
    }
    void keyFilterRefusesWhatIsNotNumeric() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, refusals);
        Program program(folder_.path());
        QTest::keyClicks(program.Input(1), typed);
        QCOMPARE(program.Input(1)->text(), shown);
        QCOMPARE(program.desktop.messenger.BeepCount(), refusals);
        // Builds a list of as many equal warnings as there were refusals, and an empty list for 0.
        // Each refused key gives one beep and one box.
        QCOMPARE(program.desktop.messenger.Boxes(), Messages(refusals, RecordedMessage{"warning", kNumericOnly}));
    }

    // Select all, copy, cut, paste and undo work as in any text field, without a warning; what is pasted,
    // by the shortcut or from the context menu, is cut to six characters as typed text is.
    void editingShortcutsWorkAndPastedTextKeepsTheLimit() {
        Program program(folder_.path());
        QLineEdit* edit = program.Input(2);
        QTest::keyClicks(edit, "15,5");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit->selectedText(), QStringLiteral("15,5"));
        // Copy must leave the text in the edit, as the cut that follows needs the same selection.
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("15,5"));
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("15,5"));
        // The clipboard still holds "15,5" from the cut, and its four characters are within the
        // limit.
        QTest::keyClick(program.Input(3), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(program.Input(3)->text(), QStringLiteral("15,5"));
        QVERIFY(program.desktop.messenger.Boxes().empty());

        // Eleven characters, of which the first six, "0.1234", remain in the edit.
        QGuiApplication::clipboard()->setText(QStringLiteral("0.123456789"));
        QTest::keyClick(program.Input(4), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(program.Input(4)->text(), QStringLiteral("0.1234"));
        program.Input(5)->paste();  // as the context menu's Paste does: no key is released
        // No key release triggers the cut here, so it may come only after paste() has returned;
        // QTRY_COMPARE runs the event loop and repeats the comparison until it holds or time runs
        // out.
        QTRY_COMPARE(program.Input(5)->text(), QStringLiteral("0.1234"));
        // One warning for the shortcut and one for the direct paste. The earlier paste of "15,5"
        // gave none.
        QCOMPARE(program.desktop.messenger.Boxes(), Boxes({{"warning", kTooLong}, {"warning", kTooLong}}));
    }

    // The limit acts when a key is released in the edit, whatever key, so a long text that arrived
    // otherwise stays until then. Six characters are allowed.
    void lengthLimitActsOnKeyRelease_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shownWhilePressed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("warned");
        QTest::newRow("seventh digit") << "123456" << int(Qt::Key_7) << "1234567"
                                       << "123456" << true;
        QTest::newRow("arrow in a restored value") << "0.12345" << int(Qt::Key_Left) << "0.12345"
                                                   << "0.1234" << true;
        QTest::newRow("refused letter in a long text") << "1234567" << int(Qt::Key_A) << "1234567"
                                                       << "123456" << true;
        QTest::newRow("sixth character") << "123.4" << int(Qt::Key_5) << "123.45"
                                         << "123.45" << false;
    }
    void lengthLimitActsOnKeyRelease() {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(QString, shownWhilePressed);
        QFETCH(QString, after);
        QFETCH(bool, warned);
        Program program(folder_.path());
        QLineEdit* edit = program.Input(3);
        // setText sends no key event, so a text beyond six characters stays as it is until the key
        // below is released.
        edit->setText(before);
        // A typed digit must be added at the end: "123456" with 7 becomes "1234567".
        edit->setCursorPosition(edit->text().size());
        program.desktop.messenger.Clear();

        QTest::keyPress(edit, static_cast<Qt::Key>(key));
        QCOMPARE(edit->text(), shownWhilePressed);
        QTest::keyRelease(edit, static_cast<Qt::Key>(key));
        QCOMPARE(edit->text(), after);
        if (!warned) {
            QVERIFY(program.desktop.messenger.Boxes().empty());
            return;
        }
        // After a cut the remaining text is selected, so the next key typed replaces it.
        QCOMPARE(edit->selectedText(), after);
        // Only the last box is compared, because the refused letter raises a warning of its own on
        // the press, before the one about the length.
        QVERIFY(program.desktop.messenger.Boxes().back() == (RecordedMessage{"warning", kTooLong}));
    }

    void tabVisitsTheControlsInOrder() {
        Program program(folder_.path());
        // Without an active window Tab would not move the focus, and the list below would say
        // nothing about the order.
        QVERIFY(program.activated);
        QStringList visited;
        // The cycle has 14 stops. The fifteenth Tab lands on inputEdit2 again, which shows that
        // the order closes on itself.
        for (int i = 0; i < 15; ++i) {
            // With a null widget the key goes to whichever widget has the focus. Tab must also
            // leave sourceEdit and notesEdit, which hold several lines, instead of being typed
            // into them.
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"inputEdit2", "inputEdit3", "inputEdit4", "inputEdit5", "inputEdit6",
                                       "inputEdit7", "inputEdit8", "limitsButton0", "sourceEdit", "notesEdit", "computeButton",
                                       "clearDataButton", "exitButton", "inputEdit1", "inputEdit2"}));
    }

    // With all eight inputs valid, a Compute set off by Enter would succeed and show the results,
    // so a hidden results window and a missing data file prove that none ran.
    void enterNeitherMovesFocusNorComputes() {
        Program program(folder_.path());
        program.TypeInputs(kWorkedExample);
        QLineEdit* edit = program.Input(8);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(program.worksheet.focusWidget(), edit);
        QCOMPARE(edit->text(), QString("100"));
        QVERIFY(program.worksheet.isVisible());
        QVERIFY(!program.results.isVisible());
        QVERIFY(program.desktop.messenger.messages.empty());
        QVERIFY(!QFile::exists(program.dataFile));
    }

    void computeShowsTheReportAndSavesTheStatistics() {
        Program program(folder_.path());
        program.TypeInputs(kWorkedExample);
        auto* notes = program.TextEdit("notesEdit");
        QTest::keyClicks(notes, "a");
        // Return in the notes makes a new line, unlike Return in the number fields.
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, "b");
        program.Click("computeButton");

        QVERIFY(program.desktop.messenger.messages.empty());
        // One busy spell was opened and the depth is back at 0, so the cursor would not stay busy
        // after the report.
        QCOMPARE(program.desktop.busySpells, 1);
        QCOMPARE(program.desktop.busyDepth, 0);
        QVERIFY(program.results.isVisible());
        QVERIFY(!program.worksheet.isVisible());
        QCOMPARE(program.results.windowTitle(), "Results viewer: " + kTitle);
        // Eight texts as typed, each followed by a blank, the last one included.
        QCOMPARE(FileBytes(program.dataFile), QByteArray("100 15 105 15 0.8 40 120 100 "));

        const QStringList lines = program.ResultLines();
        QCOMPARE(lines.mid(0, 5), (QStringList{"", kTitle, QStringLiteral("Brindle version ") + brindle::BrindleVersion(),
                                               "", QString::fromStdString(brindle::BuiltReference().heading)}));
        // The second line of the notes is indented to stand under the first, and the block is
        // closed by a line holding one blank.
        QCOMPARE(lines.mid(7, 6), (QStringList{"", "", " User's Notes: a", "               b", " ", " INPUTS:"}));
        // The slope is 0.8 * 15 / 15 = 0.8 and the intercept 105 - 0.8 * 100 = 25, so X = 120
        // predicts 121 and the obtained 100 lies 21 below it. The standard error is 15 * sqrt((1 -
        // 0.64) * 39 / 38) = 9.1177. The two-tailed probability is twice the one-tailed one, and
        // the percentage is the one-tailed one times 100.
        for (const QString& expected : {
                 QString(" Mean for predictor variable (X) in sample used to build the equation= 100"),
                 QString(" Correlation between predictor and criterion variable= 0.8"),
                 QString(" Individual's OBTAINED score on Y = 100"),
                 QString(" Regression equation built from the summary data:  Y =  25.0000 + (0.8000 * X)"),
                 QString(" Standard error of estimate for regression equation =  9.1177 "),
                 QString(" Individual's PREDICTED score from regession equation = 121.0000"),
                 QString(" Discrepancy (obtained minus predicted) between individual's obtained and predicted "
                         "scores =  -21.0000"),
                 QString(" Standardized discrepancy between individual's obtained and predicted scores =  -2.2260"),
                 QString(" One-tailed probability = 0.0160"),
                 QString(" Two-tailed probability = 0.0320"),
                 QString(" Estimated percentage of population obtaining a discrepancy more extreme than "
                         "individual = 1.601049%"),
             })
            QVERIFY2(lines.contains(expected), qPrintable(expected));
        // The report ends with a line break, so the last entry is empty, the effect size stands
        // just before it and the limits before that.
        const QString limits = lines[lines.size() - 3];
        QVERIFY2(limits.startsWith(" 95% confidence limits on the percentage = 0.12") && limits.contains("% to 5.91") &&
                     limits.endsWith("% "),
                 qPrintable(limits));
        // The effect size divides by the standard error of estimate alone: -21 / 9.1177 = -2.3032.
        // The standardized discrepancy of -2.2260 above is smaller in size because its divisor
        // also allows for the sample's own uncertainty.
        const QString effect = lines[lines.size() - 2];
        QVERIFY2(effect.startsWith(" Effect size (z) for the discrepancy") && effect.contains("= -2.3032, 95%"),
                 qPrintable(effect));
        QCOMPARE(lines.back(), QString());
    }

    // Text that is no number is quoted as typed, as "1.2.3" is, while a number out of range is
    // quoted with three decimals, so 3.5 appears as 3.500. A correlation of exactly 1 is already
    // refused.
    void refusedInputGetsTheFocusBack_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty mean") << 1 << ""
                                    << "INPUT ERROR\r\r(  Mean for predictor variable (X) in sample used to build the "
                                       "equation:  )\r\rData has not been entered in this field.";
        QTest::newRow("two points")
            << 3 << "1.2.3"
            << "INPUT ERROR\r(  Mean for the criterion variable (Y) in sample:  1.2.3  )\r\rEnter numeric data only.";
        QTest::newRow("zero SD") << 4 << "0"
                                 << "INPUT ERROR\r(  Standard deviation for the criterion variable (Y) in sample:  "
                                    "0.000  )\rStandard deviations must have a positive value.";
        QTest::newRow("r of one") << 5 << "1"
                                  << "INPUT ERROR\r(  Correlation between predictor and criterion variable:  1.000  "
                                     ")\rThe correlation must lie between  -1.0 and 1.0. ";
        QTest::newRow("fractional N")
            << 6 << "3.5"
            << "INPUT ERROR\r(  Sample size:  3.500  )\rThe value for sample size must be an integer greater than 3.";
    }
    void refusedInputGetsTheFocusBack() {
        QFETCH(int, k);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Program program(folder_.path());
        QStringList inputs = kWorkedExample;
        // k counts the fields from 1, the list from 0. The other seven inputs stay valid, so only
        // one field can cause the warning.
        inputs[k - 1] = text;
        program.TypeInputs(inputs);
        program.Click("computeButton");

        QCOMPARE(program.desktop.messenger.Boxes(), Boxes({{"warning", message.toStdString()}}));
        // A refusal must also end the busy spell that Compute may have begun.
        QCOMPARE(program.desktop.busyDepth, 0);
        // Typing ended in the eighth edit, so the focus in field k was put there by the refusal.
        // The selected text lets the user type over it.
        QCOMPARE(program.worksheet.focusWidget(), program.Input(k));
        QCOMPARE(program.Input(k)->selectedText(), text);
        QVERIFY(program.worksheet.isVisible());
        QVERIFY(!program.results.isVisible());
        // Input is checked before anything is saved, so a refused entry cannot overwrite earlier
        // statistics.
        QVERIFY(!QFile::exists(program.dataFile));
    }

    // Each input is acceptable by itself here; they fail only in combination, which shows after
    // the statistics have been written. That is why the data file exists in this test and not
    // after a refused field.
    void impossibleTIsRefusedAfterSaving() {
        Program program(folder_.path(), Variant::TValue);
        // With both means at 100 their difference is 0, which a t value of 2.5 contradicts.
        program.TypeInputs({"100", "15", "100", "15", "2.5", "40", "120", "100"});  // equal means
        program.Click("computeButton");
        QCOMPARE(program.desktop.messenger.Boxes(),
                 Boxes({{"information",
                         "The t value entered is impossible given the other statistics; analysis "
                         "cannot proceed. Check your data for errors."}}));
        QCOMPARE(program.worksheet.focusWidget(), program.Input(5));
        QCOMPARE(FileBytes(program.dataFile), QByteArray("100 15 100 15 2.5 40 120 100 "));
        // No part of a report may appear for a case that could not be analysed.
        QVERIFY(program.TextEdit("resultsEdit")->toPlainText().isEmpty());
    }

    void reportsAccumulateUntilCleared() {
        Program program(folder_.path());
        program.TypeInputs(kWorkedExample);
        program.Click("computeButton");
        // This count includes the empty entry after the last line break, so that entry has the
        // index firstBlock - 1.
        const int firstBlock = program.ResultLines().size();
        QCOMPARE(program.results.focusWidget(), program.Find<QWidget>("returnButton"));

        program.Click("returnButton");
        QVERIFY(program.worksheet.isVisible());
        QVERIFY(!program.results.isVisible());
        // Returning puts the focus on the individual's X with its text selected, ready for the
        // next person measured against the same sample.
        QCOMPARE(program.worksheet.focusWidget(), program.Input(7));
        QCOMPARE(program.Input(7)->selectedText(), QString("120"));

        // No selectAll is needed: the selection checked above makes "110" replace "120".
        QTest::keyClicks(program.Input(7), "110");
        program.Click("computeButton");
        QStringList lines = program.ResultLines();
        // One row of 36 dashes stands between two reports. It takes the index firstBlock, directly
        // after the empty line that ended the first report.
        QCOMPARE(lines.count(QString(36, u'-')), 1);
        QCOMPARE(lines[firstBlock - 1], QString());
        QCOMPARE(lines[firstBlock], QString(36, u'-'));
        QVERIFY(lines.contains(" Individual's score on the predictor (X) variable = 110"));

        program.Click("clearResultsButton");
        program.Click("returnButton");
        program.Click("computeButton");
        lines = program.ResultLines();
        // After clearing, the next report is treated as the first again: it has the same number of
        // lines as before and no row of dashes on top.
        QCOMPARE(lines.size(), firstBlock);
        QCOMPARE(lines.front(), QString());
    }

    void clearDataEmptiesTheWorksheetAndDeletesTheFile() {
        Program program(folder_.path());
        program.TypeInputs(kWorkedExample);
        QTest::keyClicks(program.TextEdit("notesEdit"), "note");
        program.Click("computeButton");
        QVERIFY(QFile::exists(program.dataFile));
        // The worksheet is hidden while the results show, so it must be brought back before its
        // button can be clicked.
        program.Click("returnButton");

        program.Click("clearDataButton");
        for (int k = 1; k <= 8; ++k) QVERIFY(program.Input(k)->text().isEmpty());
        QVERIFY(program.TextEdit("notesEdit")->toPlainText().isEmpty());
        QVERIFY(!QFile::exists(program.dataFile));
        // The focus goes to the first field, where a new set of statistics begins.
        QCOMPARE(program.worksheet.focusWidget(), program.Input(1));
        QVERIFY(program.desktop.messenger.messages.empty());
        // Clear Data empties the worksheet only; the reports in the results window remain.
        QCOMPARE(program.TextEdit("resultsEdit")->toPlainText().isEmpty(), false);
    }

    // Where the statistics were published: a line of the report after the inputs, kept in a file of its own
    // beside the statistics (whose file stays the eight texts it always was), back at the next start, and
    // gone with Clear Data.
    void sourceIsReportedKeptBesideTheStatisticsAndCleared() {
        const QString source = QStringLiteral("Smith & Jones (2001), Table 3;\nUK adults, 60-79");
        // The line break becomes a blank, so the source takes one line in the report and in its
        // file, and returns in that form after a restart.
        const QString oneLine = QStringLiteral("Smith & Jones (2001), Table 3; UK adults, 60-79");
        const QString sourceFile = folder_.filePath(QStringLiteral("brindle.source.txt"));
        {
            // The block ends the first program before the second one starts, so what the second
            // shows can only have come from disk.
            Program program(folder_.path());
            program.TypeInputs(kWorkedExample);
            program.TextEdit("sourceEdit")->setPlainText(source);
            program.Click("computeButton");
            const QStringList lines = program.ResultLines();
            // indexOf gives -1 when the line is missing, and 0 would leave no line before it for
            // the next check.
            const qsizetype at = lines.indexOf(" Source of the control sample's statistics: " + oneLine);
            QVERIFY2(at > 0, qPrintable(lines.join(u'\n')));
            QCOMPARE(lines[at - 1], QStringLiteral(" Individual's OBTAINED score on Y = 100"));
            QCOMPARE(FileBytes(program.dataFile), QByteArray("100 15 105 15 0.8 40 120 100 "));
            // The file holds the single line in UTF-8 with a plain line feed at its end.
            QCOMPARE(FileBytes(sourceFile), (oneLine + u'\n').toUtf8());
        }
        Program restarted(folder_.path());
        QCOMPARE(restarted.TextEdit("sourceEdit")->toPlainText(), oneLine);
        restarted.Click("clearDataButton");
        QVERIFY(restarted.TextEdit("sourceEdit")->toPlainText().isEmpty());
        QVERIFY(!QFile::exists(sourceFile));
    }

    // The key filter refuses a blank, but a paste with the mouse can bring one inside a number.
    void pastedBlanksAreSavedSoTheNextStartRestoresEveryFieldInPlace() {
        {
            Program program(folder_.path());
            program.TypeInputs(kWorkedExample);
            // setText passes by the key filter, as a mouse paste does.
            program.Input(1)->setText("1 00");
            program.Input(3)->setText("10 5");
            program.Click("computeButton");
            QVERIFY(program.results.isVisible());
            // The file separates its values with blanks, so "1 00" written as it stands would read
            // back as two values and push the later ones one field along. The blanks inside
            // numbers are dropped before saving.
            QCOMPARE(FileBytes(program.dataFile), QByteArray("100 15 105 15 0.8 40 120 100 "));
        }
        Program restarted(folder_.path());
        // The first six fields come back. The individual's two scores are in the file but are left
        // empty for the next person.
        const QStringList expected{"100", "15", "105", "15", "0.8", "40", "", ""};
        for (int k = 1; k <= 8; ++k) QCOMPARE(restarted.Input(k)->text(), expected[k - 1]);
    }

    // Restored numbers are written anew as plain decimals: "12." becomes 12, ".5" becomes 0.5,
    // "007" becomes 7 and 8e-1 becomes 0.8. Values missing from a short file appear as 0. At a
    // value that cannot be used, reading stops with an error: the fields before it keep their
    // numbers and the rest stay empty, even where a good number follows, as the 50 after abc.
    void startRestoresTheSavedStatistics_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("restored");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("focus");
        // A default QByteArray is null, which the test takes to mean that no file is written at
        // all.
        QTest::newRow("no file") << QByteArray() << QStringList(8, "") << "" << 1;
        QTest::newRow("saved by Compute") << QByteArray("100 15 105 15 0.8 40 120 100 ")
                                          << QStringList{"100", "15", "105", "15", "0.8", "40", "", ""} << "" << 7;
        QTest::newRow("typed forms") << QByteArray("12. .5 007 0.00005 -3 40 1 1 ")
                                     << QStringList{"12", "0.5", "7", "0.00005", "-3", "40", "", ""} << "" << 7;
        QTest::newRow("exponents") << QByteArray("1e5 2.5E1 1.05e2 15 8e-1 4.0e1 1 1 ")
                                   << QStringList{"100000", "25", "105", "15", "0.8", "40", "", ""} << "" << 7;
        QTest::newRow("beyond any field") << QByteArray("100 15 1e300 15 0.8 40")
                                          << QStringList{"100", "15", "", "", "", "", "", ""}
                                          << "Invalid numeric input" << 7;
        QTest::newRow("short file") << QByteArray("100 15 50") << QStringList{"100", "15", "50", "0", "0", "0", "", ""}
                                    << "" << 7;
        QTest::newRow("not a number") << QByteArray("100 abc 50") << QStringList{"100", "", "", "", "", "", "", ""}
                                      << "Invalid numeric input" << 7;
    }
    void startRestoresTheSavedStatistics() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, restored);
        QFETCH(QString, error);
        QFETCH(int, focus);
        if (!file.isNull()) brindle::testing::WriteFile(folder_.filePath("brindle.txt"), file);

        // The file must be in place by now, since the statistics are read while the program
        // starts.
        Program program(folder_.path());
        for (int k = 1; k <= 8; ++k) QCOMPARE(program.Input(k)->text(), restored[k - 1]);
        const Messages expected = error.isEmpty() ? Messages{} : Boxes({{"error", error.toStdString()}});
        QCOMPARE(program.desktop.messenger.Boxes(), expected);
        // Without a file the user begins at field 1. With one, even a faulty one, the focus goes
        // to field 7, the first of the individual's scores.
        QCOMPARE(program.worksheet.focusWidget(), program.Input(focus));
        QVERIFY(program.worksheet.isVisible());
    }

    // What a restart restores computes as it did before: every number comes back as a plain decimal that
    // the worksheet reads as the same double.
    void restoredStatisticsComputeAsBefore_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("text");
        // Large and small values that common number formatting would turn into exponents, such as
        // 1e+06 or 1e-05. The last sample size is the largest signed 32-bit integer.
        for (const char* n : {"100000", "200000", "1000000", "2147483647"}) QTest::newRow(n) << 6 << n;
        for (const char* mean : {"0.00001", "0.000125", "-0.0001", "123456.789", "1000000000000000"})
            QTest::newRow(mean) << 1 << mean;
        QTest::newRow("SD 2000000") << 2 << "2000000";
    }
    void restoredStatisticsComputeAsBefore() {
        QFETCH(int, k);
        QFETCH(QString, text);
        QStringList inputs = kWorkedExample;
        inputs[k - 1] = text;
        // Otherwise an individual at 120 would lie extremely far from a mean such as
        // 1000000000000000 with an SD of 15.
        if (k == 1) inputs[6] = text;  // the individual at the mean of X
        // X = 120 predicts 121, so a Y of 120 is only 1 below the line, instead of 21 below with
        // the example's 100.
        if (k == 6) inputs[7] = "120";  // near the line, within the limits' reach at any N
        QStringList firstReport;
        {
            Program program(folder_.path());
            for (int i = 1; i <= 8; ++i) program.Input(i)->setText(inputs[i - 1]);  // a paste, beyond six characters
            // A mouse click releases no key in the edits, so the long texts reach Compute uncut.
            program.Click("computeButton");
            QCOMPARE(program.desktop.messenger.Boxes(), Messages());
            firstReport = program.ResultLines();
        }
        Program restarted(folder_.path());
        // The fields are compared as text: "0.00001" must return in just that form. Fields 7 and 8
        // are not restored, so they are filled in again below.
        for (int i = 1; i <= 6; ++i) QCOMPARE(restarted.Input(i)->text(), inputs[i - 1]);
        restarted.Input(7)->setText(inputs[6]);
        restarted.Input(8)->setText(inputs[7]);
        restarted.Click("computeButton");
        QCOMPARE(restarted.desktop.messenger.Boxes(), Messages());
        // The whole reports are compared, so a number that came back slightly changed would show
        // in any line it affects.
        QCOMPARE(restarted.ResultLines(), firstReport);
    }

    void exitAsksFirst_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("worksheet, No") << "exitButton" << false;
        QTest::newRow("worksheet, Yes") << "exitButton" << true;
        QTest::newRow("results, No") << "exitButton" << false;
        QTest::newRow("results, Yes") << "exitButton" << true;
    }
    void exitAsksFirst() {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        Program program(folder_.path());
        program.TypeInputs(kWorkedExample);
        if (button == "exitButton") program.Click("computeButton");
        const QString resultsBefore = program.TextEdit("resultsEdit")->toPlainText();
        program.desktop.messenger.answers = {answer};

        program.Click(button.toLatin1().constData());
        QCOMPARE(program.desktop.messenger.Boxes(), Boxes({{"confirmation", "Exit from program?"}}));
        // Quit is only counted by the recording desktop, so the windows are still there after a
        // Yes and their texts can be checked.
        QCOMPARE(program.desktop.quitCount, answer ? 1 : 0);
        QCOMPARE(program.TextEdit("resultsEdit")->toPlainText(), resultsBefore);
        QCOMPARE(program.Input(8)->text(), QString("100"));
    }

    // Closing the window quits straight away, without the question that Exit asks, and must do so
    // exactly once.
    void closingTheWorksheetEndsTheProgram() {
        Program program(folder_.path());
        program.worksheet.close();
        QCOMPARE(program.desktop.quitCount, 1);
        QVERIFY(program.desktop.messenger.messages.empty());
    }

    void notesFieldGrowsWhileItHoldsSeveralLines() {
        Program program(folder_.path());
        auto* notes = program.TextEdit("notesEdit");
        notes->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(notes, "first");
        QCOMPARE(notes->height(), 25);
        QTest::keyClick(notes, Qt::Key_Return);
        // The height follows the number of lines: 25 for one line, 70 as soon as Return adds a
        // second.
        QCOMPARE(notes->height(), 70);
        QTest::keyClicks(notes, "second");

        // The Tab below moves the focus only in an active window.
        QVERIFY(program.activated);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);  // the release reaches the next control
        QCOMPARE(QApplication::focusWidget(), program.Find<QWidget>("computeButton"));
        // Leaving the field shrinks it although it still holds two lines; the text itself is
        // untouched.
        QCOMPARE(notes->height(), 25);
        QCOMPARE(notes->toPlainText(), QString("first\nsecond"));
        notes->setFocus(Qt::MouseFocusReason);
        // Coming back is enough to make it grow again, with no key typed, because the text already
        // has two lines.
        QCOMPARE(notes->height(), 70);
    }

    // Uses the real desktop, since the recording one only counts busy calls and never touches the
    // cursor.
    void busyCursorNestsAndIsRestored() {
        brindle::QtDesktop desktop;
        QVERIFY(QApplication::overrideCursor() == nullptr);
        {
            const brindle::BusyScope outer(desktop);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            { const brindle::BusyScope inner(desktop); }
            // The inner scope has ended, but the outer one is still open, so the wait cursor must
            // remain.
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void notesFieldHoldsAtMost250Characters() {
        Program program(folder_.path());
        auto* notes = program.TextEdit("notesEdit");
        QTest::keyClicks(notes, QString(247, u'x'));
        // 247 characters and a break counted as two make 249, so "y" is the 250th and "z" no
        // longer fits.
        QTest::keyClick(notes, Qt::Key_Return);  // a line break counts as two
        QTest::keyClicks(notes, "yz");
        QCOMPARE(notes->toPlainText(), QString(247, u'x') + "\ny");
    }

private:
    // Lives as long as the test object, which is why init has to remove the statistics files
    // between tests.
    QTemporaryDir folder_;
};

// The generated main creates the QApplication before any test runs, so the tests can open windows
// and use the clipboard.
QTEST_MAIN(WorksheetTest)
#include "worksheet_test.moc"
