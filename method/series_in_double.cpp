// The bound, against an ideal sum: the same recurrences from the library's starting values in exact
// arithmetic. Both computed sums stray from it by their roundings, the library's with the unit roundoff of
// its extended type, this one with double's; each is bounded to first order (N steps in all, m of them
// into one sweep, u the unit roundoff), using only that the weights p_j and q_j each sum to at most 1/2,
// that the odd and even beta values lie in [0, 1], and that the beta increments along a sweep are the
// steps of a monotone sequence in [0, 1] and so sum to at most 1:
//   a weight after m steps of its recurrence (a product, a quotient, lambda rounded): (3m + 1) u relative;
//   a beta increment after m steps (y, b rounded, three products or quotients, a sum): (6m + 1) u relative;
//   a beta value after m steps: m u for its own sums and (6m + 1) u for its increments, (7m + 2) u;
//   a term sigma p x + q x': (p + q) ((3m + 1) + (7m + 2) + 3) u, over the whole series (10 N + 6) u;
//   the running sum, at most 3/2 in size: 3/2 N u; the starting sum and the complement: 3 u.
// The counts are kept along the sweeps with the computed weights and values in place of those bounds
// (so a term far into a sweep, whose weight is tiny, adds little), and the bound takes them twice over,
// for the second-order terms and the starting values' own small departure from the sums above.
// Where the upward sweep stops is decided on the computed criterion v = min(s, geometric bound) (x - g),
// s the outstanding weight by subtraction: the roundings of s, of x - g and of the geometric bound are
// counted the same way, and while this sum's criterion clears the tolerance by their sum the library has
// certainly not stopped; once it falls short by as much, the library certainly has. The terms between,
// where either could have stopped, go into the bound in absolute value.
#include "method/series_in_double.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "distrib/noncentral_t_series.h"
#include "distrib/numeric.h"

