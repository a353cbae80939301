// The summary file: a control sample's published statistics as CSV (UTF-8), for the analysis with several
// predictors. The header is `variable,mean,sd,` and then the variables' names in the order of the rows;
// each row gives a variable's name, mean, SD and its correlations with the variables of the header:
//
//   variable,mean,sd,age,education,memory,n
//   age,45.2,12.1,1,0.31,-0.22,40
//   education,12.4,2.9,0.31,1,0.40,40
//   memory,31.0,6.2,-0.22,0.40,1,40
//
// Names are letters, digits, '_' and '.', start with a letter, are unique, and are none of `variable`,
// `mean`, `sd`, `n` and `source`. The optional column `n` (the same in every row) gives the sample size,
// the optional column `source` (text, the same in every row or given in the first row alone) where the
// statistics were published, so that the file stays a plain table for R and pandas. The
// matrix may be whole or one triangle with the other one's cells empty; a diagonal cell is 1 or empty.
// An unnamed first column (its header field empty, as R's write.csv writes the row names) is passed
// over, and any field may be quoted, so that R's
//   write.csv(cbind(variable = names(d), mean = colMeans(d), sd = sapply(d, sd), cor(d)), "summary.csv")
// reads as it is.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "method/multiple_regression.h"

namespace brindle {

struct SummaryStatistics {
    std::vector<SampleVariable> variables;          // in the rows' order
    std::vector<std::vector<double>> correlations;  // whole: a triangle given alone is mirrored, the diagonal 1
    std::optional<double> n;
    std::optional<std::string> source;  // where the statistics were published, when the file says
    bool operator==(const SummaryStatistics&) const = default;
};

struct SummaryReading {
    SummaryStatistics statistics;
    std::vector<int> rowLines;  // the line of each variable's row, for messages about its values
    std::string error;          // empty when the file was read; else "Line L, column C: expected ..., found ..."
};

// Reads a summary file's content; a malformed one is refused with the line and column of the first
// problem and what was expected there.
SummaryReading ReadSummary(std::istream& input);
SummaryReading ReadSummaryText(const std::string& text);
// The file at path; the error also says when the file cannot be read.
SummaryReading ReadSummaryFile(const std::string& path);

// Why name cannot name a variable, or an empty string when it can.
std::string VariableNameProblem(const std::string& name);

// The file's content: the whole matrix, the n column when n is known, the source column when given, every number as NumberText writes it
// (a plain decimal wherever one holds it), which reads back as the same double. Throws std::invalid_argument when the
// statistics could not be read back (a name refused by VariableNameProblem or used twice, a matrix of the wrong shape,
// a number that is not finite).
std::string SummaryText(const SummaryStatistics& summary);

// Writes SummaryText to path, whole or not at all (ReplaceFile); throws FileError or std::invalid_argument.
void WriteSummaryFile(const std::string& path, const SummaryStatistics& summary);

// The summary arranged for the analysis: the criterion (the variable so named, or the last one when
// criterion is empty) last, the other variables in the file's order as the predictors, and the matrix
// in that order; n from the file, else 0. The individual's scores are left for the caller. Throws
// std::invalid_argument with UnknownCriterion when no variable has that name.
MultipleInputs InputsFromSummary(const SummaryStatistics& summary, const std::string& criterion = {});

// The summary of the analysis's inputs: their variables and matrix, with n when given.
SummaryStatistics SummaryOf(const MultipleInputs& inputs, std::optional<double> n);
std::string UnknownCriterion(const std::string& criterion);

}  // namespace brindle
