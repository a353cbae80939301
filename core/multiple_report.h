// The report block of the analysis with several predictors: the block of the analysis with one predictor
// (core/report.h), with the control sample's variables and correlation matrix between the inputs and the
// outputs, and the equation naming each predictor.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/multiple_regression.h"
#include "core/report.h"

namespace brindle {

struct MultipleReportContext {
    std::string programTitle;
    std::string commentsCaption = kCommentsCaption;
    std::vector<std::string> notes;  // lines of the notes field
    // The inputs as the front end took them, (caption, text as typed), reported by InputReportLine; when
    // empty, the sample size and the individual's scores are reported from the numbers.
    std::vector<std::pair<std::string, std::string>> inputs;
};

// The block's lines, opening with the separator when the results already hold a line.
std::vector<std::string> MultipleReportBlock(const MultipleReportContext& context, const MultipleInputs& inputs,
                                             const MultipleAnalysis& analysis, bool resultsHaveLines);

// " Regression equation built from the summary data:  Y =  a + (b1 * name1) + ...".
std::string MultipleEquationLine(const MultipleInputs& inputs, const MultipleAnalysis& analysis);

}  // namespace brindle
