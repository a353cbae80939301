// brindle-cli without the process around it: main passes its arguments and the standard streams, tests
// pass string streams.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace brindle::cli {

// args without the program name; the result is the exit status.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// One case: the report on out and kExitSuccess, or the program's message on err and kExitRefused.
// Warnings of a successful Compute go to err as well.
int RunSingleCase(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace brindle::cli
