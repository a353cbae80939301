// Numbers in the texts of cells and options as files write them.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "formats/decimal_text.h"
#include "formats/text.h"

namespace brindle {

// A decimal number as the summary file writes them (an optional sign, digits, a point or a decimal comma,
// an exponent), read to the nearest double; blanks around it are allowed. Empty when the text is not such a number or
// is beyond the range of a double.
inline std::optional<double> DecimalNumber(const std::string& text) {
    const std::string trimmed = WithDecimalPoint(Trimmed(text));
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '-' || *begin == '.'))
        return std::nullopt;
    const std::optional<double> value = ReadDecimal(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// A number in exponent notation ("1e+05", as R's write.csv writes 100000) as the plain decimal that the
// worksheet's reader takes; any other text as it is, for the reader to take or refuse.
inline std::string PlainInput(const std::string& text) {
    if (text.find_first_of("eE") == std::string::npos) return text;
    if (const std::optional<double> value = DecimalNumber(text))
        if (const std::optional<std::string> plain = PlainDecimal(*value)) return *plain;
    return text;
}

}  // namespace brindle
