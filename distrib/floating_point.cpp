#include "distrib/floating_point.h"

#include <cfenv>

namespace distrib {

namespace {

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
// The hardware's sticky status flags.
constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

int FaultsOf(int flags) {
    return (flags & FE_INVALID ? kInvalidOperation : 0) | (flags & FE_DIVBYZERO ? kDivisionByZero : 0) |
           (flags & FE_OVERFLOW ? kOverflow : 0);
}
int Raised() { return FaultsOf(std::fetestexcept(kTrapped)); }
void Clear(int faults) {
    std::feclearexcept((faults & kInvalidOperation ? FE_INVALID : 0) | (faults & kDivisionByZero ? FE_DIVBYZERO : 0) |
                       (faults & kOverflow ? FE_OVERFLOW : 0));
}
void Raise(int faults) {
    std::feraiseexcept((faults & kInvalidOperation ? FE_INVALID : 0) | (faults & kDivisionByZero ? FE_DIVBYZERO : 0) |
                       (faults & kOverflow ? FE_OVERFLOW : 0));
}
#else
// No status flags (WebAssembly): the faults noted from the values (NoteFloatingPointFault) stand in for them.
thread_local int noted = 0;
int Raised() { return noted; }
void Clear(int faults) { noted &= ~faults; }
void Raise(int faults) { noted |= faults; }
#endif

constexpr int kAll = kInvalidOperation | kDivisionByZero | kOverflow;

}  // namespace

bool HasFloatingPointFlags() {
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
    return true;
#else
    return false;
#endif
}

void NoteFloatingPointFault(int faults) { Raise(faults); }

void CheckFloatingPoint() {
    const int raised = Raised();
    if (raised == 0) return;
    Clear(raised);
    if (raised & kDivisionByZero) throw DivisionByZeroError();
    if (raised & kOverflow) throw OverflowError();
    throw InvalidOperationError();
}

void ClearFloatingPointFlags() { Clear(kAll); }

FloatingPointScope::FloatingPointScope() : held_(Raised()) {
    if (held_ != 0) Clear(held_);
}

FloatingPointScope::~FloatingPointScope() {
    // On an exception the routine's own flags were already consumed by CheckFloatingPoint, or are
    // dropped here with it: the error has been reported once.
    const int own = Raised();
    if (own != 0) Clear(own);
    if (held_ != 0) Raise(held_);
}

}  // namespace distrib
