// Argument errors of the distribution library: an exception carrying a text looked up by numeric id,
// followed, for range checks, by the bound that was violated.
#pragma once

#include <stdexcept>
#include <string>

#include "distrib/extended.h"

namespace distrib {

class ArgumentError : public std::runtime_error {
public:
    ArgumentError(int id, const std::string& text) : std::runtime_error(text), id_(id) {}
    int id() const { return id_; }  // the id whose text the message begins with

private:
    int id_;
};

// The ids of the library's argument errors; ErrorText gives each its text.
// The checks on parameter i (1 to 3) of a distribution, ids 1297 + 4 i to 1300 + 4 i.
enum class ParameterCheck { Above = 1, NotBelow = 2, Below = 3, WholeNumber = 4 };
constexpr int ParameterErrorId(int i, ParameterCheck check) { return 1296 + 4 * i + static_cast<int>(check); }
inline constexpr int kArgumentBelowBoundId = 1302;   // shares parameter 1's NotBelow id
inline constexpr int kParameterAboveBoundId = 1303;  // any parameter's upper bound; shares parameter 1's Below id
inline constexpr int kInconsistentParametersId = 1313;
inline constexpr int kOutsideSupportId = 1314;
inline constexpr int kProbabilityAboveBoundId = 1315;
// An argument of the incomplete gamma function (or delta^2 / 2 of the noncentral t) beyond
// kLargestGammaArgument.
inline constexpr int kRangeErrorId = 1361;
inline constexpr int kNoMeanId = 1362;
inline constexpr int kNoVarianceId = 1363;

// The largest argument of the incomplete gamma function: its series index is a 32-bit integer.
inline const Extended kLargestGammaArgument = 2147483647.0_x;

// The text of an error id; empty for an id the library does not know.
std::string ErrorText(int id);

// X with at most twelve decimals, trailing zeros and a bare separator dropped ("0", "-2147483647",
// "0.333333333333"); the separator is the C library's current decimal point.
std::string FormatArgument(Extended x);

// Raises `ArgumentError` with the text of Id when Condition holds; otherwise true.
bool ArgumentErrorIf(bool condition, int id);

// Compares Value with Bound in the way Id stands for (a parameter's Above, NotBelow or Below check,
// kProbabilityAboveBoundId not above, any other id no check); raises `ArgumentError` with the text of Id
// and the formatted Bound when the check fails, else true.
bool CheckArgument(int id, Extended value, Extended bound);

}  // namespace distrib
