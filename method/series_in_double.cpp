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
// above. Where every term is non-negative they may be kept a block of steps at a time, each step's counted
// with the largest weight and running sum of its block (SumSweeps).
// Where the upward sweep stops is decided on the computed criterion v = min(s, geometric bound) (x - g),
// s the outstanding weight by subtraction (here compensated where the series is long, so that only the
// weights' own errors and the compensation's roundings count; in the library, in extended precision, half
// a unit of its size at each subtraction): the
// roundings of s, of x - g and of the geometric bound (whose denominator j + 1 - lambda is at least 3/2) are
// counted the same way at each step. While this sum's criterion clears the tolerance by their sum the
// library has certainly not stopped; once it falls short by as much, the library certainly has. The terms
// between, where either could have stopped, go into the bound in absolute value.
#include "method/series_in_double.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "distrib/numeric.h"
#include "method/double_pair.h"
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
const double kToleranceSlack = 1e-26;  // and the comparisons' own roundings

// The margin by which a block of steps clears a test that each of its steps must pass, or takes a bound
// for roundings within it.
constexpr double kBlockMargin = 1.0 + 0x1p-30;
// From this starting index on (lambda about 1000 or more, series of some 500 steps) the counts of a series
// of non-negative terms are kept a block at a time; shorter series keep each step's, which is tighter where
// the weights fall fast.
constexpr double kBlockIndex = 1000.0;

bool Representable(double value) { return value == 0.0 || (std::isfinite(value) && fabs(value) >= kSmallestStart); }

// What two series of one argument share when they start at one index: the argument's beta values and
// the indices.
struct Start {
    double y, b, sigma, k;
    std::int32_t kStart, kLow;
    double xodd0, xeven0, godd0, geven0;
    bool operator==(const Start&) const = default;
};

// What is each series' own: its delta's lambda and starting weights, and its first term.
struct Own {
    double lambda, p0, q0, first;
};

// The roundings of s by subtraction after n steps, in units of the unit roundoff: at most 1/2 at each
// subtraction, or, compensated, the compensation's (second order) and the 1/2 its own sum adds at the end.
template <bool Compensated>
double SubtractionErrors(double n) {
    if constexpr (Compensated) return 0.5 + 0.5 * n * n * kDoubleRoundoff;
    return 0.51 * n;
}

// s - p in both lanes; Compensated, by Knuth's TwoSum, the rounded difference and its exact error kept.
template <bool Compensated>
void Take(DoublePair& s, DoublePair& sError, DoublePair p) {
    if constexpr (!Compensated) {
        s -= p;
        return;
    }
    const DoublePair difference = s - p;
    const DoublePair back = difference - s;
    sError += (s - (difference - back)) + (-p - back);
    s = difference;
}

DoublePair Abs(DoublePair v) { return MakePair(fabs(v[0]), fabs(v[1])); }
DoublePair Larger(DoublePair a, DoublePair b) { return MakePair(std::max(a[0], b[0]), std::max(a[1], b[1])); }

