// Small helpers for the texts of fields: blanks trimmed, and letter case folded as file formats compare
// names (ASCII letters only, whatever the locale, so that a name in UTF-8 keeps its other bytes).
#pragma once

#include <string>

namespace brindle {

// Without white space (blanks, tabs, line breaks) at either end.
inline std::string Trimmed(const std::string& text) {
    constexpr const char* kWhiteSpace = " \t\n\v\f\r";
    const auto begin = text.find_first_not_of(kWhiteSpace);
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(kWhiteSpace) - begin + 1);
}

// With the letters A to Z in lower case.
inline std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace brindle
