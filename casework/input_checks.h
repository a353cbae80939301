// The checks on typed values: a key filter and a length limit while typing, a number reader and three
// range checks at Compute. Each refusal is told through the Messenger before the routine returns.
#pragma once

#include <string>

#include "method/messages.h"

namespace brindle {

// Set by every call of ReadNumericInput on the calling thread: true when it refused the text.
extern thread_local bool InputErrorFlag;

inline constexpr int kMaxInputLength = 6;

// Backspace, Tab, Enter, '-', '.' and the digits pass unchanged; anything else beeps, warns and
// gives '\0'.
char FilterNumericKey(char key, Messenger& messenger);

// The first six characters of text, after a beep and a warning.
std::string LimitInputLength(const std::string& text, Messenger& messenger);

// The number in text (blanks skipped, a leading '-', one '.'), the double nearest to the decimal, so that
// PlainDecimal's text reads back as its value; 0 and a warning quoting caption when refused or empty.
double ReadNumericInput(const std::string& text, const std::string& caption, Messenger& messenger);

// ReadNumericInput's number together with its refusal, for a caller that keeps no state between reads.
struct NumericReading {
    double value = 0.0;
    bool refused = false;
};
NumericReading ReadNumber(const std::string& text, const std::string& caption, Messenger& messenger);

bool CheckStandardDeviation(const std::string& caption, double value, Messenger& messenger);
bool CheckCorrelation(const std::string& caption, double value, Messenger& messenger);
bool CheckSampleSize(const std::string& caption, double value, Messenger& messenger);

}  // namespace brindle
