// The floating type the distribution library and the confidence-limit search compute in, named once.
//
// Where long double has at least a 64-bit mantissa it is long double: 80-bit extended precision on x86-64,
// IEEE quadruple precision in WebAssembly. Where long double is plain double (MSVC, macOS on arm64), or in a
// build with BRINDLE_LONG_DOUBLE_IS_DOUBLE, which builds as such a platform would, it is a 64-bit mantissa
// in software (Boost.Multiprecision's cpp_bin_float, with the x87 format's exponent range), so that every
// platform prints the same reports. BRINDLE_EXTENDED_IS_DOUBLE makes it plain double, to measure what that
// would change.
//
// The library calls the mathematical functions unqualified (exp(x), not std::exp(x)), so that the software
// type finds its own; distrib::functions gives the built-in types the standard library's.
#pragma once

#include <cfloat>
#include <cmath>

#if defined(BRINDLE_EXTENDED_IS_DOUBLE)
#define BRINDLE_EXTENDED_KIND 1
#elif LDBL_MANT_DIG >= 64 && !defined(BRINDLE_LONG_DOUBLE_IS_DOUBLE)
#define BRINDLE_EXTENDED_KIND 0
#else
#define BRINDLE_EXTENDED_KIND 2
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstdint>
#include <cstdlib>
#include <string>
#endif

namespace distrib {

#if BRINDLE_EXTENDED_KIND == 0
using Extended = long double;
#elif BRINDLE_EXTENDED_KIND == 1
using Extended = double;
#else
using Extended = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void, std::int16_t, -16382, 16383>,
    boost::multiprecision::et_off>;
#endif

// True when Extended is a built-in type, whose operations raise the hardware's floating-point flags.
inline constexpr bool kExtendedIsBuiltIn = BRINDLE_EXTENDED_KIND != 2;

// A literal of type Extended: 0.5_x, 5e-12_x.
inline namespace literals {
#if BRINDLE_EXTENDED_KIND != 2
constexpr Extended operator""_x(long double value) { return static_cast<Extended>(value); }
#else
// A decimal literal's text rounded once to the 64-bit mantissa, when it is first used; a hexadecimal one
// (which only the tests write, each exact in double) through the C library.
inline Extended LiteralValue(const std::string& text) {
    if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return Extended(std::strtold(text.c_str(), nullptr));
    return Extended(text);
}
template <char... Digits>
Extended operator""_x() {
    static const Extended value = LiteralValue(std::string{Digits...});
    return value;
}
#endif
}  // namespace literals

// The mathematical functions, found unqualified by the built-in types and the software type alike; code
// outside the library takes them with `using namespace distrib::functions;`.
inline namespace functions {
using std::erf;
using std::erfc;
using std::exp;
using std::fabs;
using std::floor;
using std::isfinite;
using std::isgreater;
using std::isinf;
using std::isless;
using std::isnan;
using std::log;
using std::log1p;
using std::nearbyint;
using std::nextafter;
using std::pow;
using std::sqrt;
using std::trunc;
#if BRINDLE_EXTENDED_KIND == 2
// Comparisons that raise nothing for a NaN, as the standard's are for the built-in types: in software every
// comparison is so.
inline bool isgreater(const Extended& a, const Extended& b) { return a > b; }
inline bool isless(const Extended& a, const Extended& b) { return a < b; }
#endif
}  // namespace functions

}  // namespace distrib
