/*
 * Runs one search and turns its value or exception, plus the floating-point flags it raised, into
 * a single comparable string.
 */
#include "reference/search_outcome.h"

#include <cfenv>
#include <cstdio>
#include <exception>
#include <typeinfo>

#include "distrib/floating_point.h"
#include "method/extended.h"

namespace brindle::reference {

std::string SearchOutcome(NoncentralitySearch search, Extended df, Extended T, Extended p) {
    // Flags are sticky, so earlier ones would be reported as this search's.
    distrib::ClearFloatingPointFlags();
    std::string text;
    try {
        const Extended delta = search(df, T, p);
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.17g %La", static_cast<double>(delta), static_cast<long double>(delta));
        text = buffer;
    } catch (const std::exception& error) {
        text = std::string(typeid(error).name()) + ": " + error.what();
    }
    text += " flags " + std::to_string(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
    // The caller does not inherit the flags.
    distrib::ClearFloatingPointFlags();
    return text;
}

}  // namespace brindle::reference
