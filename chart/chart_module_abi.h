// What brindle-cli and the chart module it loads (only for --chart) agree on. Both are built from the
// same sources by the same compiler, so the request passes C++ objects; the version guards against a
// module left over from another build.
#pragma once

#include <cstddef>

#include "casework/case_chart_model.h"

namespace brindle {

inline constexpr int kChartModuleVersion = 4;
inline constexpr const char* kChartModuleEntry = "brindle_write_chart";

struct ChartModuleRequest {
    int version = kChartModuleVersion;
    const CaseChartModel* model = nullptr;  // built by the caller, in its own "C" numeric locale
    const char* path = nullptr;  // .png, .svg or .pdf
};

// 0 when the file is written; otherwise non-zero, with the reason in `message` (NUL-terminated).
using ChartModuleEntry = int (*)(const ChartModuleRequest* request, char* message, std::size_t messageSize);

}  // namespace brindle
