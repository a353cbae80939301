// The bound, against an ideal sum: the same recurrences from the library's starting values in exact
// arithmetic. Both computed sums stray from it by their roundings, the library's with the unit roundoff of
// its extended type, this one (method/double_series.h) with double's; each is bounded to first order (m
// steps into a sweep, u the unit roundoff), using only that the weights p_j and q_j each sum to at most
// 1/2, that the odd and even beta values lie in [0, 1], and that the beta increments along a sweep are the
// steps of a monotone sequence in [0, 1] and so sum to at most 1:
//   a weight after m steps (a product with a ratio formed from the index and lambda or its reciprocal, each
//   rounded): (4m + 1) u relative, the library's (3m + 1) u;
//   a beta increment after m steps (y, b and the index's sum rounded, a product or quotient of them, the
//   reciprocal of the index, the product): (7m + 1) u relative, the library's (6m + 1) u;
//   a beta value after m steps: u |x| for each of its own sums and its increments' errors, (8m + 2) u;
//   a term sigma p x + q x': (p + q) ((4m + 1) + (8m + 2) + 3) u;
//   the running sum: u times its size after each step; the starting sum and the complement: 3 u.
// The counts are kept along the sweeps with the computed weights and values (so a term far into a sweep,
// whose weight is tiny, adds little), in the unit roundoffs of both types together, and the bound takes
// them twice over, for the second-order terms and the starting values' own small departure from the sums
// above.
// Where the upward sweep stops is decided on the computed criterion v = min(s, geometric bound) (x - g),
// s the outstanding weight by subtraction (here compensated where the series is long, so that only the
// weights' own errors and the compensation's roundings count; in the library, in extended precision, half
// a unit of its size at each subtraction): the
// roundings of s, of x - g and of the geometric bound (whose denominator j + 1 - lambda is at least 3/2) are
// counted the same way at each step. While this sum's criterion clears the tolerance by their sum the
// library has certainly not stopped; once it falls short by as much, the library certainly has. The terms
// between, where either could have stopped, go into the bound in absolute value.
#include "method/series_in_double.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "distrib/numeric.h"
#include "method/double_series.h"

