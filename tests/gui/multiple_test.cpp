// brindle_m driven as a user drives it: the grid, the correlation-matrix window, Compute and its
// refusals, the saved statistics, and the summary files opened from the help panel and saved.
#include <QAction>
#include <QPushButton>
#include <QGroupBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "casework/multiple_report.h"
#include "formats/summary_file.h"
#include "predictors/correlation_dialog.h"
#include "predictors/multiple_worksheet_window.h"
#include "results/chart_window.h"
#include "tests/gui/program_fixture.h"

using brindle::CorrelationDialog;
using brindle::CorrelationTable;
using brindle::kMeanColumn;
using brindle::kNameColumn;
using brindle::kScoreColumn;
using brindle::kSdColumn;
using brindle::MultipleInputs;
using brindle::MultipleWorksheetWindow;
using brindle::SampleVariable;
using brindle::testing::Boxes;
using brindle::testing::FileBytes;
using brindle::testing::Messages;
using brindle::testing::RecordingDesktop;

namespace {

// The example of three variables: two predictors and the criterion, with the individual's scores.
const QList<QStringList> kRows = {
    {"age", "45.2", "12.1", "50"}, {"education", "12.4", "2.9", "10"}, {"memory", "31.0", "6.2", "20"}};
// Kept as text because it goes into the sample size field as typed. ExampleInputs holds the same
// 40 as a number.
const char* const kSampleSize = "40";
// Below the diagonal, row by row: education-age, memory-age, memory-education.
const QStringList kLowerTriangle = {"0.31", "-0.22", "0.40"};
// The same statistics as kRows, kSampleSize and kLowerTriangle, without the individual's scores,
// for which a summary file has no column. The tests compare the opened file with those constants,
// so they have to be changed together.
const char* const kSummaryFile =
    "variable,mean,sd,age,education,memory,n\n"
    "age,45.2,12.1,1,0.31,-0.22,40\n"
    "education,12.4,2.9,0.31,1,0.40,40\n"
    "memory,31.0,6.2,-0.22,0.40,1,40\n";

// One run of the program: the worksheet and the results window, joined as in use, with a recording
// desktop that keeps the message boxes and supplies the answers to file dialogs. Two objects built
// one after the other on the same folder share a data file, which is how the tests play a restart.
class MultipleProgram {
public:
    explicit MultipleProgram(const QString& folder)
        : dataFile(folder + QStringLiteral("/brindle_m.csv")),
          worksheet(dataFile.toStdString(), desktop),
          results(desktop, &worksheet) {
        // The results window needs the worksheet's address when it is built, so the link back can
        // only be set here, once both exist.
        worksheet.SetResultsWindow(&results);
        worksheet.show();
        worksheet.activateWindow();
        // Kept in a member for the test to check, because a QVERIFY here would leave just the
        // constructor and the test would run on. Tests that look at the focus depend on an active
        // window.
        activated = QTest::qWaitForWindowActive(&worksheet);
    }

    // Searches the worksheet with its descendants first and the results window after it, so a name
    // found in both gives the worksheet's object. The result is null when neither has it, and the
    // callers below use it unchecked, so a misspelt name crashes the test instead of failing it.
    template <typename T>
    T* Find(const char* name) {
        if (auto* found = worksheet.findChild<T*>(QString::fromLatin1(name))) return found;
        return results.findChild<T*>(QString::fromLatin1(name));
    }
    QTableWidget* Grid() { return Find<QTableWidget>("dataGrid"); }
    // QTableWidget returns null for a cell without an item, so this relies on the worksheet having
    // put an item in every cell that is asked for.
    QString Cell(int row, int column) { return Grid()->item(row, column)->text(); }
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }

    // Sets the texts directly, without opening a cell editor. It writes just the cells it is
    // given: an empty row in the list, or a row past its end, keeps what it held, so this does not
    // clear a grid that was filled before.
    void FillGrid(const QList<QStringList>& rows, const QString& n) {
        for (int row = 0; row < rows.size(); ++row)
            for (int column = 0; column < rows[row].size(); ++column)
                Grid()->item(row, column)->setText(rows[row][column]);
        Find<QLineEdit>("sampleSizeEdit")->setText(n);
    }

    // Opens the matrix window from the worksheet, as its button does; null when it did not open.
    CorrelationDialog* OpenMatrix() {
        // The search follows straight after the click, so the matrix window has to open as a child
        // of the worksheet without holding up the click until it closes.
        Click("correlationsButton");
        return worksheet.findChild<CorrelationDialog*>();
    }

