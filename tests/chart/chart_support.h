// The worked example (mean X 100, SD X 15, mean Y 105, SD Y 15, r 0.8, N 40, X 120, Y 100) run through
// Compute, and the numbers its report prints, read back from the report's lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "casework/case_chart_model.h"
#include "casework/compute.h"
#include "casework/report.h"
#include "tests/support/recording_messenger.h"

namespace brindle::testing {

// The chart's case together with the inputs as typed, for the report.
struct ComputedChartCase : ChartCase {
    ComputeInputs inputs;
};

inline ComputedChartCase ComputedCase(std::array<std::string, kInputCount> texts,
                                      LimitChoice limits = LimitChoice::TwoSided,
                                      Variant variant = Variant::Correlation) {
    ComputeInputs inputs;
    inputs.variant = variant;
    inputs.texts = texts;
    inputs.captions = InputCaptions(variant);
    inputs.limits = limits;
    RecordingMessenger messenger;
    const ComputeResult result = RunCompute(inputs, messenger, nullptr);
    EXPECT_EQ(result.outcome, ComputeOutcome::Success);
    ComputedChartCase computed;
    static_cast<ChartCase&>(computed) = {result.numbers, limits, result.analysis, "Worked example", ""};
    computed.inputs = inputs;
    return computed;
}

inline const std::array<std::string, kInputCount> kWorkedExample = {"100", "15", "105", "15",
                                                                    "0.8", "40", "120", "100"};

// The report's lines for the case.
inline std::vector<std::string> PrintedLines(const ComputedChartCase& chartCase) {
    ReportContext context;
    context.variant = chartCase.inputs.variant;
    context.captions = chartCase.inputs.captions;
    context.texts = chartCase.inputs.texts;
    context.limits = chartCase.inputs.limits;
    return ReportBlock(context, chartCase.analysis, false);
}

// The numbers the report prints in the line that starts with `start`, in order.
inline std::vector<double> PrintedNumbers(const ComputedChartCase& chartCase, const std::string& start) {
    for (const std::string& line : PrintedLines(chartCase)) {
        if (!line.starts_with(start)) continue;
        std::vector<double> numbers;
        const char* text = line.c_str() + start.size();
        while (*text != '\0') {
            char* end = nullptr;
            const double value = std::strtod(text, &end);
            if (end != text && (*text == '-' || (*text >= '0' && *text <= '9'))) {
                numbers.push_back(value);
                text = end;
            } else {
                ++text;
            }
        }
        return numbers;
    }
    ADD_FAILURE() << "no printed line starts with " << start;
    return {};
}

inline constexpr const char* kPercentLine =
    " Estimated percentage of population obtaining a discrepancy more extreme than individual =";
inline constexpr const char* kLimitsLine = " 95%";

}  // namespace brindle::testing
