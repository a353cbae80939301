#include "distrib/argument_error.h"

#include <clocale>
#include <cstdio>

namespace distrib {

std::string ErrorText(int id) {
    // Texts of the range checks end so that the formatted bound can follow them directly.
    switch (id) {
        case 1301: return "The first parameter of the distribution must be greater than ";
        case 1302: return "The argument must not be less than ";
        case 1303: return "The parameter of the distribution must be less than ";
        case 1304: return "The first parameter of the distribution must be a whole number";
        case 1305: return "The second parameter of the distribution must be greater than ";
        case 1306: return "The second parameter of the distribution must not be less than ";
        case 1307: return "The second parameter of the distribution must be less than ";
        case 1308: return "The second parameter of the distribution must be a whole number";
        case 1309: return "The third parameter of the distribution must be greater than ";
        case 1310: return "The third parameter of the distribution must not be less than ";
        case 1311: return "The third parameter of the distribution must be less than ";
        case 1312: return "The third parameter of the distribution must be a whole number";
        case 1313: return "The parameters of the distribution are inconsistent";
        case 1314: return "The argument lies outside the support of the distribution";
        case 1315: return "The probability must not be greater than ";
        case kRangeErrorId:
            return "A value is too extreme to compute: an argument of the incomplete gamma function "
                   "exceeds 2147483647";
        case 1362: return "The distribution has no mean";
        case 1363: return "The distribution has no variance";
        default: return "";
    }
}

std::string FormatArgument(Extended x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12Lf", x);
    std::string text = buffer;
    const char separator = *std::localeconv()->decimal_point;
    const auto point = text.find(separator);
    if (point != std::string::npos) {
        auto last = text.find_last_not_of('0');
        if (last == point) --last;
        text.erase(last + 1);
    }
    if (text == "-0") text = "0";
    return text;
}

bool ArgumentErrorIf(bool condition, int id) {
    if (condition) throw ArgumentError(id, ErrorText(id));
    return true;
}

bool CheckArgument(int id, Extended value, Extended bound) {
    bool failed = false;
    switch (id) {
        case 1301:
        case 1305:
        case 1309: failed = value <= bound; break;
        case 1302:
        case 1306:
        case 1310: failed = value < bound; break;
        case 1303:
        case 1307:
        case 1311: failed = value >= bound; break;
        case 1315: failed = value > bound; break;
        default: break;
    }
    if (failed) throw ArgumentError(id, ErrorText(id) + FormatArgument(bound));
    return true;
}

}  // namespace distrib
