/*
 * Builds the plain-text report as a list of lines, without line breaks of its own. ReportBlock
 * lays the whole block out in order: heading, inputs as typed, source, equation, then the
 * individual's results. Each part comes from a helper that depends only on its arguments, so
 * another analysis can assemble its own block from the same parts. Computed numbers become text
 * through ReportFormat, while the inputs are echoed as the user's own text and never reformatted.
 */
#include "casework/report.h"

#include <cstdarg>
#include <cstdio>

#include "formats/text.h"

namespace brindle {

namespace {

// One blank, the 13 characters of the default caption and one blank make 15, so later notes line
// up under the first. A caption of another length does not move them.
constexpr std::size_t kNotesIndent = 15;  // " User's Notes: ", whatever the caption

}  // namespace

// Formats twice: the first pass only measures, the second writes into a string of exactly that
// length. For "%1.4f" and 0.5 the first pass returns 6 and the second writes "0.5000".
std::string ReportFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // A pass over the arguments uses the list up, so measuring takes a copy and leaves the
    // original for the writing pass.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length reports a formatting error; it becomes an empty string instead of a huge
    // size.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    // The extra one is for the terminating null, which lands on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

// Cuts at the last colon, so "Mean:" with "10" gives " Mean= 10", and earlier colons stay in the
// caption. Anything after that colon is dropped.
std::string InputReportLine(const std::string& caption, const std::string& text) {
    const std::string trimmed = Trimmed(caption);
    const auto colon = trimmed.rfind(':');
    if (colon == std::string::npos) return " Unnamed input X = " + trimmed + text;
    return " " + trimmed.substr(0, colon) + "= " + text;
}

// The choice alone selects the wording; a limit the analysis does not hold prints as zero.
std::string LimitLine(const CaseAnalysis& analysis, LimitChoice limits) {
    switch (limits) {
        case LimitChoice::TwoSided:
            return ReportFormat(" 95%% confidence limits on the percentage = %1.7f%% to %1.7f%% ",
                                analysis.lowerPercent.value_or(0.0), analysis.upperPercent.value_or(0.0));
        case LimitChoice::OneSidedLower:
            return ReportFormat(" 95%% (one-sided) lower confidence limit on the percentage = %1.7f%%",
                                analysis.lowerPercent.value_or(0.0));
        case LimitChoice::OneSidedUpper:
            return ReportFormat(" 95%% (one-sided) upper confidence limit on the percentage = %1.7f%%",
                                analysis.upperPercent.value_or(0.0));
    }
    return {};
}

std::string OneLineSource(const std::string& text) {
    std::string line;
    // Each character is replaced singly, so a carriage return with a line feed leaves two blanks
    // inside the line.
    for (const char c : text) line += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    return Trimmed(line);
}

std::vector<std::string> SourceLines(const std::string& source) {
    const std::string text = Trimmed(source);
    if (text.empty()) return {};
    return {std::string(" ") + kSourceCaption + text};
}

// The limits present in the analysis select the wording here, not a LimitChoice. Both must be
// tested first, or a two-sided result would print as a lower limit only.
std::string EffectSizeLine(const CaseAnalysis& analysis) {
    const std::string effect = ReportFormat(" Effect size (z) for the discrepancy = %1.4f", analysis.effectSize);
    if (analysis.effectLower && analysis.effectUpper)
        return ReportFormat("%s, 95%% confidence limits on z = %1.4f to %1.4f", effect.c_str(), *analysis.effectLower,
                            *analysis.effectUpper);
    if (analysis.effectLower)
        return ReportFormat("%s, 95%% (one-sided) lower confidence limit on z = %1.4f", effect.c_str(),
                            *analysis.effectLower);
    if (analysis.effectUpper)
        return ReportFormat("%s, 95%% (one-sided) upper confidence limit on z = %1.4f", effect.c_str(),
                            *analysis.effectUpper);
    return effect;
}

std::vector<std::string> ReportHeading(const std::string& programTitle, const std::string& commentsCaption,
                                       const std::vector<std::string>& notes, bool resultsHaveLines) {
    std::vector<std::string> lines;
    if (resultsHaveLines) lines.emplace_back(kReportSeparator);
    const Reference& reference = BuiltReference();
    lines.insert(lines.end(),
                 {"", programTitle, VersionLine(), "", reference.heading, reference.lines[0], reference.lines[1], "", ""});

    // Without notes the caption and its closing line are left out too.
    if (!notes.empty()) {
        lines.push_back(" " + commentsCaption + " " + notes.front());
        for (std::size_t i = 1; i < notes.size(); ++i) lines.push_back(std::string(kNotesIndent, ' ') + notes[i]);
        lines.emplace_back(" ");
    }
    return lines;
}

std::string StandardErrorOfEstimateLine(const CaseAnalysis& a) {
    return ReportFormat(" Standard error of estimate for regression equation =  %3.4f ", a.seEstimate);
}

// The limits passed should be those the analysis was computed with, since LimitLine follows the
// argument and EffectSizeLine follows the analysis. Probabilities are rounded to four decimals, so
// 0.00003 shows as 0.0000.
std::vector<std::string> IndividualReportLines(const CaseAnalysis& a, LimitChoice limits) {
    std::vector<std::string> lines;
    lines.emplace_back("");
    lines.emplace_back(" ANALYSIS OF THE INDIVIDUAL CASE:");
    lines.push_back(ReportFormat(" Individual's PREDICTED score from regession equation = %3.4f", a.predicted));
    lines.push_back(
        ReportFormat(" Discrepancy (obtained minus predicted) between individual's obtained and predicted "
                     "scores =  %1.4f",
                     a.discrepancy));
    lines.push_back(ReportFormat(
        " Standardized discrepancy between individual's obtained and predicted scores =  %1.4f", a.tStatistic));
    lines.emplace_back("");
    lines.emplace_back(" Significance test (t) on the standardized discrepancy between individual's obtained ");
    lines.emplace_back(" and predicted scores:");
    lines.push_back(ReportFormat(" One-tailed probability = %1.4f", a.pOneTailed));
    lines.push_back(ReportFormat(" Two-tailed probability = %1.4f", a.pTwoTailed));
    lines.emplace_back("");
    lines.push_back(
        ReportFormat(" Estimated percentage of population obtaining a discrepancy more extreme than "
                     "individual = %1.6f%%",
                     a.percentBeyond));
    lines.push_back(LimitLine(a, limits));
    lines.push_back(EffectSizeLine(a));
    lines.emplace_back("");
    return lines;
}

ReportContext ReportContextFor(const ComputeInputs& inputs, const std::string& source) {
    ReportContext context;
    context.variant = inputs.variant;
    context.programTitle = ProfileFor(inputs.variant).programTitle;
    context.captions = inputs.captions;
    context.texts = inputs.texts;
    context.limits = inputs.limits;
    context.source = source;
    return context;
}

std::vector<std::string> ReportBlock(const ReportContext& context, const CaseAnalysis& a, bool resultsHaveLines) {
    std::vector<std::string> lines =
        ReportHeading(context.programTitle, context.commentsCaption, context.notes, resultsHaveLines);
    lines.emplace_back(" INPUTS:");
    for (int k = 0; k < kInputCount; ++k) lines.push_back(InputReportLine(context.captions[k], context.texts[k]));
    for (const std::string& line : SourceLines(context.source)) lines.push_back(line);
    lines.insert(lines.end(), {"", "", " OUTPUTS:"});
    // Only this variant lists the correlation among the outputs.
    if (context.variant == Variant::TValue)
        lines.push_back(ReportFormat(" Estimated correlation between X and Y =  %3.4f ", a.correlation));
    // The parentheses keep a negative slope readable, as in 2.0000 + (-0.5000 * X).
    lines.push_back(ReportFormat(" Regression equation built from the summary data:  Y =  %3.4f + (%3.4f * X)",
                                 a.intercept, a.slope));
    lines.push_back(StandardErrorOfEstimateLine(a));
    // These lines open with their own blank line, so none is added before them.
    const auto individual = IndividualReportLines(a, context.limits);
    lines.insert(lines.end(), individual.begin(), individual.end());
    return lines;
}

}  // namespace brindle