namespace brindle {

namespace {

constexpr double kDoubleRoundoff = std::numeric_limits<double>::epsilon() / 2.0;
// Both sums' unit roundoffs: each strays from the ideal sum by its own.
const double kRoundoff = kDoubleRoundoff + static_cast<double>(distrib::kUnitRoundoff);
// Below this a starting value could lose its relative accuracy to underflow within a sweep (a term that
// underflows after its peak only falls further, and adds at most its own size).
constexpr double kSmallestStart = 1e-290;
// The library's tolerance is an extended constant; in double it may differ in the last place.
const double kTolerance = static_cast<double>(distrib::kSeriesStopTolerance);
const double kToleranceSlack = 1e-27;

using Start = distrib::series::SweepStart<double>;

bool Representable(double value) { return value == 0.0 || (std::isfinite(value) && fabs(value) >= kSmallestStart); }

// The sweeps of the library's distribution function, the upward one continued until the library has
// certainly stopped, with the rounding counts of the analysis above kept along the way in units of the
// unit roundoff. Out of line for the reason the library's sweeps are.
[[gnu::noinline]] std::optional<BoundedValue> SumSweeps(const Start& start, double first, double p0, double q0,
                                                        double lambda) {
    distrib::series::PoissonWeights<double> weights(p0, q0, lambda);
    distrib::series::BetaTerms<double> terms(start);
    double result = first;
    double termErrors = 0.0;              // sum of (p + q) (10 m + 6)
    double sumErrors = 0.0;               // sum of |running sum|
    double outstandingErrors = 0.5 + p0;  // of s: |s| at each subtraction and p (3 m + 1) for each weight
    double m = 0.0;
    for (std::int32_t j = start.kStart - 1; j >= start.kLow; --j) {
        const double jj = j;
        m += 1.0;
        const auto weight = weights.Down(jj);
        result += terms.Down(jj, weight);
        termErrors += (weight.p + weight.q) * (10.0 * m + 6.0);
        sumErrors += fabs(result);
        outstandingErrors += fabs(weight.outstanding) + weight.p * (3.0 * m + 1.0);
    }
    weights.TurnUp();
    terms.TurnUp();
    const double cap = start.k + 16.0 * sqrt(lambda) + 1000.0;
    // Of the odd beta value and its next increment: |x| at each step, |g| (6 m + 1) for each increment.
    double oddErrors = 1.0 + fabs(start.godd0);
    double undecided = 0.0;  // the terms the library may or may not have added
    bool libraryMayHaveStopped = false;
    m = 0.0;
    for (double j = start.k + 1.0;; j += 1.0) {
        if (!(j <= cap)) return std::nullopt;
        m += 1.0;
        const auto weight = weights.Up(j);
        const double term = terms.Up(j, weight);
        if (libraryMayHaveStopped) undecided += fabs(term);
        else result += term;
        termErrors += (weight.p + weight.q) * (10.0 * m + 6.0);
        sumErrors += fabs(result);
        outstandingErrors += fabs(weights.Outstanding()) + weight.p * (3.0 * m + 1.0);
        oddErrors += fabs(terms.Odd()) + fabs(terms.OddIncrement()) * (6.0 * m + 1.0);
        const double criterion = terms.Remaining(weight);
        if (!(criterion < 2.0 * kTolerance)) {
            if (!std::isfinite(criterion)) return std::nullopt;
            continue;
        }
        // v = w r, w = min(s, geometric bound), r = x - g: |dv| <= |ds| |r| + w |dr| + v (dGeometric + u),
        // dGeometric the relative error of the geometric bound, where it may be the smaller.
        const double remainingOdd = terms.Odd() - terms.OddIncrement();
        const double beyondMean = j + 1.0 - lambda;
        const double geometricErrors = beyondMean > 0.0 ? 3.0 * m + 9.0 + 2.0 * lambda / beyondMean : 0.0;
        const double difference = 2.0 * kRoundoff *
                                      (outstandingErrors * fabs(remainingOdd) +
                                       fabs(weight.outstanding) * (oddErrors + fabs(remainingOdd)) +
                                       fabs(criterion) * (geometricErrors + 1.0)) +
                                  kToleranceSlack;
        if (criterion + difference < kTolerance) break;  // the library has stopped by this term
        if (criterion - difference < kTolerance) libraryMayHaveStopped = true;
    }
    const double bound = 2.0 * kRoundoff * (termErrors + sumErrors + 3.0) + 1.01 * undecided;
    if (!std::isfinite(result) || !std::isfinite(bound)) return std::nullopt;
    return BoundedValue{result, bound};
}

}  // namespace

std::optional<BoundedValue> SumSeriesInDouble(const distrib::SeriesStartValues& series) {
    const distrib::series::SweepStart<Extended>& sweep = series.sweep;
    const double lambda = static_cast<double>(series.lambda);
    const Start start{static_cast<double>(sweep.y),      static_cast<double>(sweep.b),
                      static_cast<double>(sweep.sigma),  static_cast<double>(sweep.k),
                      sweep.kStart,                      sweep.kLow,
                      static_cast<double>(sweep.xodd0),  static_cast<double>(sweep.xeven0),
                      static_cast<double>(sweep.godd0),  static_cast<double>(sweep.geven0)};
    const double p0 = static_cast<double>(series.p0), q0 = static_cast<double>(series.q0);
    const double first = static_cast<double>(series.first);
    if (!(lambda >= kSmallestStart && std::isfinite(lambda) && std::isfinite(first))) return std::nullopt;
    for (const double value : {p0, q0, start.y, start.xodd0, start.xeven0, start.godd0, start.geven0})
        if (!Representable(value)) return std::nullopt;
    std::optional<BoundedValue> sum = SumSweeps(start, first, p0, q0, lambda);
    if (sum && series.reflected) sum->value = 1.0 - sum->value;
    return sum;
}

std::optional<BoundedValue> DistributionFunctionInDouble(const distrib::NoncentralTDistribution& distribution,
                                                         Extended x) {
    const std::optional<distrib::SeriesStartValues> series = distribution.SeriesAt(x);
    if (!series) return std::nullopt;
    return SumSeriesInDouble(*series);
}

int CertainSide(const BoundedValue& F, Extended p, Extended margin) {
    // The difference in extended precision, its own rounding and the library's allowed for.
    const Extended g = static_cast<Extended>(F.value) - p;
    const Extended clearance =
        margin + static_cast<Extended>(F.bound) + 4.0_x * distrib::kUnitRoundoff * (1.0_x + fabs(margin));
    if (g > clearance) return 1;
    if (g < -clearance) return -1;
    return 0;
}

}  // namespace brindle
