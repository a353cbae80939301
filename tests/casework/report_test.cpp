// The report block: every line of the worked example in both variants and for each choice of limits,
// written out from the published layout and figures.
#include "casework/report.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/recording_messenger.h"

namespace brindle {
namespace {

using Lines = std::vector<std::string>;

// Both variants describe the same sample. The variance of the differences is 225 + 225 - 2 * 0.8 *
// 225 = 90, its standard error sqrt(90 / 40) = 1.5, and t = (105 - 100) / 1.5 = 3.3333, which is
// the text used in place of the correlation.
ReportContext Context(Variant variant, LimitChoice limits, Lines notes = {}) {
    ReportContext context;
    context.variant = variant;
    context.programTitle = ProfileFor(variant).programTitle;
    context.captions = InputCaptions(variant);
    context.texts = {"100", "15", "105", "15", variant == Variant::TValue ? "3.3333" : "0.8", "40", "120", "100"};
    context.limits = limits;
    context.notes = std::move(notes);
    return context;
}

// Takes the texts and captions from the report's own context, so the inputs printed and the
// figures computed cannot drift apart.
CaseAnalysis Analysis(const ReportContext& context) {
    ComputeInputs inputs;
    inputs.variant = context.variant;
    inputs.texts = context.texts;
    inputs.captions = context.captions;
    inputs.limits = context.limits;
    testing::RecordingMessenger messenger;
    const auto result = RunCompute(inputs, messenger, nullptr);
    EXPECT_EQ(result.outcome, ComputeOutcome::Success);
    return result.analysis;
}

// Gives the block up to the percentage; the limits, the effect size and the closing blank line are
// left to the caller. percent is a parameter because the two variants differ in its fourth
// decimal.
Lines Expected(Variant variant, const std::string& percent) {
    const bool t = variant == Variant::TValue;
    // The reference depends on what was set for the build, so its three lines are taken from there
    // and not written out.
    const Reference& reference = BuiltReference();
    Lines lines = {
        "",
        t ? "BRINDLE_T.EXE: Builds a regression equation from summary data and applies it to an individual's scores"
          : "BRINDLE.EXE: Builds a regression equation from summary data and applies it to an individual's scores",
        std::string("Brindle version ") + BrindleVersion(),
        "",
        reference.heading,
        reference.lines[0],
        reference.lines[1],
        "",
        "",
        " INPUTS:",
        " Mean for predictor variable (X) in sample used to build the equation= 100",
        " Standard deviation for predictor variable (X) in sample= 15",
        " Mean for the criterion variable (Y) in sample= 105",
        " Standard deviation for the criterion variable (Y) in sample= 15",
        t ? " t value from a paired samples t-test comparing the X and Y means= 3.3333"
          : " Correlation between predictor and criterion variable= 0.8",
        " Sample size= 40",
        " Individual's score on the predictor (X) variable = 120",
        " Individual's OBTAINED score on Y = 100",
        "",
        "",
        " OUTPUTS:",
    };
    // With t = 3.3333 the correlation is 0.799996, not 0.8: the equation moves in its fourth decimal.
    if (t) lines.push_back(" Estimated correlation between X and Y =  0.8000 ");
    // The slope is 0.8 * 15 / 15 = 0.8 and the intercept 105 - 0.8 * 100 = 25, so a score of 120
    // predicts 121 and the discrepancy is 100 - 121 = -21. The standard error is 15 * sqrt(0.36 *
    // 39 / 38) = 9.1177. The percentage is the one-tailed probability times 100, with more
    // decimals.
    const Lines rest = {
        t ? " Regression equation built from the summary data:  Y =  25.0004 + (0.8000 * X)"
          : " Regression equation built from the summary data:  Y =  25.0000 + (0.8000 * X)",
        " Standard error of estimate for regression equation =  9.1177 ",
        "",
        " ANALYSIS OF THE INDIVIDUAL CASE:",
        t ? " Individual's PREDICTED score from regession equation = 120.9999"
          : " Individual's PREDICTED score from regession equation = 121.0000",
        t ? " Discrepancy (obtained minus predicted) between individual's obtained and predicted scores =  -20.9999"
          : " Discrepancy (obtained minus predicted) between individual's obtained and predicted scores =  -21.0000",
        " Standardized discrepancy between individual's obtained and predicted scores =  -2.2260",
        "",
        " Significance test (t) on the standardized discrepancy between individual's obtained ",
        " and predicted scores:",
        " One-tailed probability = 0.0160",
        " Two-tailed probability = 0.0320",
        "",
        " Estimated percentage of population obtaining a discrepancy more extreme than individual = " + percent + "%",
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// The limits themselves are checked against an independent inversion elsewhere; here their line's form
// and rough size: the two numbers that the line carries, with 7 decimals each.
void ExpectLimitLine(const std::string& line, LimitChoice limits) {
    const char* prefix = limits == LimitChoice::TwoSided ? " 95% confidence limits on the percentage = "
                         : limits == LimitChoice::OneSidedLower
                             ? " 95% (one-sided) lower confidence limit on the percentage = "
                             : " 95% (one-sided) upper confidence limit on the percentage = ";
    // A fatal failure leaves this helper alone; the calling test carries on with its next check.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string values = line.substr(std::string(prefix).size());
    char* end = nullptr;
    // strtod leaves end on the first character after the number, so the text that follows can be
    // checked exactly. end points into values, which is why that string is kept in a variable.
    const double first = std::strtod(values.c_str(), &end);
    const std::string afterFirst = end;
    if (limits == LimitChoice::TwoSided) {
        // The point estimate is 1.601. The two-sided limits lie further from it than the one-sided
        // 0.182 and 4.675, because they split the 5% between two tails.
        EXPECT_NEAR(first, 0.123, 5e-4);
        ASSERT_EQ(afterFirst.rfind("% to ", 0), 0u) << line;
        // The 5 skips "% to ", which the assertion above has just confirmed.
        const double second = std::strtod(afterFirst.c_str() + 5, &end);
        EXPECT_NEAR(second, 5.911, 5e-4);
        // The two-sided line ends with a space after the percent sign; the one-sided lines do not.
        EXPECT_EQ(std::string(end), "% ");
        EXPECT_EQ(values.find('.', 0), 1u);
    } else {
        EXPECT_NEAR(first, limits == LimitChoice::OneSidedLower ? 0.182 : 4.675, 5e-4);
        EXPECT_EQ(afterFirst, "%");
    }
    // The eight characters after the first point must be seven digits and then the percent sign.
    // On a two-sided line this covers the first number.
    EXPECT_EQ(values.substr(values.find('.') + 1, 8).find('%'), 7u) << "seven decimals: " << line;
}

// The effect size's line: z to four decimals, then the limits on z, which lie where the normal leaves the
// printed percentages beyond them (below the line, on the left): the same limits on another scale.
void ExpectEffectSizeLine(const std::string& line, const std::string& limitLine, LimitChoice limits) {
    // The discrepancy divided by the standard error of estimate: -21 / 9.1177 = -2.3032. The
    // variant with t agrees to four decimals.
    const std::string prefix = " Effect size (z) for the discrepancy = -2.3032, ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    std::vector<double> percentages;
    // Starting at the equals sign passes over the 95 in the label. A digit with a space before it
    // begins a number, so each limit is collected once, and its later digits are skipped.
    for (const char* at = limitLine.c_str() + limitLine.find('='); *at; ++at)
        if (std::isdigit(static_cast<unsigned char>(*at)) && at[-1] == ' ') percentages.push_back(std::strtod(at, nullptr));
    // The quantile rises with the percentage, so the limits keep their order: 0.123% gives about
    // -3.03 and 5.911% about -1.56.
    const auto z = [](double percent) { return boost::math::quantile(boost::math::normal(), percent / 100); };
    char expected[160];
    // at() throws if the line carried fewer numbers than its form requires, where plain indexing
    // would read past the end.
    if (limits == LimitChoice::TwoSided)
        std::snprintf(expected, sizeof expected, "95%% confidence limits on z = %1.4f to %1.4f", z(percentages.at(0)),
                      z(percentages.at(1)));
    else
        std::snprintf(expected, sizeof expected, "95%% (one-sided) %s confidence limit on z = %1.4f",
                      limits == LimitChoice::OneSidedLower ? "lower" : "upper", z(percentages.at(0)));
    // The printed percentages carry seven decimals: enough for z's four here.
    EXPECT_EQ(line.substr(prefix.size()), expected);
}

TEST(ReportBlock, WorkedExampleLineByLine) {
    for (Variant variant : {Variant::Correlation, Variant::TValue}) {
        for (LimitChoice limits : {LimitChoice::TwoSided, LimitChoice::OneSidedLower, LimitChoice::OneSidedUpper}) {
            const auto context = Context(variant, limits);
            const Lines block = ReportBlock(context, Analysis(context), false);
            Lines expected = Expected(variant, variant == Variant::TValue ? "1.601151" : "1.601049");
            // The 3 stands for the limits, the effect size and the final empty line. The assertion
            // must come before the loop, which indexes both lists by the same number.
            ASSERT_EQ(block.size(), expected.size() + 3);
            for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(block[i], expected[i]) << "line " << i;
            ExpectLimitLine(block[block.size() - 3], limits);
            ExpectEffectSizeLine(block[block.size() - 2], block[block.size() - 3], limits);
            EXPECT_EQ(block.back(), "");
        }
    }
}

TEST(ReportBlock, LaterBlocksOpenWithTheSeparator) {
    const auto context = Context(Variant::Correlation, LimitChoice::TwoSided);
    // The last argument puts the separator in front; the block's usual empty first line then
    // follows it.
    const Lines block = ReportBlock(context, Analysis(context), true);
    EXPECT_EQ(block[0], "------------------------------------");
    EXPECT_EQ(block[1], "");
}

TEST(ReportBlock, NotesAlignUnderTheFirstLineAndEndWithABlank) {
    const auto context = Context(Variant::Correlation, LimitChoice::TwoSided, {"a", "b", "c"});
    // An empty analysis is enough, because the notes come before any computed figure.
    const Lines block = ReportBlock(context, CaseAnalysis{}, false);
    // Without notes, index 9 is " INPUTS:". Three notes and a line holding one space move it to
    // 13. The later notes are indented by 15, the length of " User's Notes: ".
    const Lines notes(block.begin() + 9, block.begin() + 14);
    EXPECT_EQ(notes, (Lines{" User's Notes: a", "               b", "               c", " ", " INPUTS:"}));
}

TEST(Reference, NamesThePaperWhenOneIsSetAndOtherwiseSaysWhatTheMethodIs) {
    const Reference none = MakeReference("", "");
    EXPECT_EQ(none.heading, "THIS PROGRAM USES THE FOLLOWING METHOD:");
    // Joining the two lines with one space must give the full sentence, so the break has to fall
    // between words and neither line may carry the space itself.
    EXPECT_EQ(none.lines[0] + " " + none.lines[1],
              "A regression equation built from the control sample's summary statistics, a t test on the "
              "individual's discrepancy from it, and confidence limits from the noncentral t distribution.");
    EXPECT_EQ(none.aboutOpening,
              "This program uses a regression equation built from the control sample's summary statistics, a t "
              "test on the individual's discrepancy from it, and confidence limits from the noncentral t "
              "distribution.");
    for (const std::string& line : none.lines)
        EXPECT_LE(line.size(), 100u) << "no wider than the report's own lines: " << line;

    // The two parts stay separate lines in the report but are joined with a space in the opening
    // of the about text.
    const Reference paper = MakeReference("Smith, A. (2001). A regression for one case,", "continued. J, 1, 2-3.");
    EXPECT_EQ(paper.heading, "THIS PROGRAM IMPLEMENTS METHODS DEVELOPED IN THE FOLLOWING PAPER:");
    EXPECT_EQ(paper.lines,
              (std::array<std::string, 2>{"Smith, A. (2001). A regression for one case,", "continued. J, 1, 2-3."}));
    EXPECT_EQ(
        paper.aboutOpening,
        "This program accompanies the paper by Smith, A. (2001). A regression for one case, continued. J, 1, 2-3.");
}

TEST(Reference, NoBuildPrintsAPlaceholder) {
    const Reference& built = BuiltReference();
    for (const std::string& text : {built.lines[0], built.lines[1], built.aboutOpening}) {
        EXPECT_EQ(text.find("Authors (year)"), std::string::npos) << text;
        EXPECT_EQ(text.find("Title of the paper"), std::string::npos) << text;
    }
    // The about text must begin with the same opening as the reference. Two spaces follow it for
    // the correlation variant and one for the t variant, so the two expectations are not
    // interchangeable.
    EXPECT_EQ(ProfileFor(Variant::Correlation).aboutText.rfind(built.aboutOpening + "  The program builds", 0), 0u);
    EXPECT_EQ(ProfileFor(Variant::TValue).aboutText.rfind(built.aboutOpening + " The program builds", 0), 0u);
}

// The last colon and what follows it are dropped, so "Ratio: a:b" keeps its first colon and loses
// the b. Leading spaces shrink to one, while a space before the colon stays and shows up before
// the equals sign.
TEST(InputReportLine, TakesTheCaptionUpToItsLastColon) {
    EXPECT_EQ(InputReportLine("Sample size:", "25"), " Sample size= 25");
    EXPECT_EQ(InputReportLine("  Individual's OBTAINED score on Y :  ", "40"),
              " Individual's OBTAINED score on Y = 40");
    EXPECT_EQ(InputReportLine("Ratio: a:b", "7"), " Ratio: a= 7");
    // Without a colon there is nothing to cut at, so a fixed label is printed with the caption and
    // the value run together after it.
    EXPECT_EQ(InputReportLine("No colon", "7"), " Unnamed input X = No colon7");
}

}  // namespace
}  // namespace brindle
