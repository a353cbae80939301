// Argument errors of the distribution library: an exception carrying a text looked up by numeric id,
// followed, for range checks, by the bound that was violated.
#pragma once

#include <stdexcept>
#include <string>

namespace distrib {

using Extended = long double;

class ArgumentError : public std::runtime_error {
public:
    ArgumentError(int id, const std::string& text) : std::runtime_error(text), id_(id) {}
    int id() const { return id_; }  // the id whose text the message begins with

private:
    int id_;
};

// The id of the range error: an argument of the incomplete gamma function (or delta^2 / 2 of the
// noncentral t) beyond 2147483647.
inline constexpr int kRangeErrorId = 1361;

// The text of an error id; empty for an id the library does not know.
std::string ErrorText(int id);

// X with at most twelve decimals, trailing zeros and a bare separator dropped ("0", "-2147483647",
// "0.333333333333"); the separator is the C library's current decimal point.
std::string FormatArgument(Extended x);

// Raises `ArgumentError` with the text of Id when Condition holds; otherwise true.
bool ArgumentErrorIf(bool condition, int id);

// Compares Value with Bound in the way Id stands for (1301/1305/1309 greater than, 1302/1306/1310 not
// below, 1303/1307/1311 less than, 1315 not above, any other id no check); raises `ArgumentError` with
// the text of Id and the formatted Bound when the check fails, else true.
bool CheckArgument(int id, Extended value, Extended bound);

}  // namespace distrib