// The sweeps of the library's distribution function for two series at once, one in each lane (two deltas
// of one argument, whose series start at one index: the beta values and their increments are the same,
// and are stepped once for both), the upward one continued until the library has certainly stopped each,
// with the rounding counts of the analysis above kept along the way in units of the unit roundoff. Each
// lane takes the operations a sweep of its series alone would, so its value and bound are that sweep's.
// The recurrences are those of method/double_series.h; where the estimate's latest sweep stepped the same
// beta values from the same index (the root search certifies at the delta it has just estimated at, mostly
// with the same k), the values it kept are read back instead of stepped again, the same bits for a load.
// Out of line for the reason the library's sweeps are.
template <bool Compensated>
BRINDLE_PAIR_SWEEP std::array<std::optional<BoundedValue>, 2> SumSweeps(const Start& start, const Own (&own)[2]) {
    const DoublePair lambda = MakePair(own[0].lambda, own[1].lambda), byLambda = 1.0 / lambda;
    const DoublePair p0 = MakePair(own[0].p0, own[1].p0), q0 = MakePair(own[0].q0, own[1].q0);
    const double sigma = start.sigma, y = start.y, b = start.b;
    // The weights p_j and q_j of each lane, the outstanding weight by subtraction from 1/2; the odd and
    // even beta values and increments, {odd, even}, shared.
    DoublePair p = p0, q = q0, s = 0.5 - p0, sError = MakePair(0.0, 0.0);
    double_series::BetaSteps beta(y, b, start.xodd0, start.xeven0, start.godd0, start.geven0);
    // The beta values the estimate's latest sweep stepped to, where it swept from this start.
    const double_series::BetaRecord& record = double_series::BetaRecord::OfThisThread();
    const bool recorded = static_cast<double>(start.kStart) == start.k && record.Matches(beta, start.k);
    DoublePair result = MakePair(own[0].first, own[1].first);
    // Sums of (p + q) m and of |running sum|: the terms' errors are at most 12 of the one and 6 more, the
    // weights' errors in s at most 4 of it and 1/2 more.
    DoublePair weightedSteps = MakePair(0.0, 0.0), sumErrors = MakePair(0.0, 0.0);
    // Where every term is non-negative (sigma = 1 and the beta values and increments at k non-negative:
    // downward the values only grow, upward they only fall, and a block is kept only where its last values
    // are non-negative), the running sum only grows, and both sums are kept a block of steps at a time:
    // each step's (p + q) m at most the weights before the block (which fall along both sweeps, downward
    // from the second step on, where (j + 3/2) / lambda <= 1) times the step's own m, and each |running
    // sum| at most the larger at the block's ends. The choice depends on what the lanes share alone.
    const bool growing = start.k >= kBlockIndex && sigma > 0.0 && start.xodd0 >= 0.0 && start.xeven0 >= 0.0 &&
                         start.godd0 >= 0.0 && start.geven0 >= 0.0;
    constexpr int kBlock = 8;
    const auto accountBlock = [&](DoublePair weightsBefore, DoublePair stepsBefore, DoublePair resultBefore) {
        weightedSteps += weightsBefore * (kBlock * stepsBefore + kBlock * (kBlock + 1) / 2.0) * kBlockMargin;
        sumErrors += kBlock * Larger(Abs(resultBefore), Abs(result));
    };
    // The index and the steps taken, each in both lanes.
    DoublePair taken = MakePair(0.0, 0.0);
    DoublePair jj = MakePair(start.kStart - 1.0, start.kStart - 1.0);
    const std::int32_t downTotal = std::max(start.kStart - start.kLow, 0);
    const std::int32_t readDown = recorded ? std::min(downTotal, record.downCount()) : 0;
    const DoublePair* downValues = record.down();
    if (readDown > 0 && readDown == record.downCount()) beta = record.downEnd();
    std::int32_t down = 0;
    // A downward step: to the recorded beta values while they last, else stepped.
    const auto stepDown = [&]() {
        DoublePair x;
        if (down < readDown) {
            x = downValues[down];
        } else {
            beta.Down(jj);
            x = beta.x();
        }
        ++down;
        taken += 1.0;
        p *= (jj + 1.0) * byLambda;
        q *= (jj + 1.5) * byLambda;
        Take<Compensated>(s, sError, p);
        result += sigma * p * x[0] + q * x[1];
        jj -= 1.0;
    };
    const auto accountStep = [&]() {
        weightedSteps += (p + q) * taken;
        sumErrors += Abs(result);
    };
    if (growing && down < downTotal) {
        stepDown();
        accountStep();
        while (down + kBlock <= downTotal) {
            const DoublePair weightsBefore = p + q, stepsBefore = taken, resultBefore = result;
            for (int i = 0; i < kBlock; ++i) stepDown();
            accountBlock(weightsBefore, stepsBefore, resultBefore);
        }
    }
    while (down < downTotal) {
        stepDown();
        accountStep();
    }
    p = p0;
    q = q0;
    beta.TurnUp();
    double_series::UpwardQuotients by;
    by.Start(start.k + 1.0);
    // Upward, the record's steps are read while it lasts, and the steps go on from its state after its last.
    const std::int32_t readUp = recorded ? record.upCount() : 0;
    const DoublePair *upValues = record.upValues(), *upQuotients = record.upQuotients();
    if (readUp > 0) {
        beta = record.upEnd();
        by = record.upQuotientsEnd();
    }
    std::int32_t upSteps = 0;
    const double downSteps = taken[0];
    const DoublePair cap = start.k + 16.0 * MakePair(sqrt(own[0].lambda), sqrt(own[1].lambda)) + 1000.0;
    // Of s, apart from the weights and its subtractions: its first subtraction and p0's rounding; the
    // library's subtractions (in extended precision) add half a unit of their own at each step.
    const DoublePair startErrors = Abs(0.5 - p0) + p0;
    // The odd beta value and its next increment: |x| <= 1 for each of its sums and (7 m + 1) for each of
    // the increments, which sum to at most 1, and its start.
    const double oddStart = fabs(start.xodd0) + fabs(start.godd0) + 1.01;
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
    const DoublePair stepCap = cap - start.k, mostSteps = downSteps + stepCap;
    const DoublePair largestOddErrors = kRoundoff * (oddStart + 8.1 * stepCap);
    const DoublePair largestGeometricRelative = kRoundoff * (4.0 * stepCap + 9.0 + 1.34 * lambda);
    DoublePair largestSErrors = MakePair(0.0, 0.0);
    for (int lane = 0; lane < 2; ++lane)
        largestSErrors[lane] = kRoundoff * (startErrors[lane] + 4.0 * (weightedSteps[lane] + 1.01 * stepCap[lane]) + 0.51 +
                                            SubtractionErrors<Compensated>(mostSteps[lane])) +
                               kLibraryRoundoff * 0.51 * mostSteps[lane];
    const DoublePair clearA =
        (kTolerance + 2.0 * (1.01 * largestSErrors + 0.51 * largestOddErrors) + kToleranceSlack) / (1.0 - 2.0 * kRoundoff);
    const DoublePair geometricShare = 1.0 - 2.0 * largestGeometricRelative;
    // A lane's terms go to `undecided` once the library may have stopped its series (1 in mayHaveStopped),
    // to the sum before: the terms the library may or may not have added.
    DoublePair undecided = MakePair(0.0, 0.0), mayHaveStopped = MakePair(0.0, 0.0);
    std::array<std::optional<BoundedValue>, 2> sums;
    bool done0 = false, done1 = false;
    const auto finish = [&sums](int lane, double value, double steps, double errors, double undecidedTerms) {
        const double termErrors = 12.0 * steps + 6.0;
        const double bound = 2.0 * kRoundoff * (termErrors + errors + 3.0) + 1.01 * undecidedTerms;
        if (std::isfinite(value) && std::isfinite(bound)) sums[lane] = BoundedValue{value, bound};
    };
    // Where a lane's quick test leaves it open: the differences themselves. Done for a lane that has
    // stopped (or has no bound); otherwise its terms go to `undecided` from the next step where the library
    // may have stopped.
    const auto settle = [&](int lane, bool& done, double m, double s, double r, double a, double gr, double pLambda,
                            double beyond) {
        const double steps = downSteps + m;
        const double sErrors = kRoundoff * (startErrors[lane] + 4.0 * weightedSteps[lane] + fabs(s) +
                                            SubtractionErrors<Compensated>(steps)) +
                               kLibraryRoundoff * 0.51 * steps;
        const double oddErrors = kRoundoff * (oddStart + 8.1 * m);
        const double differenceA = 2.0 * (sErrors * fabs(r) + fabs(s) * oddErrors + fabs(a) * kRoundoff) + kToleranceSlack;
        const double differenceG =  // times beyond
            2.0 * (fabs(gr) * kRoundoff * (4.0 * m + 9.0 + 1.34 * lambda[lane]) + pLambda * oddErrors) +
            kToleranceSlack * beyond;
        if (!std::isfinite(differenceA + differenceG + a + gr)) {
            done = true;  // none
            return;
        }
        if (a + differenceA < kTolerance || gr + differenceG < kTolerance * beyond) {  // stopped by this term
            done = true;
            finish(lane, result[lane], weightedSteps[lane], sumErrors[lane], undecided[lane]);
            return;
        }
        if (!(a - differenceA >= kTolerance && gr - differenceG >= kTolerance * beyond)) mayHaveStopped[lane] = 1.0;
    };
    double m = 0.0;
    double j = start.k + 1.0;
    DoublePair lastX = MakePair(0.0, 0.0);  // the beta values of the latest upward step
    // One upward step at j of both lanes' weights and of the shared beta values: its terms.
    const auto step = [&]() {
        m += 1.0;
        DoublePair x, quotients;
        if (upSteps < readUp) {
            x = upValues[upSteps];
            quotients = upQuotients[upSteps];
        } else {
            by.Step(j);
            beta.Up(j, by);
            x = beta.x();
            quotients = by.weights();
        }
        ++upSteps;
        lastX = x;
        p *= lambda * quotients[0];
        q *= lambda * quotients[1];
        Take<Compensated>(s, sError, p);
        return sigma * p * x[0] + q * x[1];
    };
    // The library's criterion after a step, as this sum has it: A, and G beside the tolerance, both times
    // beyond; r = x - g.
    struct Criterion {
        DoublePair outstanding, a, beyond, pLambda, gr, clearG, toleranceG;
        double r;
    };
    const auto criterion = [&]() {
        Criterion c;
        c.outstanding = s + sError;
        c.r = upSteps < readUp ? upValues[upSteps][0] : beta.NextOdd();
        c.a = c.outstanding * c.r;
        c.beyond = j + 1.0 - lambda;
        c.pLambda = p * lambda;
        c.gr = c.pLambda * c.r;  // G times beyond
        // G - dG >= tol for every dG the sweep can have: G (1 - 2 dGeometric) - 2 (G / r) |dr| >= tol.
        c.clearG = c.gr * (c.r * geometricShare - 2.0 * largestOddErrors);
        c.toleranceG = (kTolerance + kToleranceSlack) * c.beyond * c.r;
        return c;
    };
    // While both lanes go on, steps in blocks with the quick test made only after each block's last step,
    // with a margin of 2^-30: where it passes there, it passed at every step of the block, since along the
    // upward sweep s (by subtraction, its compensation aside) and r = x - g never grow (the weights and the
    // beta increments are never negative), p falls (beyond is at least 3/2) and beyond grows, and each
    // quantity of the test is formed from them by roundings that keep their order, or, where r stands on
    // both sides of the G test, moves the ratio of the sides by a few units of roundoff; the compensation
    // of s moves it by less again. Where a block's test fails, the sweep goes back to the block's start and
    // on step by step.
    const double lastBlockStart = std::min(cap[0], cap[1]) - (kBlock - 1);
    while (j <= lastBlockStart) {
        const DoublePair pAt = p, qAt = q, sAt = s, sErrorAt = sError, resultAt = result;
        const double_series::BetaSteps betaAt = beta;
        const DoublePair weightedAt = weightedSteps, sumErrorsAt = sumErrors;
        const double mAt = m, jAt = j;
        const double_series::UpwardQuotients byAt = by;
        const std::int32_t upStepsAt = upSteps;
        for (int i = 0; i < kBlock; ++i) {
            result += step();
            if (!growing) {
                weightedSteps += (p + q) * m;
                sumErrors += Abs(result);
            }
            if (i + 1 < kBlock) j += 1.0;
        }
        const Criterion c = criterion();
        const bool clear = c.r > 0.0 && c.a[0] >= clearA[0] * kBlockMargin && c.a[1] >= clearA[1] * kBlockMargin &&
                           c.clearG[0] >= c.toleranceG[0] * kBlockMargin && c.clearG[1] >= c.toleranceG[1] * kBlockMargin &&
                           (!growing || (lastX[0] >= 0.0 && lastX[1] >= 0.0));
        if (clear && growing) accountBlock(pAt + qAt, MakePair(mAt, mAt), resultAt);
        if (!clear) {
            p = pAt, q = qAt, s = sAt, sError = sErrorAt, beta = betaAt, result = resultAt;
            weightedSteps = weightedAt, sumErrors = sumErrorsAt, m = mAt, j = jAt, by = byAt, upSteps = upStepsAt;
            break;
        }
        j += 1.0;
    }
    for (;; j += 1.0) {
        if (!(j <= cap[0])) done0 = true;  // none
        if (!(j <= cap[1])) done1 = true;
        if (done0 && done1) break;
        const DoublePair term = step();
        result += term * (1.0 - mayHaveStopped);
        undecided += Abs(term) * mayHaveStopped;
        weightedSteps += (p + q) * m;
        sumErrors += Abs(result);
        const Criterion c = criterion();
        const double r = c.r;
        const bool clear0 = done0 || (c.a[0] >= clearA[0] && r > 0.0 && c.clearG[0] >= c.toleranceG[0]);
        const bool clear1 = done1 || (c.a[1] >= clearA[1] && r > 0.0 && c.clearG[1] >= c.toleranceG[1]);
        if (clear0 && clear1) continue;
        if (!clear0) settle(0, done0, m, c.outstanding[0], r, c.a[0], c.gr[0], c.pLambda[0], c.beyond[0]);
        if (!clear1) settle(1, done1, m, c.outstanding[1], r, c.a[1], c.gr[1], c.pLambda[1], c.beyond[1]);
    }
    return sums;
}

