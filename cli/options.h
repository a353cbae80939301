// The command line of brindle-cli: one case given by options, or a batch file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "casework/result_table.h"
#include "casework/compute.h"

namespace brindle::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRefused = 1;  // the program refused an input or the analysis
inline constexpr int kExitUsage = 2;    // bad command line, or a batch file that cannot be read
inline constexpr int kExitChart = 3;    // the report was written, but the chart (--chart) could not be

enum class Mode { SingleCase, Batch, Help, Version };

struct Options {
    Mode mode = Mode::SingleCase;
    Variant variant = Variant::Correlation;
    std::array<std::string, kInputCount> texts;  // single case, exactly as given
    LimitChoice limits = LimitChoice::TwoSided;
    std::vector<std::string> notes;
    std::optional<std::string> source;         // where the sample's statistics were published
    std::string batchFile;                     // "-" for standard input
    bool batchEquation = false;                // the batch's rows are individuals for the equation in texts 1 to 6
    OutputFormat format = OutputFormat::Text;  // a batch writes Csv in place of Text
    unsigned jobs = 0;                         // threads for a batch; 0 for one per core
    std::string chartFile;                     // --chart: the case's chart as PNG, SVG or PDF, by the file's extension
    // The analysis with several predictors: the summary file, the individual's scores by variable name (as
    // given, in the order given), the criterion's name when not the file's last variable. texts[5] is --n.
    std::string summaryFile;
    std::vector<std::pair<std::string, std::string>> scores;
    std::string criterion;

    bool Multiple() const { return !summaryFile.empty(); }
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // empty when the command line is usable
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);


std::string ShortUsage();
// A usage error as written to standard error: the message, the short usage and where to find more.
std::string UsageError(const std::string& message);
std::string Help();

}  // namespace brindle::cli
