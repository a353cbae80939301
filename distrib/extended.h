// The floating type the distribution library and the confidence-limit search compute in, named once.
// It is long double: 80-bit extended precision on x86-64 (64-bit mantissa) and IEEE quadruple precision in
// WebAssembly. Where long double is plain double (macOS on arm64, MSVC) it is double, and a build with
// BRINDLE_LONG_DOUBLE_IS_DOUBLE makes it double anywhere, to check what such a platform computes.
#pragma once

namespace distrib {

#if defined(BRINDLE_LONG_DOUBLE_IS_DOUBLE)
using Extended = double;
#else
using Extended = long double;
#endif

// A literal of type Extended: 0.5_x, 5e-12_x. Written as a long double literal and rounded once to
// Extended, so that a double build rounds each inexact constant from its 64-bit value.
inline namespace literals {
constexpr Extended operator""_x(long double value) { return static_cast<Extended>(value); }
}  // namespace literals

}  // namespace distrib
