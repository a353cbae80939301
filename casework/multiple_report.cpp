/*
 * Lays out the text report of one analysis as a list of lines; the statistics come ready from the
 * analysis and are only formatted. MultipleReportBlock sets the order of the sections and appends
 * them one after another, taking some from the helpers here and the heading, source and
 * individual's results from shared routines. Inputs are shown as typed when the context holds
 * them, and are otherwise rebuilt from the numbers. The criterion is known only by being the last
 * variable, so the variables and scores must keep that order throughout.
 */
#include "casework/multiple_report.h"

#include <algorithm>

#include "casework/multiple_compute.h"
#include "formats/decimal_text.h"

namespace brindle {

namespace {

// The headings "Mean" and "SD" are set to this width, while the rows under them get it from the
// format in SampleLines: one blank and 11 places. Both must change together or the columns no
// longer line up.
constexpr std::size_t kNumberWidth = 12;      // " %11.4f" of a mean or an SD: a blank before even the longest
constexpr std::size_t kCorrelationWidth = 7;  // "-0.123" and a blank before it

// A text that fills the width or exceeds it comes back whole and is never cut. The comparison also
// guards the subtraction, which is unsigned and would wrap for a longer text.
std::string LeftAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Prefers the typed texts, because a number printed again can differ from what was entered,
// "95.50" becoming "95.5".
std::vector<std::string> InputLines(const MultipleReportContext& context, const MultipleInputs& in) {
    std::vector<std::pair<std::string, std::string>> inputs = context.inputs;
    if (inputs.empty()) {
        // The obtained score goes last, matching the criterion's place among the variables;
        // MultipleReportInputs pairs the two lists by position.
        std::vector<std::string> scores;
        for (const double score : in.scores) scores.push_back(NumberText(score));
        scores.push_back(NumberText(in.obtained));
        inputs = MultipleReportInputs(NumberText(in.n), in.variables, scores);
    }
    std::vector<std::string> lines;
    for (const auto& [caption, text] : inputs) lines.push_back(InputReportLine(caption, text));
    return lines;
}

// The variables' names, means and SDs (the criterion marked "(Y)"), then the correlation matrix.
std::vector<std::string> SampleLines(const MultipleInputs& in) {
    const std::size_t m = in.variables.size();
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < m; ++i) labels.push_back(in.variables[i].name + (i + 1 == m ? " (Y)" : ""));
    // Starts at the 8 letters of "Variable" and grows with the labels. The mark " (Y)" counts too:
    // a criterion with a name of 10 letters has a label of 14 and makes the column 16 wide.
    std::size_t width = 8;
    for (const auto& label : labels) width = std::max(width, label.size() + 2);

    std::vector<std::string> lines = {
        " CONTROL SAMPLE:",
        " " + LeftAligned("Variable", width) + RightAligned("Mean", kNumberWidth) + RightAligned("SD", kNumberWidth)};
    for (std::size_t i = 0; i < m; ++i)
        lines.push_back(" " + LeftAligned(labels[i], width) +
                        ReportFormat(" %11.4f %11.4f", in.variables[i].mean, in.variables[i].sd));

