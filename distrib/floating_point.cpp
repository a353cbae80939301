#include "distrib/floating_point.h"

#include <cfenv>

namespace distrib {

namespace {
constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

void CheckFloatingPoint() {
    const int raised = std::fetestexcept(kTrapped);
    if (raised == 0) return;
    std::feclearexcept(raised);
    if (raised & FE_DIVBYZERO) throw DivisionByZeroError();
    if (raised & FE_OVERFLOW) throw OverflowError();
    throw InvalidOperationError();
}

void ClearFloatingPointFlags() { std::feclearexcept(kTrapped); }

FloatingPointScope::FloatingPointScope() : held_(std::fetestexcept(kTrapped)) {
    if (held_ != 0) std::feclearexcept(held_);
}

FloatingPointScope::~FloatingPointScope() {
    // On an exception the routine's own flags were already consumed by CheckFloatingPoint, or are
    // dropped here with it: the error has been reported once.
    const int own = std::fetestexcept(kTrapped);
    if (own != 0) std::feclearexcept(own);
    if (held_ != 0) std::feraiseexcept(held_);
}

}  // namespace distrib
