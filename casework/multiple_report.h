// The report block of the analysis with several predictors: the block of the analysis with one predictor
// (casework/report.h), with the control sample's variables and correlation matrix between the inputs and the
// outputs, and the equation naming each predictor.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "method/multiple_regression.h"
#include "casework/report.h"

namespace brindle {

struct MultipleReportContext {
    std::string programTitle;
    std::string commentsCaption = kCommentsCaption;
    std::vector<std::string> notes;  // lines of the notes field
    // The inputs as the front end took them, (caption, text as typed), reported by InputReportLine; when
    // empty, the sample size and the individual's scores are reported as the shortest texts of the numbers.
    std::vector<std::pair<std::string, std::string>> inputs;
    std::string source;  // where the control sample's statistics were published; empty when not given
};

// The program's caption (the report's third line) and its about text.
const std::string& MultipleProgramTitle();
const std::string& MultipleAboutText();

inline constexpr const char* kSampleSizeCaption = "Sample size:";

// The caption of a variable's score on the worksheet: "Individual's score on age:", or for the criterion
// "Individual's OBTAINED score on memory:".
std::string ScoreCaption(const std::string& name, bool criterion);

// The inputs as the worksheet reports them: the sample size, then each variable's score, as typed.
std::vector<std::pair<std::string, std::string>> MultipleReportInputs(const std::string& sampleSizeText,
                                                                      const std::vector<SampleVariable>& variables,
                                                                      const std::vector<std::string>& scoreTexts);

// The block's lines, opening with the separator when the results already hold a line.
std::vector<std::string> MultipleReportBlock(const MultipleReportContext& context, const MultipleInputs& inputs,
                                             const MultipleAnalysis& analysis, bool resultsHaveLines);

// " Regression equation built from the summary data:  Y =  a + (b1 * name1) + ...".
std::string MultipleEquationLine(const MultipleInputs& inputs, const MultipleAnalysis& analysis);

}  // namespace brindle