    // Types the lower triangle, row by row, into the matrix window and continues.
    void EnterCorrelations(const QStringList& lower) {
        // The QVERIFY below returns from this helper alone. The calling test is marked as failed
        // but goes on with its next line.
        CorrelationDialog* dialog = OpenMatrix();
        QVERIFY(dialog != nullptr);
        // Counts the texts used so far, and the loops end when they run out and not at the
        // matrix's edge. For three variables the cells are (1,0), (2,0) and (2,1). A list of two
        // texts leaves (2,1) blank, which the test of a missing correlation uses. Typing adds to
        // what a cell holds, so the cells must be empty beforehand.
        int next = 0;
        for (int i = 1; next < lower.size(); ++i)
            for (int j = 0; j < i && next < lower.size(); ++j) QTest::keyClicks(dialog->Cell(i, j), lower[next++]);
        QTest::mouseClick(dialog->findChild<QPushButton*>("continueButton"), Qt::LeftButton);
        // Waits until the window is gone and not just closed, since a later OpenMatrix could
        // otherwise find the old one.
        QTRY_VERIFY(worksheet.findChild<CorrelationDialog*>() == nullptr);
    }

    void EnterExample() {
        FillGrid(kRows, kSampleSize);
        EnterCorrelations(kLowerTriangle);
    }

    // Split into lines so that contains() on the list asks for a whole line, leading blank
    // included, and a fragment does not pass.
    QStringList ResultLines() { return results.findChild<QPlainTextEdit*>("resultsEdit")->toPlainText().split(u'\n'); }

    // The order of these members matters. They are built from the top down, and the worksheet
    // takes the data file and the desktop, while the results window takes the desktop and the
    // worksheet. Destruction runs the other way, so no window outlives what it was given.
    QString dataFile;
    bool activated = false;
    RecordingDesktop desktop;
    MultipleWorksheetWindow worksheet;
    brindle::ResultsWindow results;
};

// The numbers behind kRows, as the worksheet should read them. The scores hold the two predictors'
// values only; the third, 20 on memory, is the criterion's and goes into obtained. The
// correlations are the full symmetric matrix, while the tests type just its lower triangle.
MultipleInputs ExampleInputs() {
    MultipleInputs inputs;
    inputs.n = 40;
    inputs.variables = {{"age", 45.2, 12.1}, {"education", 12.4, 2.9}, {"memory", 31.0, 6.2}};
    inputs.correlations = {{1, 0.31, -0.22}, {0.31, 1, 0.40}, {-0.22, 0.40, 1}};
    inputs.scores = {50, 10};
    inputs.obtained = 20;
    return inputs;
}

}  // namespace