// The lanes' inputs, or none where the analysis does not hold: a starting value or lambda so small that
// double would lose it to underflow, or one not finite.
std::optional<Start> SharedStart(const distrib::SeriesStartValues& series) {
    const distrib::series::SweepStart<Extended>& sweep = series.sweep;
    const Start start{static_cast<double>(sweep.y),     static_cast<double>(sweep.b),
                      static_cast<double>(sweep.sigma), static_cast<double>(sweep.k),
                      sweep.kStart,                     sweep.kLow,
                      static_cast<double>(sweep.xodd0), static_cast<double>(sweep.xeven0),
                      static_cast<double>(sweep.godd0), static_cast<double>(sweep.geven0)};
    for (const double value : {start.y, start.xodd0, start.xeven0, start.godd0, start.geven0})
        if (!Representable(value)) return std::nullopt;
    return start;
}

std::optional<Own> OwnStart(const distrib::SeriesStartValues& series) {
    const Own own{static_cast<double>(series.lambda), static_cast<double>(series.p0), static_cast<double>(series.q0),
                  static_cast<double>(series.first)};
    if (!(own.lambda >= kSmallestStart && std::isfinite(own.lambda) && std::isfinite(own.first))) return std::nullopt;
    if (!Representable(own.p0) || !Representable(own.q0)) return std::nullopt;
    return own;
}