    lines.insert(lines.end(), {"", " Correlations:"});
    std::vector<std::size_t> columns;
    std::string header = " " + std::string(width, ' ');
    for (const auto& variable : in.variables) {
        // A column is as wide as its heading plus a blank, but no narrower than a correlation
        // needs: "age" gets 7 places and "vocabulary" 11. The widths are kept for the rows below.
        columns.push_back(std::max(kCorrelationWidth, variable.name.size() + 1));
        header += RightAligned(variable.name, columns.back());
    }
    lines.push_back(header);
    // Both loops also stop at the end of the matrix, so one smaller than the list of variables
    // prints short instead of being read past its end.
    for (std::size_t i = 0; i < m && i < in.correlations.size(); ++i) {
        std::string line = " " + LeftAligned(in.variables[i].name, width);
        for (std::size_t j = 0; j < m && j < in.correlations[i].size(); ++j)
            line += RightAligned(ReportFormat("%1.3f", in.correlations[i][j]), columns[j]);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Built at the first call and kept for the rest of the program, so callers may hold on to the
// reference.
const std::string& MultipleProgramTitle() {
    static const std::string title =
        "BRINDLE_M.EXE: Builds a regression equation with several predictors from summary data and applies it to an "
        "individual's scores";
    return title;
}

// The text is joined at the first call and not while the program loads, so it does not depend on
// the order in which static objects elsewhere are set up.
const std::string& MultipleAboutText() {
    static const std::string text =
        BuiltReference().aboutOpening +
        "  The program builds a regression equation with up to six predictors from sample summary statistics "
        "(means and SDs of the predictor and criterion variables, the correlations between them, and the "
        "sample size). The equation is then applied to an individual's data.   The program, (a) tests whether "
        "there is a significant difference (one-tailed and two-tailed) between the individual's predicted and "
        "obtained score, (b) provides a point estimate of the percentage of the control population that would "
        "exhibit a larger discrepancy, and (c) provides 95% confidence limits on this percentage. Enter one "
        "variable per row of the grid, the criterion in the last filled row, and the correlations through "
        "\"Correlations...\". The summary statistics are saved to file and read back in to the program for use "
        "with additional individuals.  If you want to enter statistics to build a new equation then click on "
        "\"Clear Data\"." +
        AboutClosing();
    return text;
}

std::string ScoreCaption(const std::string& name, bool criterion) {
    return (criterion ? "Individual's OBTAINED score on " : "Individual's score on ") + name + ":";
}

// Stops at the shorter list, so a variable without a score text gets no line. For age and memory
// with "70" and "95" the result is the sample size, the score on age and the OBTAINED score on
// memory.
std::vector<std::pair<std::string, std::string>> MultipleReportInputs(const std::string& sampleSizeText,
                                                                      const std::vector<SampleVariable>& variables,
                                                                      const std::vector<std::string>& scoreTexts) {
    std::vector<std::pair<std::string, std::string>> inputs = {{kSampleSizeCaption, sampleSizeText}};
    for (std::size_t j = 0; j < variables.size() && j < scoreTexts.size(); ++j)
        inputs.emplace_back(ScoreCaption(variables[j].name, j + 1 == variables.size()), scoreTexts[j]);
    return inputs;
}

std::string MultipleEquationLine(const MultipleInputs& in, const MultipleAnalysis& a) {
    std::string line =
        ReportFormat(" Regression equation built from the summary data:  Y =  %3.4f", a.individual.intercept);
    // There is one coefficient for each predictor, so the criterion gets no term. The plus sign is
    // fixed and a negative coefficient keeps its sign inside the brackets, as in " + (-0.5000 *
    // age)".
    for (std::size_t j = 0; j < a.coefficients.size() && j < in.variables.size(); ++j)
        line += ReportFormat(" + (%3.4f * ", a.coefficients[j]) + in.variables[j].name + ")";
    return line;
}

std::vector<std::string> MultipleReportBlock(const MultipleReportContext& context, const MultipleInputs& inputs,
                                             const MultipleAnalysis& a, bool resultsHaveLines) {
    std::vector<std::string> lines =
        ReportHeading(context.programTitle, context.commentsCaption, context.notes, resultsHaveLines);
    lines.emplace_back(" INPUTS:");
    const auto inputLines = InputLines(context, inputs);
    lines.insert(lines.end(), inputLines.begin(), inputLines.end());
    for (const std::string& line : SourceLines(context.source)) lines.push_back(line);
    lines.insert(lines.end(), {"", ""});
    const auto sample = SampleLines(inputs);
    lines.insert(lines.end(), sample.begin(), sample.end());
    lines.insert(lines.end(), {"", "", " OUTPUTS:"});
    lines.push_back(MultipleEquationLine(inputs, a));
    lines.push_back(ReportFormat(" R squared (the proportion of the variance of Y the equation accounts for) =  %1.4f",
                                 a.rSquared));
    lines.push_back(StandardErrorOfEstimateLine(a.individual));
    if (a.caution) {
        // CautionText looks the predictors up by index, so the names are passed in the order of
        // the variables, the criterion included.
        std::vector<std::string> names;
        for (const SampleVariable& variable : inputs.variables) names.push_back(variable.name);
        lines.push_back(" Caution: " + CautionText(names, a));
    }
    const auto individual = IndividualReportLines(a.individual, inputs.limits);
    lines.insert(lines.end(), individual.begin(), individual.end());
    return lines;
}

}  // namespace brindle
