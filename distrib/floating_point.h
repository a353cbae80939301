// Floating-point error checking for the library and the analysis.
//
// The numeric code assumes that an invalid operation, a division by zero and an overflow end the current
// action with an error, while underflow, denormals and inexact results pass silently. Hardware traps cannot
// be turned into C++ exceptions portably, so the code works with the sticky status flags instead: a
// `FloatingPointScope` isolates one routine's flags from its caller's, and `CheckFloatingPoint` raises the
// matching exception at the points where a result is about to be used (loop tests, returns).
#pragma once

#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace distrib {

class FloatingPointError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InvalidOperationError : public FloatingPointError {
public:
    InvalidOperationError() : FloatingPointError("Invalid floating point operation") {}
};

class DivisionByZeroError : public FloatingPointError {
public:
    DivisionByZeroError() : FloatingPointError("Floating point division by zero") {}
};

class OverflowError : public FloatingPointError {
public:
    OverflowError() : FloatingPointError("Floating point overflow") {}
};

// The faults that end an action.
enum FloatingPointFault { kInvalidOperation = 1, kDivisionByZero = 2, kOverflow = 4 };

// False where the hardware keeps no status flags (WebAssembly). There the faults are noted from the values
// with NoteFloatingPointFault, at the points where they can arise, and checked as the flags are.
bool HasFloatingPointFlags();

// Notes faults (FloatingPointFault bits) found from the values, as the hardware's flags where it has them.
void NoteFloatingPointFault(int faults);

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
// The hardware flags every fault: plain doubles.
using Noted = double;
#else
// A double whose arithmetic notes the faults the hardware would have flagged, from the operands and the
// result: a NaN from operands that are not NaN (an invalid operation), an infinity from finite operands (an
// overflow, or a division by zero when a finite non-zero value is divided by zero). Each operation is the
// plain double operation, so the values are those of plain doubles.
class Noted {
public:
    constexpr Noted(double value = 0.0) : value_(value) {}
    explicit constexpr operator double() const { return value_; }

    friend Noted operator+(Noted a, Noted b) { return Result(a.value_ + b.value_, a.value_, b.value_); }
    friend Noted operator-(Noted a, Noted b) { return Result(a.value_ - b.value_, a.value_, b.value_); }
    friend Noted operator*(Noted a, Noted b) { return Result(a.value_ * b.value_, a.value_, b.value_); }
    friend Noted operator/(Noted a, Noted b) {
        if (b.value_ == 0.0 && isfinite(a.value_) && a.value_ != 0.0) {
            NoteFloatingPointFault(kDivisionByZero);
            return a.value_ / b.value_;
        }
        return Result(a.value_ / b.value_, a.value_, b.value_);
    }
    friend Noted operator-(Noted a) { return -a.value_; }
    friend bool operator<(Noted a, Noted b) { return a.value_ < b.value_; }
    friend Noted sqrt(Noted a) { return Result(sqrt(a.value_), a.value_, a.value_); }

private:
    static Noted Result(double result, double a, double b) {
        if (isnan(result) && !isnan(a) && !isnan(b))
            NoteFloatingPointFault(kInvalidOperation);
        else if (isinf(result) && isfinite(a) && isfinite(b))
            NoteFloatingPointFault(kOverflow);
        return result;
    }
    double value_;
};
#endif

// Throws the matching error when an invalid operation, division by zero or overflow has happened since the
// flags were last cleared, clearing those flags. When several have, a division by zero or an overflow is
// named before an invalid operation: the infinity they leave is what makes a later step invalid
// (inf - inf, 0 * inf), and a hardware trap would have stopped at them.
void CheckFloatingPoint();

// Clears the invalid, division-by-zero and overflow flags; call at the start of a top-level action.
void ClearFloatingPointFlags();

// Holds the caller's pending flags aside for the lifetime of one routine, so that the routine reports
// only its own errors and the caller's pending ones stay pending for the caller's own check.
class FloatingPointScope {
public:
    FloatingPointScope();
    ~FloatingPointScope();
    FloatingPointScope(const FloatingPointScope&) = delete;
    FloatingPointScope& operator=(const FloatingPointScope&) = delete;

    // The value, after checking that nothing trapped while computing it. Without status flags, or for a
    // type computed in software, which raises none, a value that is not finite is the trace of the fault:
    // NaN of an invalid operation, infinity of an overflow.
    template <typename T>
    T Checked(T value) {
        if (!HasFloatingPointFlags() || !std::is_floating_point_v<T>) {
            if (value != value) NoteFloatingPointFault(kInvalidOperation);
            else if (value - value != value - value) NoteFloatingPointFault(kOverflow);
        }
        CheckFloatingPoint();
        return value;
    }

private:
    int held_;
};

}  // namespace distrib
