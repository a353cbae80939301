// The core's texts (UTF-8 std::string) as Qt's.
#pragma once

#include <QString>
#include <string>

namespace brindle {

inline QString FromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace brindle
