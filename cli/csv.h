// The batch reads and writes CSV with the core's reader and field writer (core/csv.h), which the summary
// file shares.
#pragma once

#include "core/csv.h"

namespace brindle::cli {

using brindle::CsvField;
using brindle::CsvReader;
using brindle::CsvRecord;

}  // namespace brindle::cli