namespace brindle {

namespace {

constexpr double kDoubleRoundoff = std::numeric_limits<double>::epsilon() / 2.0;
// Both sums' unit roundoffs: each strays from the ideal sum by its own.
const double kLibraryRoundoff = static_cast<double>(distrib::kUnitRoundoff);
const double kRoundoff = kDoubleRoundoff + kLibraryRoundoff;
// Below this a starting value could lose its relative accuracy to underflow within a sweep (a term that
// underflows after its peak only falls further, and adds at most its own size).
constexpr double kSmallestStart = 1e-290;
// The library's tolerance is an extended constant; in double it may differ in the last place.
const double kTolerance = static_cast<double>(distrib::kSeriesStopTolerance);
constexpr double kCompensatedLambda = 1e5;
const double kToleranceSlack = 1e-26;  // and the comparisons' own roundings

bool Representable(double value) { return value == 0.0 || (std::isfinite(value) && fabs(value) >= kSmallestStart); }

struct Start {
    double y, b, sigma, k;
    std::int32_t kStart, kLow;
    double xodd0, xeven0, godd0, geven0;
};

// The roundings of s by subtraction after n steps, in units of the unit roundoff: at most 1/2 at each
// subtraction, or, compensated, the compensation's (second order) and the 1/2 its own sum adds at the end.
template <bool Compensated>
double SubtractionErrors(double n) {
    if constexpr (Compensated) return 0.5 + 0.5 * n * n * kDoubleRoundoff;
    return 0.51 * n;
}

// The sweeps of the library's distribution function, the upward one continued until the library has
// certainly stopped, with the rounding counts of the analysis above kept along the way in units of the
// unit roundoff. Out of line for the reason the library's sweeps are.
template <bool Compensated>
[[gnu::noinline]] std::optional<BoundedValue> SumSweeps(const Start& start, double first, double p0, double q0,
                                                        double lambda) {
    double_series::Weights<Compensated> weights(p0, q0, lambda);
    double_series::BetaTerms terms(start.y, start.b, start.sigma, start.xodd0, start.xeven0, start.godd0,
                                   start.geven0);
    double result = first;
    // Sums of (p + q) m and of |running sum|: the terms' errors are at most 12 of the one and 6 more, the
    // weights' errors in s at most 4 of it and 1/2 more.
    double weightedSteps = 0.0, sumErrors = 0.0;
    double m = 0.0;
    for (std::int32_t j = start.kStart - 1; j >= start.kLow; --j) {
        const double jj = j;
        m += 1.0;
        weights.Down(jj);
        result += terms.Down(jj, weights);
        weightedSteps += (weights.p() + weights.q()) * m;
        sumErrors += fabs(result);
    }
    weights.TurnUp();
    terms.TurnUp();
    const double downSteps = m;
    const double cap = start.k + 16.0 * sqrt(lambda) + 1000.0;
    // Of s, apart from the weights and its subtractions: its first subtraction and p0's rounding; the
    // library's subtractions (in extended precision) add half a unit of their own at each step.
    const double startErrors = fabs(0.5 - p0) + p0;
    // The odd beta value and its next increment: |x| <= 1 for each of its sums and (7 m + 1) for each of
    // the increments, which sum to at most 1, and its start.
    const double oddStart = fabs(start.xodd0) + fabs(start.godd0) + 1.01;
    double undecided = 0.0;  // the terms the library may or may not have added
    bool libraryMayHaveStopped = false;
    // The library's criterion is min(A, G), A = s r and G = p lambda r / beyond, r = x - g, beyond =
    // j + 1 - lambda (at least 3/2, so the geometric bound always applies upward); it has gone on where both
    // clear the tolerance by their possible differences from the library's and has stopped where either
    // falls short by as much. The differences:
    //   A: |ds| |r| + s |dr| + |A| u;
    //   G: |G| (dGeometric + u) + (p lambda / beyond) |dr|, dGeometric = (4 m + 8 + 1.34 lambda) u the
    //      relative error of the geometric bound (its weight, lambda, and beyond, which carries lambda's
    //      rounding: lambda u / beyond <= lambda u / 1.5).
    // G's comparisons are made without the quotient, multiplied through by beyond. Before the differences
    // themselves, each criterion is compared with the tolerance plus the largest its difference can be at
    // any step (the number of steps at the cap, s at most 1/2, |r| at most 1): where both clear that, the
    // library has certainly gone on.
    const double stepCap = cap - start.k, mostSteps = downSteps + stepCap;
    const double largestOddErrors = kRoundoff * (oddStart + 8.1 * stepCap);
    const double largestGeometricRelative = kRoundoff * (4.0 * stepCap + 9.0 + 1.34 * lambda);
    const double largestSErrors =
        kRoundoff * (startErrors + 4.0 * (weightedSteps + 1.01 * stepCap) + 0.51 + SubtractionErrors<Compensated>(mostSteps)) +
        kLibraryRoundoff * 0.51 * mostSteps;
    const double clearA =
        (kTolerance + 2.0 * (1.01 * largestSErrors + 0.51 * largestOddErrors) + kToleranceSlack) / (1.0 - 2.0 * kRoundoff);
    const double geometricShare = 1.0 - 2.0 * largestGeometricRelative;
    double_series::UpwardQuotients by;
    by.Start(start.k + 1.0);
    m = 0.0;
    for (double j = start.k + 1.0;; j += 1.0) {
        if (!(j <= cap)) return std::nullopt;
        m += 1.0;
        by.Step(j);
        weights.Up(by);
        const double term = terms.Up(j, by, weights);
        if (libraryMayHaveStopped) undecided += fabs(term);
        else result += term;
        weightedSteps += (weights.p() + weights.q()) * m;
        sumErrors += fabs(result);
        const double s = weights.Outstanding(), r = terms.NextOdd(), a = s * r;
        const double beyond = j + 1.0 - lambda, pLambda = weights.p() * lambda;
        const double g = pLambda * r;  // G times beyond
        // G - dG >= tol for every dG the sweep can have: G (1 - 2 dGeometric) - 2 (G / r) |dr| >= tol.
        if (a >= clearA && r > 0.0 &&
            g * (r * geometricShare - 2.0 * largestOddErrors) >= (kTolerance + kToleranceSlack) * beyond * r)
            continue;
        const double steps = downSteps + m;
        const double sErrors = kRoundoff * (startErrors + 4.0 * weightedSteps + fabs(s) + SubtractionErrors<Compensated>(steps)) +
                               kLibraryRoundoff * 0.51 * steps;
        const double oddErrors = kRoundoff * (oddStart + 8.1 * m);
        const double differenceA = 2.0 * (sErrors * fabs(r) + fabs(s) * oddErrors + fabs(a) * kRoundoff) + kToleranceSlack;
        const double differenceG =  // times beyond
            2.0 * (fabs(g) * kRoundoff * (4.0 * m + 9.0 + 1.34 * lambda) + pLambda * oddErrors) + kToleranceSlack * beyond;
        if (!std::isfinite(differenceA + differenceG + a + g)) return std::nullopt;
        const bool stopped = a + differenceA < kTolerance || g + differenceG < kTolerance * beyond;
        if (stopped) break;  // the library has stopped by this term
        const bool continues = a - differenceA >= kTolerance && g - differenceG >= kTolerance * beyond;
        if (!continues) libraryMayHaveStopped = true;
    }
    const double termErrors = 12.0 * weightedSteps + 6.0;
    const double bound = 2.0 * kRoundoff * (termErrors + sumErrors + 3.0) + 1.01 * undecided;
    if (!std::isfinite(result) || !std::isfinite(bound)) return std::nullopt;
    return BoundedValue{result, bound};
}

}  // namespace

std::optional<BoundedValue> SumSeriesInDouble(const distrib::SeriesStartValues& series) {
    const distrib::series::SweepStart<Extended>& sweep = series.sweep;
    const double lambda = static_cast<double>(series.lambda);
    const Start start{static_cast<double>(sweep.y),     static_cast<double>(sweep.b),
                      static_cast<double>(sweep.sigma), static_cast<double>(sweep.k),
                      sweep.kStart,                     sweep.kLow,
                      static_cast<double>(sweep.xodd0), static_cast<double>(sweep.xeven0),
                      static_cast<double>(sweep.godd0), static_cast<double>(sweep.geven0)};
    const double p0 = static_cast<double>(series.p0), q0 = static_cast<double>(series.q0);
    const double first = static_cast<double>(series.first);
    if (!(lambda >= kSmallestStart && std::isfinite(lambda) && std::isfinite(first))) return std::nullopt;
    for (const double value : {p0, q0, start.y, start.xodd0, start.xeven0, start.godd0, start.geven0})
        if (!Representable(value)) return std::nullopt;
    // The compensation of s only where the series is long enough for its roundings to count against the
    // tolerance (about 16 sqrt(lambda) steps of 1/2 unit each).
    std::optional<BoundedValue> sum = lambda < kCompensatedLambda ? SumSweeps<false>(start, first, p0, q0, lambda)
                                                                  : SumSweeps<true>(start, first, p0, q0, lambda);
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
