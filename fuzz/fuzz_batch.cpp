// brindle-cli --batch on any CSV text: the header is refused with a reason, or every record gets one
// output row with the header's columns, whose numbers are finite and whose error column explains a
// refusal. The input is cut after its fifth line break: a batch costs the sum of its rows, and one row
// with the largest sample size takes seconds, so more rows would only make the fuzzer slow.
#include <cstdint>
#include <sstream>
#include <string>

#include "casework/batch.h"
#include "cli/options.h"
#include "fuzz/batch_checks.h"
#include "fuzz/fuzz_check.h"

namespace {

using brindle::fuzzing::FirstLines;
using brindle::fuzzing::Require;

constexpr std::size_t kResultColumns = 18;  // correlation ... z_upper, error

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = FirstLines(std::string(reinterpret_cast<const char*>(data), size));
    std::istringstream in(input);
    std::ostringstream out, err;
    brindle::BatchSettings settings;
    settings.jobs = 2;  // the rows' threads and the ring of rows in flight are part of what is fuzzed
    const brindle::BatchEnd status = brindle::RunBatch(in, "fuzz input", settings, out, err);
    Require(status == brindle::BatchEnd::Done || status == brindle::BatchEnd::Unreadable, "the batch ends with its codes",
            input);
    if (status == brindle::BatchEnd::Unreadable) {
        Require(out.str().empty() && err.str().starts_with("brindle-cli: "), "an unusable header is explained",
                input + "\n->\n" + err.str());
        return 0;
    }
    brindle::fuzzing::CheckBatchOutput(input, out.str(), kResultColumns, kResultColumns + 8);
    return 0;
}
