/*
 * Turns typed text into numbers and range-checks the results. A failed check shows its own message
 * through the messenger and then returns a refusal, so callers have nothing left to report.
 * ReadNumber does the parsing and returns value and refusal together, while ReadNumericInput wraps
 * it and leaves the refusal in a per-thread flag. The range checks take the parsed double and
 * share one message layout.
 */
#include "core/input_checks.h"

#include <cmath>
#include <cstdio>

#include "distrib/floating_point.h"

namespace brindle {

// ReadNumericInput both sets and clears this, so it describes the latest read on the current
// thread and must be looked at before the next one.
thread_local bool InputErrorFlag = false;

namespace {

constexpr double kLargestSampleSize = 2147483647.0;  // the sample size is held as a 32-bit integer
// Past this decimal place 10^j leaves the double range, and a digit there adds less than the smallest
// normal double: a pasted fraction of 310 digits read as an overflow. Later digits are passed over.
constexpr int kLastFractionPlace = 308;

// "%3.3f" of the offending value, as the range checks quote it.
std::string ThreeDecimals(double value) {
    // The largest double has 309 digits before the point; with sign, point, three decimals and
    // terminator that is 314 bytes.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%3.3f", value);
    return buffer;
}

// The constant false lets a check warn and refuse in one return statement.
bool RefuseValue(const std::string& caption, double value, const std::string& explanation, Messenger& messenger) {
    messenger.Warning("INPUT ERROR\r(  " + caption + "  " + ThreeDecimals(value) + "  )\r" + explanation);
    return false;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

char FilterNumericKey(char key, Messenger& messenger) {
    // Backspace, tab and return pass as well, so that editing and leaving the field keep working.
    const bool passes =
        key == '\b' || key == '\t' || key == '\r' || key == '-' || key == '.' || (key >= '0' && key <= '9');
    if (passes) return key;
    messenger.Beep();
    messenger.Warning("INPUT ERROR\r\rEnter numeric data only.");
    return '\0';
}

std::string LimitInputLength(const std::string& text, Messenger& messenger) {
    // The length is not tested before the warning: the call itself means that the limit was
    // exceeded.
    messenger.Beep();
    messenger.Warning("Maximum length of input is 6 characters.");
    // Six characters, not bytes: a pasted text may hold multi-byte characters.
    std::size_t end = 0;
    for (int characters = 0; end < text.size(); ++end) {
        // Counting lead bytes alone makes the loop stop at the start of the first character past
        // the limit, so the cut never splits a character. With a limit of 6, "1234567" stops at
        // index 6 and keeps "123456".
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
    distrib::FloatingPointScope scope;
    double value = 0.0;
    bool negative = false, integerPart = true, refused = false;
    int fractionPosition = 0;
    for (std::size_t i = 0; i < text.size() && !refused; ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == '-') {
            // The index counts blanks too, so " -5" is refused although blanks are otherwise
            // skipped.
            if (i == 0)
                negative = true;
            else
                refused = true;
        } else if (c == '.') {
            if (!integerPart) refused = true;
            integerPart = false;
            fractionPosition = 1;
        } else if (c >= '0' && c <= '9') {
            const double d = c - '0';
            if (integerPart) {
                value = value * 10.0 + d;
            } else if (fractionPosition <= kLastFractionPlace) {
                // Each digit is weighted by its place: "1.25" builds 1, then 1 + 2/10, then 1.2 +
                // 5/100.
                value = value + d / std::pow(10.0, fractionPosition);
                ++fractionPosition;
            }
        } else {
            refused = true;
        }
    }
    if (refused) {
        messenger.Warning("INPUT ERROR\r(  " + caption + "  " + text + "  )\r\rEnter numeric data only.");
        return {0.0, true};
    }
    // A pasted run of several hundred digits overflows the double, as any other overflow would.
    return {scope.Checked(negative ? -value : value), false};
}

bool CheckStandardDeviation(const std::string& caption, double value, Messenger& messenger) {
    // Written as a test for acceptance, so a NaN fails it and is refused.
    if (value > 0.0) return true;
    return RefuseValue(caption, value, "Standard deviations must have a positive value.", messenger);
}

bool CheckCorrelation(const std::string& caption, double value, Messenger& messenger) {
    if (value > -1.0 && value < 1.0) return true;
    return RefuseValue(caption, value, "The correlation must lie between  -1.0 and 1.0. ", messenger);
}

bool CheckSampleSize(const std::string& caption, double value, Messenger& messenger) {
    const double whole = std::trunc(value);
    // 4 is the smallest size accepted. 12.5 leaves 0.5 after truncation and drops to the last
    // message; an infinity gives NaN here and ends there too.
    if (value - whole == 0.0 && whole > 3.0 && whole <= kLargestSampleSize) return true;
    if (value - whole == 0.0 && whole > kLargestSampleSize)
        return RefuseValue(caption, value,
                           "The value for sample size must be an integer greater than 3 and not greater than "
                           "2147483647.",
                           messenger);
    return RefuseValue(caption, value, "The value for sample size must be an integer greater than 3.", messenger);
}

}  // namespace brindle
