// The noncentrality search of the confidence limits with every decision taken through the generic
// quantile: the definition that brindle::FindNoncentrality must reproduce value for value and error for
// error. For the tests, the benchmarks and the fuzz targets only.
#pragma once

namespace brindle::reference {

// The delta with Quantile(p; df, delta) = T by BracketAndBisect, every step decided by the quantile.
long double FindNoncentralityByQuantiles(long double df, long double T, long double p);

}  // namespace brindle::reference
