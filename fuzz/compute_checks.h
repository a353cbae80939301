// What the Compute targets hold every Compute to: the errors it may end in once its inputs have passed their
// checks (a floating-point fault, the limits out of the search's reach, or one of the distribution
// library's own messages), and what a success promises about the individual's analysis.
#pragma once

#include <string>

#include "casework/compute.h"
#include "method/confidence_limits.h"
#include "distrib/argument_error.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/recording_messenger.h"

namespace brindle::fuzzing {

inline bool IsKnownComputeError(const std::string& text) {
    for (const char* whole : {"Invalid floating point operation", "Floating point division by zero",
                              "Floating point overflow", brindle::kLimitsOutOfReach})
        if (text == whole) return true;
    for (int id = 1300; id <= 1363; ++id) {
        const std::string known = distrib::ErrorText(id);
        if (!known.empty() && text.starts_with(known)) return true;
    }
    return false;
}

// A success warns at most of the integration, puts the percentage beyond in [0, 50] and computes exactly
// the limits asked for, each a percentage, in order.
inline void CheckSuccessfulCase(const CaseAnalysis& a, LimitChoice limits, const testing::RecordingMessenger& messenger,
                                const std::string& what) {
    for (const auto& box : messenger.Boxes())
        Require(box.kind == "warning" && box.text == "Too many steps", "a success warns at most of the integration",
                what + box.text);
    Require(a.percentBeyond >= 0.0 && a.percentBeyond <= 50.0, "the percentage beyond lies in [0, 50]", what);
    const bool lower = limits != LimitChoice::OneSidedUpper;
    const bool upper = limits != LimitChoice::OneSidedLower;
    Require(a.lowerPercent.has_value() == lower && a.upperPercent.has_value() == upper,
            "exactly the limits asked for are computed", what);
    for (const auto& limit : {a.lowerPercent, a.upperPercent})
        if (limit) Require(*limit >= 0.0 && *limit <= 100.0, "a limit is a percentage", what);
    // NormalCdf is good to 1e-7 absolute (1e-5 on the percentage scale): deep in the tail both limits sit
    // on its floor and may come out in either order within that.
    if (lower && upper)
        Require(*a.lowerPercent <= *a.upperPercent + 1e-5, "the lower limit is not above the upper", what);
}

}  // namespace brindle::fuzzing
