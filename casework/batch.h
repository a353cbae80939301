// Many cases at once: a CSV table of cases in, one result row per case out (CSV, or JSON Lines), in the
// same order. A refused case gets the program's message in its error column and the batch goes on. Rows
// are computed on several threads; at most a fixed window of rows is held at once, however long the input.
#pragma once

#include <array>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "casework/compute.h"
#include "casework/result_table.h"
#include "casework/multiple_compute.h"

namespace brindle {

inline constexpr int kSummaryInputCount = 6;  // inputs 1 to 6 build the equation; 7 and 8 are the individual

// The summary statistics of one regression equation given on the command line: every row of the batch
// is an individual assessed against it, and needs only x and y.
struct Equation {
    Variant variant = Variant::Correlation;
    std::array<std::string, kSummaryInputCount> texts;  // mean_x, sd_x, mean_y, sd_y, r or t, n
};

struct BatchSettings {
    LimitChoice defaultLimits = LimitChoice::TwoSided;
    OutputFormat format = OutputFormat::Csv;
    unsigned jobs = 1;  // threads computing rows; one job computes them on the calling thread
    std::optional<Equation> equation;
    // The analysis with several predictors: the equation of a summary file (its scores unused), and every
    // row an individual with a score in each variable's column.
    std::optional<MultipleInputs> multipleEquation;
    // Where the control sample's statistics were published: a `source` column in every output row.
    std::optional<std::string> source;
    // Called after each row is written, with the number of rows written so far (for a progress display).
    std::function<void(std::size_t)> rowWritten;
};

// Why a score given for the variable name cannot be read: "the score for memory ('abc') is not a number".
std::string ScoreProblem(const std::string& name, const std::string& text);

// The number of threads a batch uses when none is asked for: one per core.
unsigned DefaultJobs();

// How a batch ended.
enum class BatchEnd {
    Done,             // the whole input was read, refused rows included
    EquationRefused,  // the equation every row is assessed against was refused; no row was read
    Unreadable,       // the input could not be read, or its header is unusable
};

// Runs every row of input; sourceName names the input in messages.
BatchEnd RunBatch(std::istream& input, const std::string& sourceName, const BatchSettings& settings, std::ostream& out,
                  std::ostream& err);

// RunBatch on the named file, or on standardInput for "-"; Unreadable when the file cannot be read.
BatchEnd RunBatchFile(const std::string& file, std::istream& standardInput, const BatchSettings& settings,
                      std::ostream& out, std::ostream& err);

}  // namespace brindle
