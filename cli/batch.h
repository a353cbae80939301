// Many cases at once: a CSV table of cases in, a CSV table of results out, one row per case in the
// same order. A refused case gets the program's message in its error column and the batch goes on.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "core/analysis.h"

namespace brindle::cli {

// Runs every row of input; sourceName names the input in messages. kExitSuccess once the whole input
// was read (refused rows included), kExitUsage when its header is unusable.
int RunBatch(std::istream& input, const std::string& sourceName, LimitChoice defaultLimits, std::ostream& out,
             std::ostream& err);

// RunBatch on the named file, or on standardInput for "-"; kExitUsage when the file cannot be read.
int RunBatchFile(const std::string& file, std::istream& standardInput, LimitChoice defaultLimits, std::ostream& out,
                 std::ostream& err);

}  // namespace brindle::cli
