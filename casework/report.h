// The plain-text report block that every successful Compute appends to the results.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "casework/compute.h"

namespace brindle {

inline constexpr const char* kReportSeparator = "------------------------------------";
inline constexpr const char* kCommentsCaption = "User's Notes:";

struct ReportContext {
    Variant variant = Variant::Correlation;
    std::string programTitle;
    std::array<std::string, kInputCount> captions;
    std::array<std::string, kInputCount> texts;  // as typed
    std::string commentsCaption = kCommentsCaption;
    std::vector<std::string> notes;  // lines of the notes field
    LimitChoice limits = LimitChoice::TwoSided;
    std::string source;  // where the control sample's statistics were published; empty when not given
};

// The context of a report on these inputs: their program's title, the captions, the texts as typed and the
// limits; no notes and no source.
ReportContext ReportContextFor(const ComputeInputs& inputs, const std::string& source = {});

// The block's lines, opening with the separator when the results already hold a line.
std::vector<std::string> ReportBlock(const ReportContext& context, const CaseAnalysis& analysis, bool resultsHaveLines);

// " <caption before its last colon>= <text>".
std::string InputReportLine(const std::string& caption, const std::string& text);

// A source as typed in a field of several lines, on one line: line breaks and tabs as blanks, trimmed.
std::string OneLineSource(const std::string& text);

inline constexpr const char* kSourceCaption = "Source of the control sample's statistics: ";

// " Source of the control sample's statistics: ...", the line after the inputs; none for an empty source.
std::vector<std::string> SourceLines(const std::string& source);

// The confidence-limit line for the chosen limits.
std::string LimitLine(const CaseAnalysis& analysis, LimitChoice limits);

// The effect size and its limits, as the percentage's limits bound it: both when two-sided, else the one
// bound on the side the one-sided limit gives.
std::string EffectSizeLine(const CaseAnalysis& analysis);

// The pieces every report block is made of, for the blocks of other analyses.

// printf's formatting into a string.
std::string ReportFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The block's opening: the separator when the results already hold a line, the title, the reference and
// the notes; the inputs follow.
std::vector<std::string> ReportHeading(const std::string& programTitle, const std::string& commentsCaption,
                                       const std::vector<std::string>& notes, bool resultsHaveLines);

// " Standard error of estimate for regression equation =  ...".
std::string StandardErrorOfEstimateLine(const CaseAnalysis& analysis);

// From the blank line after the standard error of estimate to the block's end: the individual's predicted
// score, discrepancy and t, the probabilities, the percentage and its limits, the effect size and its limits.
std::vector<std::string> IndividualReportLines(const CaseAnalysis& analysis, LimitChoice limits);

}  // namespace brindle
