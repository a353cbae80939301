// What a fuzz target does when an input breaks a promise: say which, and abort so that libFuzzer keeps
// the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace brindle::fuzzing {

inline void Require(bool holds, const char* promise, const std::string& detail = {}) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
    std::abort();
}

// True when the text holds "nan" or "inf" in any letter case, as printf writes them.
inline bool HasNonFiniteNumber(const std::string& text) {
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const auto lower = [&](std::size_t j) { return static_cast<char>(text[i + j] | 0x20); };
        if ((lower(0) == 'n' && lower(1) == 'a' && lower(2) == 'n') ||
            (lower(0) == 'i' && lower(1) == 'n' && lower(2) == 'f'))
            return true;
    }
    return false;
}

}  // namespace brindle::fuzzing
