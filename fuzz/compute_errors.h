// The errors a Compute may end in once its inputs have passed their checks: a floating-point fault, the
// limits out of the search's reach, or one of the distribution library's own messages.
#pragma once

#include <string>

#include "core/confidence_limits.h"
#include "distrib/argument_error.h"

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

}  // namespace brindle::fuzzing
