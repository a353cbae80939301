// Doubles as decimal text and back, exactly as std::to_chars and std::from_chars do it: the shortest text
// that reads back as the same double, and a decimal read to the nearest double. Where the standard library
// lacks them for floating point (the browser page's), the same results come from printf and strtod.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindle {

// std::to_chars(value): "0.8", "1e+21", "-0", "inf".
std::string ShortestDecimal(double value);

// The whole text read as std::from_chars reads a double ("-", digits, a point, an exponent; "inf", "nan");
// nothing when it does not read to its end, or lies beyond the range of a double.
std::optional<double> ReadDecimal(std::string_view text);

// The same through printf and strtod, whatever the standard library: kept apart so that tests can hold
// them against the standard library's.
namespace portable {
std::string ShortestDecimal(double value);
std::optional<double> ReadDecimal(std::string_view text);
}  // namespace portable

}  // namespace brindle
