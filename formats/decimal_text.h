// Doubles as decimal text and back, exactly as std::to_chars and std::from_chars do it: the shortest text
// that reads back as the same double, and a decimal read to the nearest double. Where the standard library
// lacks them for floating point (the browser page's), the same results come from printf and strtod.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brindle {

// std::to_chars(value): "0.8", "1e+21", "-0", "inf".
std::string ShortestDecimal(double value);
// The same text appended to `text`, without a string of its own.
void AppendShortestDecimal(std::string& text, double value);

// std::to_chars(value, std::chars_format::fixed): the fewest digits without an exponent that read back as
// the same double ("100000", "0.00001"); a whole number beyond 2^53 has the digits of its exact value.
std::string ShortestPlainDecimal(double value);

// The value with three decimals, "%.3f": as the range checks quote a refused number and the correlation
// matrix shows a correlation.
std::string ThreeDecimals(double value);

// The longest number the programs write as a plain decimal, into a field or a file.
inline constexpr std::size_t kLongestPlainDecimal = 32;

// The text a field shows for value: ShortestPlainDecimal ("100000", "0.00001", "2147483647", "0" for -0);
// nothing when that is longer than kLongestPlainDecimal (1e300, 1e-40) or value is not finite.
std::optional<std::string> PlainDecimal(double value);

// A number as messages, reports and files write it: PlainDecimal, or the shortest text where there is none
// ("1e+300").
std::string NumberText(double value);

// The text with a decimal comma (one comma and no point, "0,8") written with a point; any other as it is.
std::string WithDecimalPoint(std::string text);

// The whole text read as std::from_chars reads a double ("-", digits, a point, an exponent; "inf", "nan");
// nothing when it does not read to its end, or lies beyond the range of a double.
std::optional<double> ReadDecimal(std::string_view text);

// The same through printf and strtod, whatever the standard library: kept apart so that tests can hold
// them against the standard library's.
namespace portable {
std::string ShortestDecimal(double value);
std::string ShortestPlainDecimal(double value);
std::optional<double> ReadDecimal(std::string_view text);
}  // namespace portable

}  // namespace brindle
