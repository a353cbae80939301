/*
 * Replaces carriage returns one for one, so "\r\n" becomes two line feeds.
 */
#include "method/messages.h"

#include <algorithm>

namespace brindle {

std::string WithLineBreaks(const std::string& text) {
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    return shown;
}

}  // namespace brindle
