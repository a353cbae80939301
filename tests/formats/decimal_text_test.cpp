// The printf and strtod forms of ShortestDecimal, ShortestPlainDecimal and ReadDecimal, which the browser
// page's standard library needs, against std::to_chars and std::from_chars on the same doubles and texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "formats/decimal_text.h"

namespace brindle {
namespace {

// Gives the expected text for ShortestDecimal. With no format argument, to_chars takes the shorter
// of fixed and scientific and prefers fixed on a tie: 1e5 becomes "1e+05" (5 characters against
// 6), but 0.001 stays "0.001". It writes no terminating null, so the string ends at the returned
// ptr.
std::string StdShortest(double value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string StdPlain(double value) {
    // Fixed notation needs far more room than 64: the largest doubles have 309 integer digits, and
    // the smallest need over 300 zeros after the point.
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

std::optional<double> StdRead(const std::string& text) {
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars succeeds on a valid prefix, so "1e" yields 1 and stops at the e; requiring the
    // stop at the end rejects such texts. Overflow, as in "1e400", comes back as an error and also
    // gives nullopt.
    if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
    return value;
}

TEST(DecimalText, ShortestTextIsToCharsOnEdgesAndRandomBitPatterns) {
    std::vector<double> values = {0.0, -0.0, 0.8, 1e5, 0.0001, 123456, 1e21, 1e-7, 0.001, 100, 1234567, 1e22, 1e23,
                                  5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::max(), 9007199254740993.0,
                                  0.1 + 0.2, 1.0 / 3, -2.5e-5, 120, 31.9526, 1e16, 12345678901234567.0,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // The fixed seed makes a failure repeat on the next run.
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 200000; ++i) {
        // Raw 64-bit patterns reach all exponents, subnormals included. NaNs are dropped because
        // they compare unequal to themselves and would fail the read-back below.
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value)) values.push_back(value);
        // Numbers as people type them: few digits, moderate exponents.
        values.push_back(static_cast<double>(random() % 100000) * std::pow(10.0, static_cast<int>(random() % 30) - 15));
    }
    for (const double value : values) {
        ASSERT_EQ(portable::ShortestDecimal(value), StdShortest(value)) << value;
        ASSERT_EQ(portable::ShortestPlainDecimal(value), StdPlain(value)) << value;
        // Shortest text is defined to read back to the same double, so exact equality is required
        // here, with no tolerance.
        const auto read = portable::ReadDecimal(StdShortest(value));
        ASSERT_TRUE(read && (*read == value || (std::isinf(value) && *read == value))) << StdShortest(value);
    }
}

TEST(DecimalText, ReadingIsFromCharsOnTheEdgesOfItsGrammarAndRange) {
    // The last digits matter in the range cases: half the smallest subnormal is about
    // 2.47032822920623272e-324, so the text ending in 8 rounds up to 5e-324 while the one ending
    // in 7 falls below the midpoint.
    for (const std::string text :
         {"0", "-0", "1", "1.", ".5", "-.5e-3", "1E5", "1e+5", "1e-5", "1e", "1e+", "1e5x", " 1", "1 ", "+1", "--1", "-",
          ".", "", "0x10", "1,5", "1.5.2", "inf", "-INF", "infinity", "nan", "1e-400", "4e-320", "1e400", "-1e400",
          "0e999999", "0.000000000000000000000000000000001e-300", "179769313486231580793728971405303415079934132710037826",
          "2.4703282292062328e-324", "2.4703282292062327e-324", "00012.50", "1.7976931348623159e308"}) {
        const auto expected = StdRead(text);
        const auto got = portable::ReadDecimal(text);
        // Acceptance must match before either value is dereferenced. For "nan" this is the whole
        // check, since NaN never equals itself.
        ASSERT_EQ(got.has_value(), expected.has_value()) << "'" << text << "'";
        if (expected && !std::isnan(*expected)) {
            EXPECT_EQ(*got, *expected) << text;
        }
    }
}

}  // namespace
}  // namespace brindle
