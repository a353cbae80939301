// The worksheet with several predictors as every front end reads it: cells in, the analysis's inputs out,
// or one refusal with its kind, the field to correct and the warning shown.
#include "casework/multiple_worksheet.h"

#include <gtest/gtest.h>

#include "tests/support/recording_messenger.h"

namespace brindle {
namespace {

using testing::RecordingMessenger;

// age and memory, with the individual's scores, in rows 0 and 2 (row 1 left empty), N 40, r 0.3.
MultipleWorksheet Example() {
    // Each row holds name, mean, standard deviation and score, as typed text. The last filled row
    // is the criterion, so memory is Y and its 20 is the obtained score.
    MultipleWorksheet worksheet;
    worksheet.cells[0] = {"age", "45.2", "12.1", "50"};
    worksheet.cells[2] = {"memory", "31", "6.2", "20"};
    worksheet.sampleSize = "40";
    // The pair is given by variable names and not by rows, so it does not depend on the empty row
    // between them.
    worksheet.correlations.Set("age", "memory", 0.3);
    worksheet.limits = LimitChoice::OneSidedLower;
    return worksheet;
}

TEST(MultipleWorksheet, ReadsTheFilledRowsIntoTheInputs) {
    RecordingMessenger messenger;
    const WorksheetReading reading = ReadMultipleWorksheet(Example(), WorksheetUse::Compute, messenger);
    // The refusal's text is streamed only when the assertion fails, that is, when there is a
    // refusal to read it from.
    ASSERT_FALSE(reading.refusal) << reading.refusal->text;
    EXPECT_TRUE(messenger.messages.empty());
    const MultipleInputs& in = reading.inputs;
    // Exact equality with the literals holds because the number reader gives the double nearest to
    // the decimal typed.
    EXPECT_EQ(in.variables, (std::vector<SampleVariable>{{"age", 45.2, 12.1}, {"memory", 31, 6.2}}));
    // The single correlation is written to both sides of the diagonal, and the diagonal is filled
    // with ones. The empty grid row leaves no gap: grid row 2 becomes index 1.
    EXPECT_EQ(in.correlations, (std::vector<std::vector<double>>{{1, 0.3}, {0.3, 1}}));
    EXPECT_EQ(in.n, 40);
    EXPECT_EQ(in.scores, std::vector<double>{50});
    EXPECT_EQ(in.obtained, 20);
    EXPECT_EQ(in.limits, LimitChoice::OneSidedLower);
    ASSERT_EQ(reading.rows.size(), 2u);
    // rows leads back from a variable's position to its grid row, here from 1 to 2. Without it a
    // later refusal could not point to the right cell.
    EXPECT_EQ(reading.rows[1].row, 2);
    EXPECT_EQ(reading.rows[1].scoreText, "20");

    // A summary needs neither the scores nor the sample size.
    MultipleWorksheet forSummary = Example();
    forSummary.cells[0][kScoreColumn] = forSummary.cells[2][kScoreColumn] = forSummary.sampleSize = "";
    const WorksheetReading summary = ReadMultipleWorksheet(forSummary, WorksheetUse::Summary, messenger);
    ASSERT_FALSE(summary.refusal);
    // A missing sample size stays empty in the reading instead of becoming a number, and SummaryOf
    // receives it separately from the inputs.
    EXPECT_EQ(summary.n, std::nullopt);
    EXPECT_EQ(SummaryOf(summary.inputs, summary.n).variables, in.variables);
}

TEST(MultipleWorksheet, RefusesWithTheFieldToCorrect) {
    // change is a plain function pointer, so the lambdas in the table must not capture anything.
    // Each one edits a fresh Example, which leaves a single thing to refuse per case.
    struct Case {
        const char* name;
        void (*change)(MultipleWorksheet&);
        WorksheetUse use;
        RefusalKind kind;
        Field field;
        const char* says;  // a part of the warning
    };
    // Fields count rows from 0 while the warnings count from 1, so the cell in row 2 is called
    // "row 3". With only row 2 filled, the refusal points to row 3, the next one down. The matrix
    // cell is also given in grid rows, memory's 2 before age's 0.
    const Case cases[] = {
        {"an empty grid", [](MultipleWorksheet& w) { w.cells = {}; }, WorksheetUse::Compute, RefusalKind::Missing,
         Field::GridCell(0, kNameColumn), "at least one predictor and the criterion"},
        {"the criterion alone", [](MultipleWorksheet& w) { w.cells[0] = {}; }, WorksheetUse::Compute,
         RefusalKind::Missing, Field::GridCell(3, kNameColumn), "at least one predictor"},
        {"a name that is not one", [](MultipleWorksheet& w) { w.cells[2][kNameColumn] = "2nd"; },
         WorksheetUse::Compute, RefusalKind::BadName, Field::GridCell(2, kNameColumn), "Variable in row 3"},
        {"a name given twice", [](MultipleWorksheet& w) { w.cells[2][kNameColumn] = "age"; }, WorksheetUse::Compute,
         RefusalKind::BadName, Field::GridCell(2, kNameColumn), "Another row has this name"},
        {"a mean that is no number", [](MultipleWorksheet& w) { w.cells[2][kMeanColumn] = "3l"; },
         WorksheetUse::Summary, RefusalKind::NotANumber, Field::GridCell(2, kMeanColumn), "Mean of memory:  3l"},
        {"a score left empty", [](MultipleWorksheet& w) { w.cells[0][kScoreColumn] = ""; }, WorksheetUse::Compute,
         RefusalKind::Missing, Field::GridCell(0, kScoreColumn), "Data has not been entered"},
        {"no sample size", [](MultipleWorksheet& w) { w.sampleSize = ""; }, WorksheetUse::Batch, RefusalKind::Missing,
         Field::SampleSize(), "Sample size:"},
        {"a correlation not given", [](MultipleWorksheet& w) { w.correlations.Clear(); }, WorksheetUse::Summary,
         RefusalKind::Missing, Field::MatrixCell(2, 0), "before saving the summary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultipleWorksheet worksheet = Example();
        c.change(worksheet);
        RecordingMessenger messenger;
        const WorksheetReading reading = ReadMultipleWorksheet(worksheet, c.use, messenger);
        // Guards the dereferences below. A failure here ends the whole test, so later cases do not
        // run; the trace names the one that stopped it.
        ASSERT_TRUE(reading.refusal);
        EXPECT_EQ(reading.refusal->kind, c.kind);
        EXPECT_EQ(reading.refusal->field, c.field);
        EXPECT_NE(reading.refusal->text.find(c.says), std::string::npos) << reading.refusal->text;
        // The refusal carries the very text of the warning, and exactly one box may appear, so
        // reading stops at the first problem it reports.
        EXPECT_EQ(messenger.Boxes(), (std::vector<testing::RecordedMessage>{{"warning", reading.refusal->text}}));
    }
}

// The analysis names its variables by their order; the refusal points to their rows in the grid.
TEST(MultipleWorksheet, TheAnalysisRefusalNamesTheGridsRow) {
    MultipleWorksheet worksheet = Example();
    // "0" is a valid number, so the reading accepts it; the range is checked later by the
    // analysis.
    worksheet.cells[2][kSdColumn] = "0";
    RecordingMessenger messenger;
    const WorksheetReading reading = ReadMultipleWorksheet(worksheet, WorksheetUse::Compute, messenger);
    ASSERT_FALSE(reading.refusal);
    // memory is the second variable of the analysis but stands in grid row 2. ComputeWorksheet has
    // to translate the position, or the refusal would point to the empty row 1.
    const MultipleComputeResult result = ComputeWorksheet(reading, messenger);
    EXPECT_EQ(result.outcome, ComputeOutcome::InputRefused);
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->field, Field::GridCell(2, kSdColumn));
    EXPECT_EQ(result.refusal->kind, RefusalKind::OutOfRange);
    EXPECT_EQ(result.refusal->text, refusal::StandardDeviation("memory", 0));
}

}  // namespace
}  // namespace brindle
