// Many cases at once: a CSV table of cases in, one result row per case out (CSV, or JSON Lines), in the
// same order. A refused case gets the program's message in its error column and the batch goes on. Rows
// are computed on several threads; at most a fixed window of rows is held at once, however long the input.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "casework/case_table.h"

namespace brindle {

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
