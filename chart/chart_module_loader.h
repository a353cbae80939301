// brindle-cli's way to the chart: the chart module (Qt and Qt Charts) is loaded only when a chart is
// asked for, so that the tool itself starts without Qt. The module is looked for beside the executable
// (the build tree) and in the library folder of an installed tree (BRINDLE_CHART_MODULE_FROM_BINDIR,
// relative to bin/).
#pragma once

#include <string>
#include <vector>

#include "casework/case_chart_model.h"

namespace brindle {

// Where the module is looked for, in order.
std::vector<std::string> ChartModuleCandidates();

// Writes the chart to path through the module; false with the reason in `error` when the
// module cannot be found or loaded or the file cannot be written (no file is left half-written).
bool WriteChartThroughModule(const CaseChartModel& model, const std::string& path, std::string& error);

}  // namespace brindle
