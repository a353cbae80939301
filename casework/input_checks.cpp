#include "casework/input_checks.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "distrib/floating_point.h"
#include "formats/decimal_text.h"

namespace brindle {

thread_local bool InputErrorFlag = false;

namespace {

constexpr double kLargestSampleSize = 2147483647.0;  // the sample size is held as a 32-bit integer
// Digits past this decimal place are passed over: they move only values below about 1e-290, and a paste
// of thousands of digits reads as quickly as a short one.
constexpr std::size_t kLastFractionPlace = 308;

bool RefuseValue(const std::string& caption, double value, const std::string& explanation, Messenger& messenger) {
    messenger.Warning("INPUT ERROR\r(  " + caption + "  " + ThreeDecimals(value) + "  )\r" + explanation);
    return false;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

constexpr std::size_t kDigitsBelowLargestDouble = 308;  // 10^308 < 1.797e308

// The digits multiplied out in doubles, which overflows (and raises the flag) for a number beyond the range.
double OverflowingValue(const std::string& digits) {
    double value = 0.0;
    for (const char c : digits) value = value * 10.0 + (c - '0');
    return value;
}

}  // namespace

char FilterNumericKey(char key, Messenger& messenger) {
    const bool passes =
        key == '\b' || key == '\t' || key == '\r' || key == '-' || key == '.' || key == ',' || (key >= '0' && key <= '9');
    if (passes) return key;
    messenger.Beep();
    messenger.Warning("INPUT ERROR\r\rEnter numeric data only.");
    return '\0';
}

std::string LimitInputLength(const std::string& text, Messenger& messenger) {
    messenger.Beep();
    messenger.Warning("Maximum length of input is 6 characters.");
    // Six characters, not bytes: a pasted text may hold multi-byte characters.
    std::size_t end = 0;
    for (int characters = 0; end < text.size(); ++end) {
        if (!IsUtf8Continuation(text[end]) && characters++ == kMaxInputLength) break;
    }
    return text.substr(0, end);
}

double ReadNumericInput(const std::string& text, const std::string& caption, Messenger& messenger) {
    const NumericReading reading = ReadNumber(text, caption, messenger);
    InputErrorFlag = reading.refused;
    return reading.value;
}

NumericReading ReadNumber(const std::string& text, const std::string& caption, Messenger& messenger) {
    if (text.empty()) {
        messenger.Warning("INPUT ERROR\r\r(  " + caption + "  )\r\rData has not been entered in this field.");
        return {0.0, true};
    }
    // The digits as a decimal "integer.fraction", blanks skipped, read to the nearest double. The decimal
    // mark is a point or, as European keypads type it, a comma.
    std::string integer, fraction;
    bool negative = false, integerPart = true, refused = false;
    char mark = '\0';
    for (std::size_t i = 0; i < text.size() && !refused; ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == '-') {
            if (i == 0)
                negative = true;
            else
                refused = true;
        } else if (c == '.' || c == ',') {
            if (mark != '\0' && mark != c) {
                messenger.Warning("INPUT ERROR\r(  " + caption + "  " + text +
                                  "  )\r\rUse one decimal mark, a point or a comma, and no thousands separator.");
                return {0.0, true};
            }
            if (!integerPart) refused = true;
            integerPart = false;
            mark = c;
        } else if (c >= '0' && c <= '9') {
            if (integerPart)
                integer += c;
            else if (fraction.size() < kLastFractionPlace)
                fraction += c;
        } else {
            refused = true;
        }
    }
    if (refused) {
        messenger.Warning("INPUT ERROR\r(  " + caption + "  " + text + "  )\r\rEnter numeric data only.");
        return {0.0, true};
    }
    const std::string digits = (integer.empty() ? "0" : integer) + "." + (fraction.empty() ? "0" : fraction);
    // With at most 308 digits before the point the number lies below the largest double, and reading it
    // raises no floating-point fault to check for.
    if (integer.size() <= kDigitsBelowLargestDouble)
        if (const std::optional<double> decimal = ReadDecimal(digits)) return {negative ? -*decimal : *decimal, false};
    distrib::FloatingPointScope scope;
    const std::optional<double> decimal = ReadDecimal(digits);
    // Beyond the largest double (a pasted run of several hundred digits): the overflow that multiplying
    // out the digits raises, reported as any other overflow.
    const double value = decimal ? *decimal : OverflowingValue(integer);
    return {scope.Checked(negative ? -value : value), false};
}

bool CheckStandardDeviation(const std::string& caption, double value, Messenger& messenger) {
    if (value > 0.0) return true;
    return RefuseValue(caption, value, "Standard deviations must have a positive value.", messenger);
}

bool CheckCorrelation(const std::string& caption, double value, Messenger& messenger) {
    if (value > -1.0 && value < 1.0) return true;
    return RefuseValue(caption, value, "The correlation must lie between  -1.0 and 1.0. ", messenger);
}

bool CheckSampleSize(const std::string& caption, double value, Messenger& messenger) {
    const double whole = std::trunc(value);
    if (value - whole == 0.0 && whole > 3.0 && whole <= kLargestSampleSize) return true;
    if (value - whole == 0.0 && whole > kLargestSampleSize)
        return RefuseValue(caption, value,
                           "The value for sample size must be an integer greater than 3 and not greater than "
                           "2147483647.",
                           messenger);
    return RefuseValue(caption, value, "The value for sample size must be an integer greater than 3.", messenger);
}

}  // namespace brindle
