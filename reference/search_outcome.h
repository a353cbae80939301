// What a noncentrality search answers, as text that two searches can be compared by: the value printed to
// 17 digits and exactly (hexadecimal), or the error's type and message; then the trapped floating-point
// flags it left pending.
#pragma once

#include "method/extended.h"

#include <string>

namespace brindle::reference {

using NoncentralitySearch = Extended (*)(Extended df, Extended T, Extended p);

std::string SearchOutcome(NoncentralitySearch search, Extended df, Extended T, Extended p);

}  // namespace brindle::reference