// The compensation of s only where the series is long enough for its roundings to count against the
// tolerance (about 16 sqrt(lambda) steps of 1/2 unit each: below lambda = 1e6, under 9e-13 against 2.5e-12,
// which widens the stretch where the library may or may not have stopped by a few terms).
bool Compensated(const Own& own) { return own.lambda >= kCompensatedLambda; }

std::array<std::optional<BoundedValue>, 2> SumLanes(const Start& start, const Own (&own)[2]) {
    return Compensated(own[0]) ? SumSweeps<true>(start, own) : SumSweeps<false>(start, own);
}

std::optional<BoundedValue> Reflected(std::optional<BoundedValue> sum, const distrib::SeriesStartValues& series) {
    if (sum && series.reflected) sum->value = 1.0 - sum->value;
    return sum;
}

}  // namespace

std::optional<BoundedValue> SumSeriesInDouble(const distrib::SeriesStartValues& series) {
    const std::optional<Start> start = SharedStart(series);
    const std::optional<Own> own = OwnStart(series);
    if (!start || !own) return std::nullopt;
    const Own lanes[2] = {*own, *own};
    return Reflected(SumLanes(*start, lanes)[0], series);
}

std::array<std::optional<BoundedValue>, 2> SumSeriesInDouble(const distrib::SeriesStartValues& first,
                                                             const distrib::SeriesStartValues& second) {
    const std::optional<Start> start = SharedStart(first), secondStart = SharedStart(second);
    const std::optional<Own> own = OwnStart(first), secondOwn = OwnStart(second);
    if (!start || !secondStart || !own || !secondOwn || !(*start == *secondStart) ||
        first.reflected != second.reflected || Compensated(*own) != Compensated(*secondOwn))
        return {SumSeriesInDouble(first), SumSeriesInDouble(second)};
    const Own lanes[2] = {*own, *secondOwn};
    const std::array<std::optional<BoundedValue>, 2> sums = SumLanes(*start, lanes);
    return {Reflected(sums[0], first), Reflected(sums[1], second)};
}

std::optional<BoundedValue> DistributionFunctionInDouble(const distrib::NoncentralTDistribution& distribution,
                                                         Extended x) {
    const std::optional<distrib::SeriesStartValues> series = distribution.SeriesAt(x);
    if (!series) return std::nullopt;
    return SumSeriesInDouble(*series);
}

Extended Uncertainty(const BoundedValue& F, Extended margin) {
    // The difference in extended precision, its own rounding and the library's allowed for.
    return margin + static_cast<Extended>(F.bound) + 4.0_x * distrib::kUnitRoundoff * (1.0_x + fabs(margin));
}

int CertainSide(const BoundedValue& F, Extended p, Extended margin) {
    const Extended g = static_cast<Extended>(F.value) - p, clearance = Uncertainty(F, margin);
    if (g > clearance) return 1;
    if (g < -clearance) return -1;
    return 0;
}

}  // namespace brindle
