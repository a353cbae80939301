// The noncentrality search of the confidence limits with every decision taken through the generic
// quantile: the definition that brindle::FindNoncentrality must reproduce value for value and error for
// error. For the tests, the benchmarks and the fuzz targets only.
#pragma once

#include "method/extended.h"

namespace brindle::reference {

// The delta with Quantile(p; df, delta) = T by BracketAndBisect, every step decided by the quantile.
Extended FindNoncentralityByQuantiles(Extended df, Extended T, Extended p);

}  // namespace brindle::reference
