// What a noncentrality search answers, as text that two searches can be compared by: the value printed to
// 17 digits and exactly (hexadecimal), or the error's type and message; then the trapped floating-point
// flags it left pending.
#pragma once

#include <string>

namespace brindle::reference {

using NoncentralitySearch = long double (*)(long double df, long double T, long double p);

std::string SearchOutcome(NoncentralitySearch search, long double df, long double T, long double p);

}  // namespace brindle::reference
