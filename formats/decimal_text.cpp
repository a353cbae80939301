/*
 * Converts doubles to text that reads back as the same value, and text to doubles. The portable
 * namespace does it with snprintf and strtod and is compiled in either case; where the library has
 * floating-point to_chars, the public functions use <charconv> instead, otherwise they forward to
 * portable. PlainDecimal, NumberText and ThreeDecimals add display rules on top, and
 * WithDecimalPoint prepares typed text. No state is kept between calls.
 */
#include "formats/decimal_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace brindle {

namespace portable {

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Only text is folded to lower case, so word must be given in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// The shortest digits that read back as |value| (printf rounds correctly), and the decimal exponent of the
// first: 1.25e-5 gives "125" and -5.
struct ShortestDigits {
    std::string digits;
    int exponent = 0;
};

// Tries 1 to 16 significant digits and stops at the first count that reads back exactly; 17 are
// enough for every double, so that count needs no test. Stopping at the first success also means
// that the digits carry no trailing zeros.
ShortestDigits Shortest(double magnitude) {
    char scientific[40];
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, magnitude);
        if (std::strtod(scientific, nullptr) == magnitude) break;
    }
    // If the loop ran out, the buffer still holds the 16-digit text, and this call writes the 17
    // digits.
    std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, magnitude);
    const std::string text = scientific;
    const std::size_t e = text.find('e');
    // One digit prints without a point, as in "1e-05", where e is at index 1 and there is no
    // fraction to copy.
    return {text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : std::string()), std::atoi(text.c_str() + e + 1)};
}

std::string Fixed(double magnitude, const ShortestDigits& shortest) {
    const std::string& digits = shortest.digits;
    const int exponent = shortest.exponent;
    // 1500 has digits "15" and exponent 3, so no digit falls after the point. Padding with zeros
    // would differ from the exact value for large numbers: 1e23 is stored as
    // 99999999999999991611392.
    if (exponent >= static_cast<int>(digits.size()) - 1) {
        // A whole number written out in full has the digits of its exact value, as printf's %.0f.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        return whole;
    }
    // 12.5 has digits "125" and exponent 1: two digits go before the point.
    if (exponent >= 0) return digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    // 0.00125 has digits "125" and exponent -3: two zeros follow the point.
    return "0." + std::string(-exponent - 1, '0') + digits;
}

std::string NonFinite(double value) {
    // A NaN compares false with everything, so its sign has to come from signbit.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

// Builds both notations and keeps the shorter, with fixed winning a tie: 10000 stays as it is
// against "1e+04", while 100000 becomes "1e+05". Zero is handled first and keeps its sign, as
// "-0".
std::string ShortestDecimal(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    const ShortestDigits shortest = Shortest(std::fabs(value));
    const std::string fixed = Fixed(std::fabs(value), shortest);
    const std::string& digits = shortest.digits;
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", shortest.exponent < 0 ? '-' : '+',
                  std::abs(shortest.exponent));
    const std::string scientific =
        digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + exponentText;
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string ShortestPlainDecimal(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    return sign + Fixed(std::fabs(value), Shortest(std::fabs(value)));
}

// Checks the grammar by hand before calling strtod, which would also take leading blanks, a plus
// sign or hexadecimal. The whole text must match; "5." and ".5" do.
std::optional<double> ReadDecimal(std::string_view text) {
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    if (EqualsIgnoringCase(rest, "inf") || EqualsIgnoringCase(rest, "infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (EqualsIgnoringCase(rest, "nan")) return negative ? -std::nan("") : std::nan("");
    // digits [. digits] or . digits, then e [sign] digits
    std::size_t i = 0, mantissaDigits = 0;
    bool nonzero = false;
    // Returns how many digits it passed and, as a side effect, sets nonzero when one of them is
    // not 0.
    const auto digitsFrom = [&](std::size_t& at) {
        const std::size_t start = at;
        for (; at < rest.size() && IsDigit(rest[at]); ++at)
            if (rest[at] != '0') nonzero = true;
        return at - start;
    };
    mantissaDigits += digitsFrom(i);
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        mantissaDigits += digitsFrom(i);
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        std::size_t at = i + 1;
        if (at < rest.size() && (rest[at] == '+' || rest[at] == '-')) ++at;
        // Exponent digits must not count as mantissa digits: without the restore, "0e5" would look
        // like an underflow and be refused.
        const bool saved = nonzero;
        if (digitsFrom(at) == 0) return std::nullopt;  // "1e" reads as 1 and stops before the e
        nonzero = saved;
        i = at;
    }
    if (i != rest.size()) return std::nullopt;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string whole(text);
    const double value = std::strtod(whole.c_str(), nullptr);
    // "1e999" comes back infinite and "1e-999" comes back as 0 despite a nonzero mantissa; both
    // are refused, while "0e5" gives 0.
    if (std::isinf(value) || (value == 0 && nonzero)) return std::nullopt;  // beyond the range of a double
    return value;
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)

std::string ShortestDecimal(double value) {
    std::string text;
    AppendShortestDecimal(text, value);
    return text;
}

void AppendShortestDecimal(std::string& text, double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminator, so the end pointer sets the length.
    text.append(buffer, end);
}

std::string ShortestPlainDecimal(double value) {
    char buffer[400];  // the longest is -DBL_MAX written out: 310 characters
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

std::optional<double> ReadDecimal(std::string_view text) {
    double value = 0.0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as the x of "1.5x" leaves stop short of the end, and a value out of range
    // sets error; both give nullopt.
    if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
    return value;
}

#else

std::string ShortestDecimal(double value) { return portable::ShortestDecimal(value); }

void AppendShortestDecimal(std::string& text, double value) { text += portable::ShortestDecimal(value); }

std::string ShortestPlainDecimal(double value) { return portable::ShortestPlainDecimal(value); }

std::optional<double> ReadDecimal(std::string_view text) { return portable::ReadDecimal(text); }

#endif

// Gives nothing for infinities, NaN and texts longer than kLongestPlainDecimal. Negative zero
// becomes "0" here, whereas ShortestPlainDecimal writes "-0".
std::optional<std::string> PlainDecimal(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return "0";
    std::string text = ShortestPlainDecimal(value);
    if (text.size() > kLongestPlainDecimal) return std::nullopt;
    return text;
}

// Values that PlainDecimal declines fall back to the shortest form, so they appear as "inf", "nan"
// or, where shorter, with an exponent.
std::string NumberText(double value) { return PlainDecimal(value).value_or(ShortestDecimal(value)); }

std::string ThreeDecimals(double value) {
    char buffer[400];  // -DBL_MAX has 309 digits before the point
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// Replaces a comma only when it is the sole one and there is no point: "3,14" becomes "3.14",
// while "1,234,567" and "1,234.5" are returned unchanged. A lone comma is taken as the decimal
// mark, so "1,234" becomes "1.234".
std::string WithDecimalPoint(std::string text) {
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos && text.find(',', comma + 1) == std::string::npos &&
        text.find('.') == std::string::npos)
        text[comma] = '.';
    return text;
}

}  // namespace brindle
