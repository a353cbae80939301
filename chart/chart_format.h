// The picture formats a chart is saved in, chosen by the file name's extension. Qt-free, so that
// brindle-cli can check its --chart option without loading the chart module.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace brindle {

enum class ChartFormat { Png, Svg, Pdf };

// PNG, SVG or PDF for a name ending in .png, .svg or .pdf (any letter case); nothing otherwise.
inline std::optional<ChartFormat> ChartFormatForPath(std::string_view path) {
    const auto dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.') return std::nullopt;
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") return ChartFormat::Png;
    if (extension == "svg") return ChartFormat::Svg;
    if (extension == "pdf") return ChartFormat::Pdf;
    return std::nullopt;
}

}  // namespace brindle
