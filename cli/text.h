// Small text helpers shared by the option parser and the batch.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace brindle::cli {

// Without blanks and tabs at either end.
inline std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

inline std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace brindle::cli
