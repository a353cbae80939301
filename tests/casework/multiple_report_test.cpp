// The report block of the analysis with several predictors: with one predictor, the bivariate block's
// lines for the individual; with two uncorrelated predictors (whose equation is easily worked by hand),
// the sample's section, the equation and R squared.
#include "casework/multiple_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "casework/multiple_compute.h"
#include "tests/support/recording_messenger.h"

namespace brindle {
namespace {

using Lines = std::vector<std::string>;

// Runs the real computation, so the report tests depend on its figures as well as on the layout. A
// refusal is recorded with its text, but the analysis is still returned.
MultipleAnalysis Analysed(const MultipleInputs& inputs) {
    testing::RecordingMessenger messenger;
    const auto result = RunMultipleCompute(inputs, messenger);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns one.
    EXPECT_EQ(result.outcome, ComputeOutcome::Success) << (result.refusal ? result.refusal->text : "");
    return result.analysis;
}

// One case goes through both report paths, as texts for the bivariate block and as numbers for the
// other. The bivariate output serves as the expected value, so a change of wording in one block
// alone fails here.
TEST(MultipleReport, OnePredictorEndsAsTheBivariateBlock) {
    ReportContext context;
    context.programTitle = ProfileFor(Variant::Correlation).programTitle;
    context.captions = InputCaptions(Variant::Correlation);
    context.texts = {"100", "15", "105", "15", "0.8", "40", "120", "100"};
    context.limits = LimitChoice::OneSidedLower;
    context.notes = {"A note"};
    ComputeInputs bivariate{Variant::Correlation, context.texts, context.captions, context.limits};
    testing::RecordingMessenger messenger;
    const Lines expected = ReportBlock(context, RunCompute(bivariate, messenger, nullptr).analysis, true);

    MultipleInputs inputs;
    inputs.n = 40;
    // Predictors come first and the criterion last, and the rows and columns of the correlations
    // follow the same order. scores has one entry per predictor; the criterion's own score goes
    // into obtained.
    inputs.variables = {{"X", 100, 15}, {"Y", 105, 15}};
    inputs.correlations = {{1, 0.8}, {0.8, 1}};
    inputs.scores = {120};
    inputs.obtained = 100;
    inputs.limits = LimitChoice::OneSidedLower;
    MultipleReportContext multiple;
    multiple.programTitle = context.programTitle;
    multiple.notes = context.notes;
    const Lines block = MultipleReportBlock(multiple, inputs, Analysed(inputs), true);

    // The heading up to the inputs, and everything from the equation but the R squared line.
    const auto inputsAt = std::find(expected.begin(), expected.end(), " INPUTS:") - expected.begin();
    // The + 1 takes in the " INPUTS:" line itself. What lies between it and the equation differs
    // between the two blocks and is left out of the comparison.
    EXPECT_EQ(Lines(block.begin(), block.begin() + inputsAt + 1),
              Lines(expected.begin(), expected.begin() + inputsAt + 1));
    // Gives an index, not an iterator, so the same search serves both blocks; rfind with position
    // 0 tests for a prefix.
    const auto equation = [](const Lines& lines) {
        return std::find_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind(" Regression equation", 0) == 0; }) -
               lines.begin();
    };
    Lines tail(block.begin() + equation(block), block.end());
    ASSERT_GT(tail.size(), 2u);
    // With one predictor R squared is the square of the correlation, 0.8 * 0.8 = 0.64. The
    // bivariate block has no such line, so it is checked here and then removed before the tails
    // are compared.
    EXPECT_EQ(tail[1], " R squared (the proportion of the variance of Y the equation accounts for) =  0.6400");
    tail.erase(tail.begin() + 1);
    EXPECT_EQ(tail, Lines(expected.begin() + equation(expected), expected.end()));
}

TEST(MultipleReport, ShowsTheSampleTheEquationAndRSquared) {
    // Uncorrelated predictors: b = r sy / sx, so b1 = 0.5 * 10 / 5 = 1, b2 = 0.3 * 10 / 2 = 1.5, the
    // intercept 100 - 50 - 15 = 35 and R squared 0.25 + 0.09 = 0.34.
    MultipleInputs inputs;
    inputs.n = 30;
    inputs.variables = {{"age", 50, 5}, {"education", 10, 2}, {"memory", 100, 10}};
    inputs.correlations = {{1, 0, 0.5}, {0, 1, 0.3}, {0.5, 0.3, 1}};
    // For these scores the equation predicts 35 + 1 * 55 + 1.5 * 12 = 108, which is 18 above the
    // obtained 90.
    inputs.scores = {55, 12};
    inputs.obtained = 90;
    MultipleReportContext context;
    context.programTitle = "Brindle";
    const Lines block = MultipleReportBlock(context, inputs, Analysed(inputs), false);
    // Starting at the inputs keeps the heading, with its version and reference, out of the
    // comparison.
    const auto from = std::find(block.begin(), block.end(), " INPUTS:");
    ASSERT_NE(from, block.end());
    const Lines expected = {
        " INPUTS:",
        " Sample size= 30",
        " Individual's score on age= 55",
        " Individual's score on education= 12",
        " Individual's OBTAINED score on memory= 90",
        "",
        "",
        " CONTROL SAMPLE:",
        " Variable            Mean          SD",
        " age              50.0000      5.0000",
        " education        10.0000      2.0000",
        " memory (Y)      100.0000     10.0000",
        "",
        " Correlations:",
        "                 age education memory",
        " age           1.000     0.000  0.500",
        " education     0.000     1.000  0.300",
        " memory        0.500     0.300  1.000",
        "",
        "",
        " OUTPUTS:",
        " Regression equation built from the summary data:  Y =  35.0000 + (1.0000 * age) + (1.5000 * education)",
        " R squared (the proportion of the variance of Y the equation accounts for) =  0.3400",
    };
    // Compares as many lines as are written out above; the figures for the individual that follow
    // are not covered, apart from the opening words of two closing lines.
    EXPECT_EQ(Lines(from, from + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(block.back(), "");
    // No choice of limits was set in the inputs, and the line expected is the one for two-sided
    // limits. Counting from the end works because the block closes with the limits, the effect
    // size and an empty line.
    EXPECT_EQ(block[block.size() - 3].rfind(" 95% confidence limits on the percentage = ", 0), 0u);
    EXPECT_EQ(block[block.size() - 2].rfind(" Effect size (z) for the discrepancy", 0), 0u);

    // A number wider than its column stays apart from the one before it.
    inputs.variables[2] = {"memory", 31, 2000000};
    // 2000000.0000 has twelve characters, as many as the SD column takes with its padding, so
    // padding alone would leave no space after the mean. The correlations are unchanged and the
    // analysis still succeeds.
    const Lines wide = MultipleReportBlock(context, inputs, Analysed(inputs), false);
    EXPECT_NE(std::find(wide.begin(), wide.end(), " memory (Y)       31.0000 2000000.0000"), wide.end());
}

}  // namespace
}  // namespace brindle
