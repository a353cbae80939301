/*
 * Builds and throws the library's argument errors. CheckArgument derives the comparison from the
 * error id itself, and on failure joins the id's text to the formatted bound; ArgumentErrorIf
 * takes a condition already decided and throws the text alone. Both return true when nothing is
 * wrong, so the numbering of the ids, the wording of the texts and the comparisons have to change
 * together.
 */
#include "distrib/argument_error.h"

#include <clocale>
#include <cstdio>

namespace distrib {

std::string ErrorText(int id) {
    // Texts of the range checks end so that the formatted bound can follow them directly.
    switch (id) {
        // Parameter 1's NotBelow and Below ids, 1302 and 1303, are covered by the two named
        // constants below; adding cases for them would duplicate labels and not compile.
        case ParameterErrorId(1, ParameterCheck::Above):
            return "The first parameter of the distribution must be greater than ";
        case kArgumentBelowBoundId: return "The argument must not be less than ";
        case kParameterAboveBoundId: return "The parameter of the distribution must be less than ";
        // No trailing blank here, because no bound is appended to the whole-number texts.
        case ParameterErrorId(1, ParameterCheck::WholeNumber):
            return "The first parameter of the distribution must be a whole number";
        case ParameterErrorId(2, ParameterCheck::Above):
            return "The second parameter of the distribution must be greater than ";
        case ParameterErrorId(2, ParameterCheck::NotBelow):
            return "The second parameter of the distribution must not be less than ";
        case ParameterErrorId(2, ParameterCheck::Below):
            return "The second parameter of the distribution must be less than ";
        case ParameterErrorId(2, ParameterCheck::WholeNumber):
            return "The second parameter of the distribution must be a whole number";
        case ParameterErrorId(3, ParameterCheck::Above):
            return "The third parameter of the distribution must be greater than ";
        case ParameterErrorId(3, ParameterCheck::NotBelow):
            return "The third parameter of the distribution must not be less than ";
        case ParameterErrorId(3, ParameterCheck::Below):
            return "The third parameter of the distribution must be less than ";
        case ParameterErrorId(3, ParameterCheck::WholeNumber):
            return "The third parameter of the distribution must be a whole number";
        case kInconsistentParametersId: return "The parameters of the distribution are inconsistent";
        case kOutsideSupportId: return "The argument lies outside the support of the distribution";
        case kProbabilityAboveBoundId: return "The probability must not be greater than ";
        case kRangeErrorId:
            return "A value is too extreme to compute: an argument of the incomplete gamma function "
                   "exceeds 2147483647";
        case kNoMeanId: return "The distribution has no mean";
        case kNoVarianceId: return "The distribution has no variance";
        default: return "";
    }
}

std::string FormatArgument(Extended x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12Lf", static_cast<long double>(x));
    std::string text = buffer;
    // snprintf writes the locale's separator, so the search must use the same one.
    const char separator = *std::localeconv()->decimal_point;
    const auto point = text.find(separator);
    if (point != std::string::npos) {
        // The search from the end cannot pass the separator, which protects the zeros of the whole
        // part: "10.000000000000" stops at the point, steps back once and leaves "10", while
        // "0.500000000000" stops at the 5 and leaves "0.5".
        auto last = text.find_last_not_of('0');
        if (last == point) --last;
        text.erase(last + 1);
    }
    // A tiny negative such as -1e-13 prints as "-0.000000000000" and is trimmed to "-0".
    if (text == "-0") text = "0";
    return text;
}

bool ArgumentErrorIf(bool condition, int id) {
    if (condition) throw ArgumentError(id, ErrorText(id));
    return true;
}

bool CheckArgument(int id, Extended value, Extended bound) {
    bool failed = false;
    // This id lies outside the run of parameter ids, so it needs its own branch. A probability
    // equal to the bound passes.
    if (id == kProbabilityAboveBoundId) {
        failed = value > bound;
    } else if (id >= ParameterErrorId(1, ParameterCheck::Above) &&
               id <= ParameterErrorId(3, ParameterCheck::WholeNumber)) {
        // Parameter ids run in blocks of four from 1301, so the remainder gives the kind of check:
        // 1307 is 6 past the start, 6 % 4 + 1 = 3, which is Below. The shared ids 1302 and 1303
        // decode the same way, to NotBelow and Below.
        switch (static_cast<ParameterCheck>((id - ParameterErrorId(1, ParameterCheck::Above)) % 4 + 1)) {
            case ParameterCheck::Above: failed = value <= bound; break;
            case ParameterCheck::NotBelow: failed = value < bound; break;
            case ParameterCheck::Below: failed = value >= bound; break;
            // Wholeness does not depend on a bound; Distribution tests it through ArgumentErrorIf.
            case ParameterCheck::WholeNumber: break;
        }
    }
    if (failed) throw ArgumentError(id, ErrorText(id) + FormatArgument(bound));
    return true;
}

}  // namespace distrib