// Qt Test runs the private slots as tests, in their order here. A slot ending in _data supplies
// the rows for the test of the same name, which then runs once for each row.
class MultipleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { brindle::testing::PinLocaleToC(); }
    // Runs before every test and every data row. The folder is shared, and a data file left by an
    // earlier Compute would fill the next worksheet at its start. Removing a file that is not
    // there merely returns false. Other files in the folder stay, so a test writes its own before
    // it reads them.
    void init() {
        QVERIFY(folder_.isValid());
        QFile::remove(folder_.filePath("brindle_m.csv"));
    }

    void gridIsReadIntoTheInputs() {
        MultipleProgram program(folder_.path());
        // Checked before anything is typed, so that a window that did not become active shows up
        // as the cause and not as some later mismatch.
        QVERIFY(program.activated);
        program.EnterExample();
        const std::optional<MultipleInputs> inputs = program.worksheet.ReadInputs();
        QVERIFY(inputs.has_value());
        const MultipleInputs expected = ExampleInputs();
        // Compared member by member, so that a failure tells which part of the grid was misread.
        QCOMPARE(inputs->variables, expected.variables);
        QCOMPARE(inputs->n, expected.n);
        QCOMPARE(inputs->scores, expected.scores);
        QCOMPARE(inputs->obtained, expected.obtained);
        QCOMPARE(inputs->correlations, expected.correlations);
        // Messages() is an empty list: reading a complete grid must not bring up a box.
        QCOMPARE(program.desktop.messenger.Boxes(), Messages());
    }

    void emptyRowsAreSkipped() {
        MultipleProgram program(folder_.path());
        // The variables stand in grid rows 0, 2 and 4. The inputs must close the gaps and give the
        // three in order, and the matrix window is filled by the variables' positions, 0 to 2, and
        // not by grid rows.
        program.FillGrid({{"age", "45.2", "12.1", "50"},
                          {},
                          {"education", "12.4", "2.9", "10"},
                          {},
                          {"memory", "31.0", "6.2", "20"}},
                         kSampleSize);
        program.EnterCorrelations(kLowerTriangle);
        const auto inputs = program.worksheet.ReadInputs();
        QVERIFY(inputs.has_value());
        QCOMPARE(inputs->variables, ExampleInputs().variables);
    }

    void matrixMirrorsWhatIsTyped_data() {
        // The columns have to be declared before the first row is added, and QFETCH finds them by
        // these names.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("below the diagonal") << 2 << 0;
        QTest::newRow("above the diagonal") << 1 << 2;
    }
    void matrixMirrorsWhatIsTyped() {
        QFETCH(int, row);
        QFETCH(int, column);
        RecordingDesktop desktop;
        // The window is not shown here. QTest sends the keys straight to the cell, so neither
        // visibility nor focus is needed.
        CorrelationDialog dialog({"a", "b", "c"}, CorrelationTable(), desktop.messenger);
        QTest::keyClicks(dialog.Cell(row, column), "-0.45");
        QCOMPARE(dialog.Cell(column, row)->text(), QStringLiteral("-0.45"));
        // The mirror follows single edits and not just a finished entry: taking the last digit off
        // -0.45 must leave -0.4 in both cells.
        QTest::keyClick(dialog.Cell(row, column), Qt::Key_Backspace);
        QCOMPARE(dialog.Cell(column, row)->text(), QStringLiteral("-0.4"));
        for (int i = 0; i < 3; ++i) {
            // A variable's correlation with itself is fixed, so the diagonal shows 1.000 and takes
            // no typing.
            QVERIFY(dialog.Cell(i, i)->isReadOnly());
            QCOMPARE(dialog.Cell(i, i)->text(), QStringLiteral("1.000"));
        }
    }

    void matrixShowsKnownValuesWithThreeDecimalsAndKeepsTheirDigits() {
        RecordingDesktop desktop;
        CorrelationTable known;
        // Three decimals cannot show this value, so a window that read its own cells back would
        // return 0.312 and lose the rest.
        known.Set("a", "b", 0.31234);
        CorrelationDialog dialog({"a", "b"}, known, desktop.messenger);
        QCOMPARE(dialog.Cell(1, 0)->text(), QStringLiteral("0.312"));
        QCOMPARE(dialog.Cell(0, 1)->text(), QStringLiteral("0.312"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("continueButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The pair was set as a, b and is asked for as b, a: the table does not depend on the
        // order of the names. The full 0.31234 must come back, since the cell was not edited.
        QCOMPARE(dialog.Values().Get("b", "a"), std::optional<double>(0.31234));
    }

    void matrixRefusesACorrelationOutsideMinusOneToOne() {
        RecordingDesktop desktop;
        CorrelationDialog dialog({"age", "memory"}, CorrelationTable(), desktop.messenger);
        // Shown and activated, unlike in the tests above, because the last check asks which widget
        // has the focus.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.Cell(1, 0), "1.5");
        QTest::mouseClick(dialog.findChild<QPushButton*>("continueButton"), Qt::LeftButton);
        // Cell (1,0) lies in the row of memory and the column of age, and the message names them
        // in that order.
        QCOMPARE(desktop.messenger.Boxes(), Boxes({{"warning", brindle::refusal::Correlation("memory", "age", 1.5)}}));
        QVERIFY(dialog.isVisible());
        // Rejected is also the result a QDialog has before it is closed, so this rules out
        // acceptance only. The visibility check before it shows that the window stayed open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Polled, because the focus may reach the cell only after further events have been
        // handled.
        QTRY_COMPARE(QApplication::focusWidget(), dialog.Cell(1, 0));
    }

    void matrixClearDataEmptiesAllButTheDiagonal() {
        RecordingDesktop desktop;
        CorrelationTable known;
        known.Set("a", "b", 0.5);
        known.Set("a", "c", 0.2);
        CorrelationDialog dialog({"a", "b", "c"}, known, desktop.messenger);
        // The pair b, c has no value from the start, so the clearing meets filled and empty cells
        // alike.
        QTest::mouseClick(dialog.findChild<QPushButton*>("matrixClearDataButton"), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                QCOMPARE(dialog.Cell(i, j)->text(), i == j ? QStringLiteral("1.000") : QString());
        QTest::mouseClick(dialog.findChild<QPushButton*>("continueButton"), Qt::LeftButton);
        // A blank cell stands for no value. The known 0.5 and 0.2 must not come back from behind
        // the cleared cells, although unedited values do keep their digits.
        QCOMPARE(dialog.Values(), CorrelationTable());
    }

    void returnToWorksheetDiscardsTheVisitsEdits() {
        MultipleProgram program(folder_.path());
        program.EnterExample();
        CorrelationDialog* dialog = program.OpenMatrix();
        QVERIFY(dialog != nullptr);
        // The cell shows the known value, and typed keys would be added to that text, so it is
        // emptied first.
        dialog->Cell(1, 0)->clear();
        QTest::keyClicks(dialog->Cell(1, 0), "0.9");
        QTest::mouseClick(dialog->findChild<QPushButton*>("matrixReturnButton"), Qt::LeftButton);
        QTRY_VERIFY(program.worksheet.findChild<CorrelationDialog*>() == nullptr);
        // The worksheet still has the 0.31 from EnterExample, so it takes nothing from the window
        // until Continue is chosen.
        QCOMPARE(program.worksheet.Correlations().Get("age", "education"), std::optional<double>(0.31));
    }

    void matrixKeepsTheCorrelationsOfTheNamesThatRemain() {
        MultipleProgram program(folder_.path());
        program.EnterExample();
        // The worksheet keeps correlations by pairs of names and not by position. With the second
        // name changed, the pair memory and age still matches, while pairs with the new name find
        // nothing and show blank.
        program.Grid()->item(1, kNameColumn)->setText("years");  // education renamed
        CorrelationDialog* dialog = program.OpenMatrix();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->Cell(2, 0)->text(), QStringLiteral("-0.220"));  // memory-age remains
        QCOMPARE(dialog->Cell(1, 0)->text(), QString());                 // years-age is new
        QTest::mouseClick(dialog->findChild<QPushButton*>("matrixReturnButton"), Qt::LeftButton);
    }

    void computeShowsTheReportWithTheEquation() {
        MultipleProgram program(folder_.path());
        program.EnterExample();
        program.Click("computeButton");
        QCOMPARE(program.desktop.messenger.Boxes(), Messages());
        QVERIFY(program.results.isVisible());
        // The results take the worksheet's place on the screen. After a refusal the worksheet
        // stays visible instead, as the refusal test checks.
        QVERIFY(!program.worksheet.isVisible());
        const MultipleInputs inputs = ExampleInputs();
        // The expected line is worked out from the inputs written as numbers, through the same
        // analysis and formatting functions, so the test shows that the typed text reached them
        // unchanged.
        const QString equation =
            QString::fromStdString(brindle::MultipleEquationLine(inputs, brindle::AnalyseMultiple(inputs)));
        // Checks the expected line itself: without both predictors in it, finding it in the report
        // would prove little.
        QVERIFY(equation.contains(" * age)") && equation.contains(" * education)"));
        QVERIFY2(program.ResultLines().contains(equation), qPrintable(program.ResultLines().join(u'\n')));
        QVERIFY(program.ResultLines().contains(" Individual's score on education= 10"));
        QVERIFY(program.ResultLines().contains(" Individual's OBTAINED score on memory= 20"));
        // The chart of the case: the obtained score against the predicted one.
        auto* showChart = program.results.findChild<QAction*>("showChartAction");
        // An action that is disabled ignores trigger(), so this tells a disabled action from a
        // chart that failed to open.
        QVERIFY(showChart->isEnabled());
        showChart->trigger();
        auto* chart = program.results.findChild<brindle::ChartWindow*>("chartWindow");
        QVERIFY(chart != nullptr && chart->isVisible());
        const brindle::MultipleAnalysis analysis = brindle::AnalyseMultiple(inputs);
        QCOMPARE(chart->Model().regression.title, std::string("The prediction and the individual"));
        // The individual's point has the predicted score on the x axis and the obtained one, 20 on
        // memory, on the y axis.
        QCOMPARE(chart->Model().regression.obtained.x, analysis.individual.predicted);
        QCOMPARE(chart->Model().regression.obtained.y, 20.0);
        // The label must open with the percentage to six decimals and a percent sign. What follows
        // it is left open.
        const QString percent = QString::asprintf("%1.6f%%", analysis.individual.percentBeyond);
        QVERIFY(QString::fromStdString(chart->Model().discrepancy.tailLabel).startsWith(percent));
        chart->findChild<QPushButton*>("closeChartButton")->click();
    }

    void refusalsAreShownWithTheirMessages_data() {
        // A row gives the grid's contents, the sample size, the exact message and the cell that
        // should become current. Messages count grid rows from 1 while focusRow counts from 0, so
        // "row 2" goes with 1.
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focusRow");
        QTest::addColumn<int>("focusColumn");
        QTest::newRow("empty grid") << QList<QStringList>() << "40"
                                    << "INPUT ERROR\r\rEnter at least one predictor and the criterion, one per row" << 0
                                    << int(kNameColumn);
        // The one filled row is taken as the criterion, so a predictor is missing and the first
        // free row, 1, becomes current. With the empty grid that is row 0.
        QTest::newRow("criterion alone") << QList<QStringList>{{"memory", "31", "6.2", "20"}} << "40"
                                         << "INPUT ERROR\r\rEnter at least one predictor and the criterion, one per row"
                                         << 1 << int(kNameColumn);
        QTest::newRow("bad name") << QList<QStringList>{kRows[0], {"2nd", "12.4", "2.9", "10"}, kRows[2]} << "40"
                                  << QString::fromStdString("INPUT ERROR\r(  Variable in row 2  )\r\rCheck the name: " +
                                                            brindle::VariableNameProblem("2nd"))
                                  << 1 << int(kNameColumn);
        // Of two rows with the same name, the later one is named and becomes current.
        QTest::newRow("name twice") << QList<QStringList>{kRows[0], {"age", "12.4", "2.9", "10"}, kRows[2]} << "40"
                                    << "INPUT ERROR\r(  Variable in row 2  age  )\r\rAnother row has this name; give "
                                       "each variable a name of its own."
                                    << 1 << int(kNameColumn);
        // The text has only characters that occur in numbers but is not a number as a whole, so it
        // must be refused and not cut down to 1.
        QTest::newRow("mean not a number")
            << QList<QStringList>{kRows[0], {"education", "1-2", "2.9", "10"}, kRows[2]} << "40"
            << "INPUT ERROR\r(  Mean of education:  1-2  )\r\rEnter numeric data only." << 1 << int(kMeanColumn);
        QTest::newRow("score missing") << QList<QStringList>{kRows[0], kRows[1], {"memory", "31.0", "6.2", ""}} << "40"
                                       << "INPUT ERROR\r\r(  Individual's OBTAINED score on memory:  )\r\rData has not "
                                          "been entered in this field."
                                       << 2 << int(kScoreColumn);
        // Zero is a number and passes the reading of the field, so the refusal comes from the
        // analysis. The worksheet still has to trace it back to the cell of the standard
        // deviation.
        QTest::newRow("SD of 0, refused by the analysis")
            << QList<QStringList>{kRows[0], {"education", "12.4", "0", "10"}, kRows[2]} << "40"
            << QString::fromStdString(brindle::refusal::StandardDeviation("education", 0)) << 1 << int(kSdColumn);
    }
    void refusalsAreShownWithTheirMessages() {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, n);
        QFETCH(QString, message);
        QFETCH(int, focusRow);
        QFETCH(int, focusColumn);
        MultipleProgram program(folder_.path());
        // The full example goes in first, with its correlations, because the matrix window needs
        // the names. What the data row then changes in the grid is the one thing left to refuse.
        program.FillGrid(kRows, kSampleSize);
        program.EnterCorrelations(kLowerTriangle);
        // Goes over the whole grid and blanks what the data row does not give. FillGrid would
        // leave the old rows standing: the case of the criterion alone would still hold education
        // and memory below it.
        for (int row = 0; row < brindle::kGridRows; ++row)
            for (int column = 0; column < brindle::kGridColumns; ++column)
                program.Grid()
                    ->item(row, column)
                    ->setText(row < rows.size() && column < rows[row].size() ? rows[row][column] : QString());
        program.Click("computeButton");
        QCOMPARE(program.desktop.messenger.Boxes(), Boxes({{"warning", message.toStdString()}}));
        QVERIFY(program.worksheet.isVisible());
        // The cell's editor opens as the cell becomes current, and holds the focus.
        QTRY_VERIFY(program.Grid()->isAncestorOf(QApplication::focusWidget()));
        // The refusal leads the user to the cell to correct, so both coordinates are checked and
        // not just that some cell has the focus.
        QCOMPARE(program.Grid()->currentRow(), focusRow);
        QCOMPARE(program.Grid()->currentColumn(), focusColumn);
        // A refused Compute must save nothing. init() removed any earlier data file, so one found
        // here would come from this run.
        QVERIFY(!QFile::exists(program.dataFile));
    }

    void missingCorrelationIsRefusedBeforeCompute() {
        MultipleProgram program(folder_.path());
        program.FillGrid(kRows, kSampleSize);
        // Two texts fill education-age and memory-age and leave memory-education blank, which is
        // the pair the message names.
        program.EnterCorrelations({"0.31", "-0.22"});
        program.Click("computeButton");
        QCOMPARE(program.desktop.messenger.Boxes(),
                 Boxes({{"warning",
                         "INPUT ERROR\r(  Correlation between memory and education  )\r\rData has not been "
                         "entered in this field. Choose Correlations... and enter it before Compute."}}));
        // The gap is not in the grid, so the focus goes to the button that opens the matrix
        // window.
        QTRY_VERIFY(program.Find<QPushButton>("correlationsButton")->hasFocus());
    }

    void savedStatisticsComeBackWithoutScoresOrNotes() {
        {
            // The inner block ends the first program before the second starts on the same data
            // file, as a real restart would.
            MultipleProgram program(folder_.path());
            program.EnterExample();
            QTest::keyClicks(program.Find<QPlainTextEdit>("notesEdit"), "patient JB");
            program.Click("computeButton");
            QCOMPARE(program.desktop.messenger.Boxes(), Messages());
            // The data file has the form of a summary file, so the same reader opens it. It is
            // read while the first program still runs, which shows that Compute wrote it and not
            // the closing.
            const brindle::SummaryReading saved = brindle::ReadSummaryFile(program.dataFile.toStdString());
            QCOMPARE(saved.error, std::string());
            QCOMPARE(saved.statistics.variables, ExampleInputs().variables);
        }
        MultipleProgram restarted(folder_.path());
        QCOMPARE(restarted.desktop.messenger.Boxes(), Messages());
        for (int row = 0; row < kRows.size(); ++row) {
            QCOMPARE(restarted.Cell(row, kNameColumn), kRows[row][kNameColumn]);
            // Compared as numbers, because the mean typed as 31.0 comes back as 31. The standard
            // deviations have no trailing zero and can be compared as text.
            QCOMPARE(restarted.Cell(row, kMeanColumn).toDouble(), kRows[row][kMeanColumn].toDouble());
            QCOMPARE(restarted.Cell(row, kSdColumn), kRows[row][kSdColumn]);
            // The scores and the notes belong to the individual and are not saved. The statistics
            // of the control sample are.
            QCOMPARE(restarted.Cell(row, kScoreColumn), QString());
        }
        QCOMPARE(restarted.Find<QLineEdit>("sampleSizeEdit")->text(), QStringLiteral("40"));
        QCOMPARE(restarted.Find<QPlainTextEdit>("notesEdit")->toPlainText(), QString());
        QCOMPARE(restarted.worksheet.Correlations().Get("memory", "education"), std::optional<double>(0.40));

        restarted.Click("clearDataButton");
        // Clearing also deletes the saved file, since the statistics would otherwise return at the
        // next start.
        QVERIFY(!QFile::exists(restarted.dataFile));
        QCOMPARE(restarted.Cell(0, kNameColumn), QString());
        QCOMPARE(restarted.worksheet.Correlations(), CorrelationTable());
    }

    void openSummaryFileFillsTheGrid() {
        const QString path = folder_.filePath("published.csv");
        brindle::testing::WriteFile(path, kSummaryFile);
        MultipleProgram program(folder_.path());
        program.Click("helpButton");
        QVERIFY(program.Find<QGroupBox>("helpPanel")->isVisible());
        // The answer to the file dialog has to be in place before the click, because the dialog is
        // asked for during it.
        program.desktop.openAnswers.push_back(path);
        program.Click("openSummaryButton");
        QCOMPARE(program.desktop.messenger.Boxes(), Messages());
        // The panel closes once the file is taken in, which leaves the filled grid in view.
        QVERIFY(!program.Find<QGroupBox>("helpPanel")->isVisible());
        // The mean is left out of this loop because memory's 31.0 is shown as 31. The line after
        // it checks that cell.
        for (int row = 0; row < kRows.size(); ++row)
            for (int column : {int(kNameColumn), int(kSdColumn)})
                QCOMPARE(program.Cell(row, column), kRows[row][column]);
        QCOMPARE(program.Cell(2, kMeanColumn), QStringLiteral("31"));
        QCOMPARE(program.Find<QLineEdit>("sampleSizeEdit")->text(), QStringLiteral("40"));
        // A summary file has no scores, and ReadInputs needs them, so they are entered by hand
        // before the matrix is compared.
        for (int row = 0; row < kRows.size(); ++row)
            program.Grid()->item(row, kScoreColumn)->setText(kRows[row][kScoreColumn]);
        const auto inputs = program.worksheet.ReadInputs();
        QVERIFY(inputs.has_value());
        QCOMPARE(inputs->correlations, ExampleInputs().correlations);
    }

    // A summary file's numbers fill the fields as plain decimals that the worksheet reads back as the
    // file's values; Compute takes them, and again after a restart restores them.
    void summaryValuesComputeAsTheFileGivesThem_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("scores");
        // Builds the example with a chosen mean and standard deviation of age and a chosen n. The
        // n goes into all three rows, because the reader refuses rows that differ in it.
        const auto file = [](const char* ageMean, const char* ageSd, const char* n) {
            return QByteArray("variable,mean,sd,age,education,memory,n\n") + "age," + ageMean + "," + ageSd +
                   ",1,0.31,-0.22," + n + "\neducation,12.4,2.9,0.31,1,0.40," + n +
                   "\nmemory,31.0,6.2,-0.22,0.40,1," + n + "\n";
        };
        // The same field has to take an n written with plain digits or with an exponent: 2e5 in
        // the file must count as 200000 in the worksheet.
        for (const char* n : {"100000", "2e5", "1e6", "2147483647"})
            QTest::newRow(n) << file("45.2", "12.1", n) << QStringList{"45.2", "12.4", "31"};
        // The individual at the mean of age, typed as the field shows it.
        const std::pair<const char*, const char*> means[] = {{"0.00001", "0.00001"},   {"1.25e-4", "0.000125"},
                                                              {"-1e-4", "-0.0001"},    {"123456.789", "123456.789"},
                                                              {"1e15", "1000000000000000"}};
        // The first text is the file's and the second the plain decimal for the same value, so
        // 1.25e-4 goes with 0.000125. The second is typed as the score on age, which puts the
        // individual exactly at the mean.
        for (const auto& [mean, typed] : means)
            QTest::newRow(mean) << file(mean, "12.1", "40") << QStringList{typed, "10", "20"};
        QTest::newRow("SD 2e6") << file("45.2", "2e6", "40") << QStringList{"50", "10", "20"};
        // Where the statistics came from: into the field, the report, and the statistics kept for a restart.
        QTest::newRow("a source") << QByteArray(
                                         "variable,mean,sd,age,education,memory,n,source\n"
                                         "age,45.2,12.1,1,0.31,-0.22,40,\"Smith (2001), Table 2\"\n"
                                         "education,12.4,2.9,0.31,1,0.40,40,\nmemory,31.0,6.2,-0.22,0.40,1,40,\n")
                                  << QStringList{"50", "10", "20"};
    }
    void summaryValuesComputeAsTheFileGivesThem() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, scores);
        const QString path = folder_.filePath("published.csv");
        brindle::testing::WriteFile(path, file);
        const brindle::SummaryReading reading = brindle::ReadSummaryFile(path.toStdString());
        QCOMPARE(reading.error, std::string());
        // The file read directly gives the values to compare with, so the way through the text
        // fields and back must not change them. The scores are not in the file and are not
        // compared.
        MultipleInputs expected = brindle::InputsFromSummary(reading.statistics);

        QStringList firstReport;
        // The first pass opens the file and computes, which saves the statistics. The second pass
        // opens nothing and must find the same values in the saved data file, so the order of the
        // passes cannot be changed.
        for (const bool restart : {false, true}) {
            MultipleProgram program(folder_.path());
            if (!restart) {
                program.Click("helpButton");
                program.desktop.openAnswers.push_back(path);
                program.Click("openSummaryButton");
            }
            QCOMPARE(program.desktop.messenger.Boxes(), Messages());
            // Entered in both passes, because the scores are not part of what is saved.
            for (int row = 0; row < 3; ++row) program.Grid()->item(row, kScoreColumn)->setText(scores[row]);
            const auto inputs = program.worksheet.ReadInputs();
            QVERIFY(inputs.has_value());
            QCOMPARE(inputs->variables, expected.variables);
            QCOMPARE(inputs->n, expected.n);
            QCOMPARE(inputs->correlations, expected.correlations);
            program.Click("computeButton");
            QCOMPARE(program.desktop.messenger.Boxes(), Messages());
            // The whole report is compared, so a digit lost in saving, or a dropped source, would
            // show up here.
            if (restart)
                QCOMPARE(program.ResultLines(), firstReport);
            else
                firstReport = program.ResultLines();
        }
        // Only the data row with a source column gets this check. The others have no such line to
        // look for.
        if (reading.statistics.source)
            QVERIFY(firstReport.contains(" Source of the control sample's statistics: Smith (2001), Table 2"));
    }

    // A file that cannot be read, or holds a value no field holds, is refused whole: the worksheet keeps
    // what it held.
    void summaryFileRefusedAtOpeningChangesNothing_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("says");
        // Just the start of the message is given, because the test compares with startsWith.
        QTest::newRow("not a number") << QByteArray("variable,mean,sd,a,b\na,1,2,1,0.5\nb,1,x,0.5,1\n")
                                      << "Line 3, column 3: expected a number for the standard deviation of b";
        // 1e300 is a valid number and the reader accepts it, but as a plain decimal it has 301
        // digits, far beyond the 32 characters of a field. The refusal therefore comes when the
        // worksheet is to be filled, and still has to leave it untouched.
        QTest::newRow("no field holds it")
            << QByteArray("variable,mean,sd,a,b\na,1,2,1,0.5\nb,1e300,3,0.5,1\n")
            << "Line 3: the mean of b is 1e+300, which no field of the worksheet holds as a plain number (at most 32 "
               "characters, without an exponent). Check that value in the file.";
    }
    void summaryFileRefusedAtOpeningChangesNothing() {
        QFETCH(QByteArray, file);
        QFETCH(QString, says);
        const QString path = folder_.filePath("refused.csv");
        brindle::testing::WriteFile(path, file);
        MultipleProgram program(folder_.path());
        // The worksheet needs contents of its own first, or a refusal that emptied it would go
        // unnoticed.
        program.FillGrid(kRows, kSampleSize);
        program.Click("helpButton");
        program.desktop.openAnswers.push_back(path);
        program.Click("openSummaryButton");
        const Messages boxes = program.desktop.messenger.Boxes();
        // Stops the test before boxes[0] is used on an empty list, and rules out a second box for
        // the same file.
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].kind, std::string("warning"));
        QVERIFY2(QString::fromStdString(boxes[0].text).startsWith("SUMMARY FILE ERROR\r(  " + path + "  )\r\r" + says),
                 boxes[0].text.c_str());
        // Row 1 would hold b if the file had been taken in, even in part. The sample size shows
        // that the fields were not cleared either.
        QCOMPARE(program.Cell(1, kNameColumn), QStringLiteral("education"));
        QCOMPARE(program.Find<QLineEdit>("sampleSizeEdit")->text(), QStringLiteral("40"));
    }

    void saveSummaryWritesAFileThatReadsBack() {
        const QString path = folder_.filePath("saved summary.csv");
        MultipleProgram program(folder_.path());
        program.EnterExample();
        program.desktop.saveAnswers.push_back(path);
        program.Click("saveSummaryButton");
        QCOMPARE(program.desktop.messenger.Boxes(), Messages());
        // The name offered to the user is fixed. The path chosen differs from it and has a blank
        // in it, so the file must go where the answer says and not to the offered name.
        QCOMPARE(program.desktop.offeredNames, std::vector<QString>{"summary.csv"});
        const brindle::SummaryReading reading = brindle::ReadSummaryFile(path.toStdString());
        QCOMPARE(reading.error, std::string());
        const MultipleInputs expected = ExampleInputs();
        QCOMPARE(reading.statistics.variables, expected.variables);
        QCOMPARE(reading.statistics.correlations, expected.correlations);
        // The n is optional in a summary file, so this checks that it was written at all and not
        // just its value.
        QCOMPARE(reading.statistics.n, std::optional<double>(40));
    }

    void saveSummaryExplainsWhatIsMissing() {
        MultipleProgram program(folder_.path());
        // No correlation is entered, so three pairs are missing. The message names the first of
        // them, education and age, and ends with saving the summary, where the one for Compute
        // speaks of Compute.
        program.FillGrid(kRows, kSampleSize);
        program.Click("saveSummaryButton");
        QCOMPARE(program.desktop.messenger.Boxes(),
                 Boxes({{"warning",
                         "INPUT ERROR\r(  Correlation between education and age  )\r\rData has not been "
                         "entered in this field. Choose Correlations... and enter it before saving the "
                         "summary."}}));
        // The gap is found before a file name is asked for, so the user does not pick a place for
        // a file that cannot be written.
        QVERIFY(program.desktop.offeredNames.empty());
    }

private:
    // One folder serves the whole run, and QTemporaryDir deletes it with its contents when the
    // test object goes. It can fail to be created, which is why init() asks isValid() first.
    QTemporaryDir folder_;
};

// Creates the QApplication that the widgets need before the tests run. The moc file included after
// it holds the code for the Q_OBJECT class, which is defined in this source file and not in a
// header.
QTEST_MAIN(MultipleTest)
#include "multiple_test.moc"
