// The library's noncentral t series summed a second time in double, from the library's own starting values,
// with a bound on how far that sum can lie from the library's F: where F - p clears the bound, its sign is
// the library's, for a fraction of the library's cost far from the line. Nothing is decided by the double
// sum that its bound does not settle; there the library's F is evaluated as before.
#pragma once

#include <array>
#include <optional>

#include "distrib/noncentral_t_distribution.h"
#include "method/extended.h"

namespace brindle {

struct BoundedValue {
    double value = 0.0;
    double bound = 0.0;  // |value - the library's F| <= bound, by a rounding analysis of both sums
};

// From this lambda on the sum keeps the outstanding weight by compensated subtraction, which costs it more
// than the library's sweep over weights it has recorded.
inline constexpr double kCompensatedLambda = 1e6;

// The sum of the series that start describes, in double. None where the analysis does not hold: a
// starting value or lambda so small that double would lose it to underflow, a sweep that runs on past
// 16 sqrt(lambda) + 1000 terms, or a value that is not finite.
std::optional<BoundedValue> SumSeriesInDouble(const distrib::SeriesStartValues& start);

// Two such sums in one sweep, where the series start at one index with the same beta values (two deltas of
// one argument close together): each the value and bound SumSeriesInDouble gives it alone, for little more
// than the cost of one. Elsewhere the two are summed one after the other.
std::array<std::optional<BoundedValue>, 2> SumSeriesInDouble(const distrib::SeriesStartValues& first,
                                                             const distrib::SeriesStartValues& second);

// The library's F(x) at the distribution's parameters, in double with its bound; none where
// SumSeriesInDouble gives none or the library sums no series (delta nearly 0: the central t). Raises the
// errors the library's F raises in forming its starting values.
std::optional<BoundedValue> DistributionFunctionInDouble(const distrib::NoncentralTDistribution& distribution,
                                                         Extended x);

// +1 where the library's F - p is certainly above margin, -1 where it is certainly below -margin, 0 where
// the bound leaves it open.
int CertainSide(const BoundedValue& F, Extended p, Extended margin);

// How far from F's value, beyond margin, the library's F may lie: its bound, and the roundings of a
// comparison in extended precision (what CertainSide clears).
Extended Uncertainty(const BoundedValue& F, Extended margin);

}  // namespace brindle
