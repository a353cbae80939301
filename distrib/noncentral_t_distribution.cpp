// The noncentral t distribution function and density by AS 243 (Lenth 1989, Applied Statistics 38):
//   F(x) = Phi(-d) + sum_j [ sigma p_j I_y(j+1/2, nu/2) + q_j I_y(j+1, nu/2) ],  y = x^2 / (nu + x^2),
// p_j and q_j the halved Poisson(d^2/2) weights, summed from the largest weight (j = k) down to eight
// standard deviations below the mean (kLow) and up until the outstanding weight is negligible. Only the
// starting index needs incomplete beta values; the neighbours follow by recurrences. Negative delta is
// reflected: F(x; nu, delta) = 1 - F(-x; nu, -delta). The density is the term-by-term derivative.
// Accuracy about 1e-11 absolute; cost about 16 sqrt(lambda) terms.
#include "distrib/noncentral_t_distribution.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "distrib/floating_point.h"
#include "distrib/noncentral_t_series.h"
#include "distrib/numeric.h"

namespace distrib {

using SeriesWeight = series::Weight<Extended>;

// The weights of the noncentral t series at one delta, which do not depend on the argument: a quantile
// evaluates F at many arguments with one delta, so the second evaluation at a delta (or the first, when
// asked) records them and later ones read them back, the same bits. A record keeps its memory from one
// delta to the next, so that its pages are not mapped afresh at every delta of a search; the memory all
// records hold has a common budget.
struct SeriesWeightRecord {
    Extended d = -1.0_x;  // the |delta| they belong to (-1: none yet); lambda, k and kLow follow from it
    bool recorded = false;
    // The room reserved, filled in place by a pass of its own.
    std::vector<SeriesWeight> down;  // j = k - 1 down to kLow
    std::vector<SeriesWeight> up;    // j = k + 1 upward, as far as the room reserved reaches
    std::size_t upCount = 0;         // how much of `up` holds weights
    Extended sAfterUp = 0.0_x;        // the outstanding weight by subtraction after the last of `up`
    std::size_t budgetHeld = 0;

    SeriesWeightRecord() = default;
    SeriesWeightRecord(const SeriesWeightRecord&) = delete;
    SeriesWeightRecord& operator=(const SeriesWeightRecord&) = delete;
    ~SeriesWeightRecord();
    // Room for `steps` (k - kLow) steps down and as many and 64 more up, kept from an earlier delta or
    // taken within the common budget; false when the budget has none.
    bool Reserve(std::size_t steps);
    // Empties the record, keeping its memory, for the delta with |delta| = newD.
    void Forget(Extended newD);
};

namespace {
const Extended kLn2 = 0.693147180559945309417232121458176568_x;
const Extended kDensityTolerance = 5e-12_x;         // size of the newest even density term
const Extended kDensityRelativeTolerance = 1e-7_x;  // ... and against the largest even term of the sweep
const Extended kRoundingFloor = 1e-11_x;            // what ArgumentRounding allows for beyond its terms

// The flags are read every this many passes of a long sweep rather than every pass: reading the x87
// status word stalls the pipeline. The error named is the same (a division by zero or an overflow comes
// before the invalid operation it leads to, and CheckFloatingPoint names it first), and a sweep gone
// non-finite stops at the next reading or at the check on return.
constexpr std::int32_t kPassesPerFlagCheck = 32;

// The memory all objects together may hold in recorded weights: a delta at the end of the range takes
// about 30 MB, one tens of thousands of standard errors from the line about 15 MB.
constexpr std::size_t kWeightBudget = std::size_t{256} << 20;
std::atomic<std::size_t> weightBytesHeld{0};

using WeightSteps = series::WeightSteps<Extended>;
using PoissonWeights = series::PoissonWeights<Extended>;
using SweepStart = series::SweepStart<Extended>;
using BetaTerms = series::BetaTerms<Extended>;

// The library's sweeps raise the floating-point errors they meet and stop when the outstanding weight times
// the next odd beta value is below kSeriesStopTolerance.
class LibraryChecks {
public:
    void EndOfDownwardSweep() { CheckFloatingPoint(); }
    void EndOfPass(std::int32_t passes) {
        if (passes % kPassesPerFlagCheck == 0) CheckFloatingPoint();
    }
    bool Continues(Extended) const { return true; }
    Extended RanOn() const { return 0.0_x; }  // never asked: the sweep always continues
    bool Negligible(Extended remaining) const { return remaining < kSeriesStopTolerance; }
};

// In place of the beta terms, the record-filling pass: each step's weights go into the record and add
// nothing; upward it fills as many steps as the sweep is likely to need. A pass of its own, since with the
// weights and the beta terms in one loop the compiler kept most of them in memory. The weights raise no
// floating-point error (they only fall, from at most 1/2), so the pass checks none.
class WeightRecorder {
public:
    explicit WeightRecorder(SeriesWeightRecord& record) : record_(record), down_(record.down.data()) {}
    Extended Down(Extended, const SeriesWeight& weight) {
        *down_++ = weight;
        return 0.0_x;
    }
    // The upward sweep takes about as many steps as the downward one and 40 more; room kept from a larger
    // delta is not filled beyond that.
    void TurnUp() {
        const auto steps = static_cast<std::size_t>(down_ - record_.down.data());
        record_.upCount = std::min(record_.up.size(), steps + steps / 64 + 64);
    }
    Extended Up(Extended, const SeriesWeight& weight) {
        record_.up[up_++] = weight;
        return 0.0_x;
    }
    // The room left to fill.
    Extended Remaining(const SeriesWeight&) const { return static_cast<Extended>(record_.upCount - up_); }
    // The outstanding weight by subtraction after the last step recorded, to carry on from.
    template <typename Weights>
    void Finish(const Weights& weights) const {
        record_.sAfterUp = weights.Outstanding();
    }

private:
    SeriesWeightRecord& record_;
    SeriesWeight* down_;
    std::size_t up_ = 0;
};

struct RecordingChecks {
    void EndOfDownwardSweep() {}
    void EndOfPass(std::int32_t) {}
    bool Continues(Extended) const { return true; }
    Extended RanOn() const { return 0.0_x; }
    bool Negligible(Extended roomLeft) const { return roomLeft <= 0.0_x; }
};

// The weights read back from the record, the same bits as the recurrence gives; past the end of the record
// the upward weights carry on by their recurrence.
class RecordedWeights {
public:
    RecordedWeights(const SeriesWeightRecord& record, const PoissonWeights& recurrence)
        : record_(record), recurrence_(recurrence), down_(record.down.data()) {}
    const SeriesWeight& Down(Extended) { return *down_++; }
    void TurnUp() {}
    // The sweep reads these first; the recurrence then carries on from the last of them.
    series::RecordedSteps<Extended> Recorded() {
        const std::size_t count = record_.upCount;
        recurrence_.ResumeUp(count == 0 ? nullptr : &record_.up[count - 1], record_.sAfterUp);
        return {record_.up.data(), count};
    }
    SeriesWeight Up(Extended j) { return recurrence_.Up(j); }

private:
    const SeriesWeightRecord& record_;
    PoissonWeights recurrence_;
    const SeriesWeight* down_;
};

// exp(logCoefficient) * y^e1 * (1 - y)^e2, formed through logarithms inside (0, 1): for large nu and
// lambda the gamma-function coefficient alone overflows the extended range (nu = 10000, delta = -256)
// while the product is an ordinary number. At y = 0 or 1 the powers are taken as they stand. The two
// logarithms are taken once for all the terms at one y.
class ScaledBetaTerms {
public:
    explicit ScaledBetaTerms(Extended y) : y_(y), inside_(y > 0.0_x && y < 1.0_x) {
        if (inside_) {
            logY_ = log(y);
            logOneMinusY_ = log(1.0_x - y);
        }
    }
    Extended operator()(Extended logCoefficient, Extended e1, Extended e2) const {
        if (inside_) return exp(logCoefficient + e1 * logY_ + e2 * logOneMinusY_);
        return exp(logCoefficient) * RealPower(y_, e1) * RealPower(1.0_x - y_, e2);
    }
    // IncompleteBeta's values at y, for 0 < y < 1, from ln Gamma(a + b), ln Gamma(a) and ln Gamma(b).
    IncompleteBetaLogs Logs(Extended lnGammaSum, Extended lnGammaA, Extended lnGammaB) const {
        return {lnGammaSum, lnGammaA, lnGammaB, logY_, logOneMinusY_};
    }

private:
    Extended y_, logY_ = 0.0_x, logOneMinusY_ = 0.0_x;
    bool inside_;
};
// The values the density's sweeps start from.
struct DensityStart {
    Extended qd0, a0, b0;  // the even weight and the beta terms at k
    Extended x2, nu, b, sigma, k;
    std::int32_t kStart, kLow;
    bool xNonZero;
};

// Adds the density's terms below k (to kLow) and above k to `result`. Kept out of line, like the
// distribution function's sweeps: inlined into the caller, its sum and beta terms went to memory on
// every pass.
[[gnu::noinline]] Extended SumDensitySweeps(const DensityStart& start, Extended result, WeightSteps weights) {
    const Extended x2 = start.x2, nu = start.nu, b = start.b, sigma = start.sigma;
    Extended a = start.a0, bb = start.b0;
    // The ratios 1/y and y, taken once rather than at every pass (the same values); 1/y only where the
    // downward sweep has a term to take it for, as before.
    const bool down = start.kStart - 1 >= start.kLow;
    const Extended widen = down && start.xNonZero ? (x2 + nu) / x2 : 0.0_x;
    for (std::int32_t j = start.kStart - 1; j >= start.kLow; --j) {
        const Extended jj = j;
        weights.Down(jj);
        if (start.xNonZero) {
            a = a * widen * (jj + 0.5_x) / (jj + 0.5_x + b);
            bb = bb * widen * (jj + 1.0_x) / (jj + 1.0_x + b);
        }
        result += sigma * weights.p() * a + weights.q() * bb;
    }
    CheckFloatingPoint();

    // Successive even terms have the ratio lambda y (j + b) / (j (j + 1/2)), below 1/2 once j passes
    // 2 lambda y + sqrt(2 lambda y b), after which the test passes within about 40 terms. That bounds the
    // sweep; it is not its cost: where the quantile looks (X near delta) the ratio is about 1 at
    // j = lambda and the terms fall off like the Poisson weights, within a few sqrt(lambda). At X = 0 the
    // term is 0 after the first pass; a term gone non-finite raises its error.
    // The newest term must also be small against the largest even term of the sweep. Far from the line the
    // density is spread over tens of thousands of terms that are each below the absolute tolerance from
    // the start: at nu 2, delta -32700, x -144384 the absolute test alone stopped before the terms had
    // peaked and gave a density 29% low, and the quantile's Newton steps then overshot and converged only
    // linearly. The terms rise to one peak and fall off at least like a normal curve past it, so what is
    // left when the newest is 1e-7 of the peak is about 1e-8 of the density. Wherever the peak term is
    // above 5e-5, the relative test holds whenever the absolute one does. (A test against the sum would
    // fail where the sum is a small difference of the odd and even terms, for X < 0.)
    weights.TurnUp();
    a = start.a0, bb = start.b0;
    std::int32_t passes = 0;
    Extended largestEven = fabs(start.qd0 * start.b0);
    const Extended narrow = x2 / (x2 + nu);
    for (Extended j = start.k + 1.0_x;; j += 1.0_x) {
        weights.Up(j);
        a = a * narrow * (j - 0.5_x + b) / (j - 0.5_x);
        bb = bb * narrow * (j + b) / j;
        result += sigma * weights.p() * a + weights.q() * bb;
        if (++passes % kPassesPerFlagCheck == 0) CheckFloatingPoint();
        const Extended newest = fabs(weights.q() * bb);
        largestEven = std::max(largestEven, newest);
        if (newest < kDensityTolerance && newest <= kDensityRelativeTolerance * largestEven) break;
    }
    return result;
}

// sqrt(nu/2) Gamma((nu-1)/2) / Gamma(nu/2), the mean per unit of delta (about 1 + 3/(4 nu)). The variance
// (1 + delta^2) nu/(nu - 2) - mean^2 cancels all but about delta^2/(2 nu) of its two terms, so this factor
// must be good to far better than 1/nu. The difference of the two LnGamma values (each about x ln x) loses
// about 1e-9 of itself at nu = 2e9, and the variance came out negative there from |delta| = 2e4 on (an
// "Invalid floating point operation" in the quantile's starting step). For large nu the ratio therefore
// comes from its asymptotic series in x = nu/2 (Abramowitz and Stegun 6.1.47):
//   Gamma(x + 1/2) / Gamma(x) = sqrt(x) (1 - 1/(8x) + 1/(128x^2) + 5/(1024x^3) - 21/(32768x^4) + ...),
// and Gamma(x - 1/2) = Gamma(x + 1/2) / (x - 1/2); the first omitted term is below 5e-17 at nu = 1000 and
// falls as x^-5.
const Extended kAsymptoticDf = 1000.0_x;

Extended MeanFactor(Extended nu) {
    if (nu <= kAsymptoticDf) return exp(LnGamma((nu - 1.0_x) / 2.0_x) - LnGamma(nu / 2.0_x)) * sqrt(nu / 2.0_x);
    const Extended x = nu / 2.0_x, u = 1.0_x / x;
    const Extended s = 1.0_x + u * (-1.0_x / 8.0_x + u * (1.0_x / 128.0_x + u * (5.0_x / 1024.0_x + u * (-21.0_x / 32768.0_x))));
    return x * s / (x - 0.5_x);
}
}  // namespace

struct NoncentralTDistribution::SeriesStart {
    Extended x;       // the argument, reflected when delta < 0
    Extended d;       // |delta|
    Extended lambda;  // d^2 / 2
    std::int32_t kLow;
    std::int32_t k;  // index of the largest Poisson weight, not below kLow
    Extended sigma;  // sign of x (+1 at 0)
    Extended y;      // x^2 / (nu + x^2)
    bool reflected;
};

NoncentralTDistribution::NoncentralTDistribution(Extended Df, Extended Delta)
    : weights_(std::make_unique<SeriesWeightRecord>()) {
    parameterCount_ = 2;
    DeclareParameter(1, 0.0_x, kUnbounded);
    DeclareParameter(2, -kUnbounded, kUnbounded);
    NoncentralTDistribution::SetParameters(Df, Delta, 0.0_x);
}

NoncentralTDistribution::~NoncentralTDistribution() = default;

bool NoncentralTDistribution::SetParameters(Extended P1, Extended P2, Extended P3) {
    const bool result = ContinuousDistribution::SetParameters(P1, P2, P3);
    df_ = P1;
    delta_ = P2;
    return result;
}

// Built or set only when delta is nearly 0: most objects never need it, and building one costs as much as
// a short search's series. A search over delta sets the same nu again and again; its constants depend on nu
// alone.
const TDistribution& NoncentralTDistribution::CentralT() const {
    if (!centralT_) {
        centralT_.emplace(df_);
        centralTDf_ = df_;
    } else if (!centralTDf_ || *centralTDf_ != df_) {
        centralTDf_.reset();
        centralT_->SetParameters(df_, 0.0_x, 0.0_x);
        centralTDf_ = df_;
    }
    return *centralT_;
}

// Steps shared by the distribution function and the density; the caller has checked that delta is not
// nearly 0, that x lies in the support, and that lambda fits the 32-bit index.
NoncentralTDistribution::SeriesStart NoncentralTDistribution::Prepare(Extended X) const {
    SeriesStart start{};
    start.reflected = delta_ < 0.0_x;
    start.x = start.reflected ? -X : X;
    start.d = start.reflected ? -delta_ : delta_;
    start.lambda = start.d * start.d / 2.0_x;
    start.kLow = FloorToInteger(start.lambda - 8.0_x * sqrt(start.lambda));
    if (start.kLow < 0) start.kLow = 0;
    // Halves to even; a whole number below 2^31, converted through double, which holds it exactly, so that
    // the conversion does not change the x87's rounding control (FloorToInteger).
    start.k = static_cast<std::int32_t>(static_cast<double>(NearestInteger(start.lambda)));
    if (start.k < start.kLow) start.k = start.kLow;
    start.sigma = start.x < 0.0_x ? -1.0_x : 1.0_x;
    start.y = start.x * start.x / (df_ + start.x * start.x);
    return start;
}

Extended NoncentralTDistribution::DistributionFunction(Extended X) const {
    FloatingPointScope scope;
    if (NearlyEqual(delta_, 0.0_x)) return scope.Checked(CentralT().DistributionFunction(X));
    if (!InSupport(X)) return scope.Checked(ContinuousDistribution::DistributionFunction(X));

    // F depends on X only through the sign of the reflected argument and y = x^2 / (nu + x^2). Near a
    // large |X| a step of X far smaller than X leaves y unchanged to the last bit, and a quantile's Newton
    // steps, each f/d with f at the size of F's own rounding, can creep through such a stretch for dozens
    // of passes: the value already computed answers them.
    const Extended reflectedX = delta_ < 0.0_x ? -X : X;
    const Extended sign = reflectedX < 0.0_x ? -1.0_x : 1.0_x;
    const Extended y0 = reflectedX * reflectedX / (df_ + reflectedX * reflectedX);
    LastValue& last = lastDistributionFunction_;
    if (last.valid && last.df == df_ && last.delta == delta_ && last.sigma == sign && last.y == y0)
        return scope.Checked(last.value);

    const SeriesStartValues series = StartOfSeries(X);
    const SweepStart& sweepStart = series.sweep;
    PoissonWeights recurrence(series.p0, series.q0, series.lambda);
    Extended result = series.first;
    SeriesWeightRecord& record = *weights_;
    const bool sameDelta = record.d == series.d;
    if (sameDelta && !record.recorded && record.Reserve(static_cast<std::size_t>(sweepStart.kStart - sweepStart.kLow))) {
        series::SumSweeps(sweepStart, 0.0_x, recurrence, WeightRecorder(record), RecordingChecks());
        record.recorded = true;
    }
    if (sameDelta && record.recorded) {
        result = series::SumSweeps(sweepStart, result, RecordedWeights(record, recurrence), BetaTerms(sweepStart),
                                   LibraryChecks());
    } else {
        if (!sameDelta) record.Forget(series.d);
        result = series::SumSweeps(sweepStart, result, recurrence, BetaTerms(sweepStart), LibraryChecks());
    }
    const Extended value = scope.Checked(series.reflected ? 1.0_x - result : result);
    last = {true, df_, delta_, sign, y0, value};
    return value;
}

// The starting values of the distribution function's series at X: the caller has checked that delta is not
// nearly 0 and that X lies in the support.
SeriesStartValues NoncentralTDistribution::StartOfSeries(Extended X) const {
    // The normal term first: its range check refuses a lambda too large for the 32-bit series index.
    const Extended lambda = delta_ * delta_ / 2.0_x;
    const Extended normalTerm = (1.0_x - IncompleteGammaP(lambda, 0.5_x)) / 2.0_x;
    const SeriesStart start = Prepare(X);
    const Extended b = df_ / 2.0_x, y = start.y, sigma = start.sigma;
    const Extended k = start.k;

    const bool known = FormArgumentTerms(y, b, start.k);
    const ArgumentTerms& terms = argumentTerms_;
    const Extended kLnLambda = k * log(lambda);
    const Extended p0 = 0.5_x * exp(kLnLambda - lambda - terms.lnGammaOneUp);
    const Extended q0 = (start.d / 2.0_x) * exp(kLnLambda - lambda - 0.5_x * kLn2 - terms.lnGammaHalfUp);
    const Extended xodd0 = terms.xodd0, xeven0 = terms.xeven0, godd0 = terms.godd0, geven0 = terms.geven0;
    const Extended first = normalTerm + sigma * p0 * xodd0 + q0 * xeven0;
    CheckFloatingPoint();
    if (!known) argumentTerms_.valid = true;
    return {first, p0, q0, lambda, start.d,
            SweepStart{y, b, sigma, k, start.k, start.kLow, xodd0, xeven0, godd0, geven0}, start.reflected};
}

bool NoncentralTDistribution::FormArgumentTerms(Extended y, Extended b, std::int32_t kIndex) const {
    ArgumentTerms& terms = argumentTerms_;
    if (terms.valid && terms.y == y && terms.b == b && terms.k == kIndex) return true;
    terms.valid = false;
    const Extended k = kIndex;
    // The ln Gammas' arguments are at least 1/2, where they raise nothing; the caller's check would report it.
    terms.lnGammaHalfUp = LnGammaWithinScope(k + 1.5_x);
    terms.lnGammaOneUp = LnGammaWithinScope(k + 1.0_x);
    // The incomplete beta values share their ln Gammas and logarithms with the terms.
    const Extended lnGammaB = LnGamma(b);
    const Extended lnGammaOddSum = LnGammaWithinScope(k + 0.5_x + b);
    const Extended lnGammaEvenSum = LnGammaWithinScope(k + 1.0_x + b);
    const ScaledBetaTerms betaTerm(y);
    terms.xodd0 = IncompleteBeta(y, k + 0.5_x, b, betaTerm.Logs(lnGammaOddSum, LnGammaWithinScope(k + 0.5_x), lnGammaB));
    terms.xeven0 = IncompleteBeta(y, k + 1.0_x, b, betaTerm.Logs(lnGammaEvenSum, terms.lnGammaOneUp, lnGammaB));
    terms.godd0 = betaTerm(lnGammaOddSum - terms.lnGammaHalfUp - lnGammaB, k + 0.5_x, b);
    terms.geven0 = betaTerm(lnGammaEvenSum - LnGammaWithinScope(k + 2.0_x) - lnGammaB, k + 1.0_x, b);
    terms.y = y;
    terms.b = b;
    terms.k = kIndex;
    return false;
}

BetaStartValues NoncentralTDistribution::BetaStartAt(Extended X, Extended df, std::int32_t k) const {
    FloatingPointScope scope;
    const Extended y = X * X / (df + X * X), b = df / 2.0_x;
    const bool known = FormArgumentTerms(y, b, k);
    CheckFloatingPoint();
    if (!known) argumentTerms_.valid = true;
    const ArgumentTerms& terms = argumentTerms_;
    return {terms.xodd0, terms.xeven0, terms.godd0, terms.geven0};
}

std::optional<SeriesStartValues> NoncentralTDistribution::SeriesAt(Extended X) const {
    FloatingPointScope scope;
    if (NearlyEqual(delta_, 0.0_x) || !InSupport(X)) return std::nullopt;
    const SeriesStartValues series = StartOfSeries(X);
    scope.Checked(series.first);
    return series;
}

bool SeriesWeightRecord::Reserve(std::size_t steps) {
    upCount = 0;
    if (down.size() >= steps && up.size() >= steps + 64) return true;
    // A little more than asked for, so that the next delta of a search, whose series is a few steps
    // longer, still fits.
    steps += steps / 64;
    const std::size_t bytes = (2 * steps + 64) * sizeof(SeriesWeight);
    std::size_t held = weightBytesHeld.load();
    do {
        if (held - budgetHeld + bytes > kWeightBudget) return false;
    } while (!weightBytesHeld.compare_exchange_weak(held, held - budgetHeld + bytes));
    budgetHeld = bytes;
    down = std::vector<SeriesWeight>(steps);
    up = std::vector<SeriesWeight>(steps + 64);
    return true;
}

void SeriesWeightRecord::Forget(Extended newD) {
    upCount = 0;
    recorded = false;
    d = newD;
}

SeriesWeightRecord::~SeriesWeightRecord() { weightBytesHeld -= budgetHeld; }

Extended NoncentralTDistribution::Density(Extended X) const {
    FloatingPointScope scope;
    if (NearlyEqual(delta_, 0.0_x)) return scope.Checked(CentralT().Density(X));
    if (!InSupport(X)) return 0.0_x;
    // Like the distribution function, refuse a lambda whose series index would not fit 32 bits.
    ArgumentErrorIf(delta_ * delta_ / 2.0_x > kLargestNoncentralLambda, kRangeErrorId);

    SeriesStart start = Prepare(X);
    if (start.x == 0.0_x) start.k = 0;
    const Extended nu = df_, b = nu / 2.0_x, lambda = start.lambda, sigma = start.sigma;
    const Extended x2 = start.x * start.x, y = start.y;
    const Extended k = start.k;

    const Extended kLnLambda = k * log(lambda), lnGammaOneUp = LnGamma(k + 1.0_x), lnGammaB = LnGamma(b);
    const Extended p0 = exp(kLnLambda - lambda - lnGammaOneUp);
    const Extended qd0 = start.d * exp(kLnLambda - lambda - 0.5_x * kLn2 - LnGamma(k + 1.5_x));
    Extended a0, b0;
    if (start.x == 0.0_x) {
        a0 = exp(LnGamma(b + 0.5_x) - LnGamma(0.5_x) - lnGammaB - 0.5_x * log(nu));
        b0 = 0.0_x;
    } else {
        const Extended w = nu * start.x / ((x2 + nu) * (x2 + nu));
        const ScaledBetaTerms betaTerm(y);
        a0 = betaTerm(LnGamma(k + 0.5_x + b) - LnGamma(k + 0.5_x) - lnGammaB, k - 0.5_x, b - 1.0_x) * w;
        b0 = betaTerm(LnGamma(k + 1.0_x + b) - lnGammaOneUp - lnGammaB, k, b - 1.0_x) * w;
    }
    Extended result = sigma * p0 * a0 + qd0 * b0;
    CheckFloatingPoint();

    const DensityStart densityStart{qd0, a0, b0, x2, nu, b, sigma, k, start.k, start.kLow, start.x != 0.0_x};
    result = SumDensitySweeps(densityStart, result, WeightSteps(p0, qd0, lambda));
    return scope.Checked(result);
}

// F depends on X only through the reflected sign and y = x^2 / (nu + x^2) as rounded, so as X moves, F
// moves in steps, one unit in the last place of y (or of 1 - y, which the beta values take), each about
// f ulp / (dy/dx). Between steps, and from one step to the next, F strays by its own roundings that
// change with y. Most of them are below the floor of 1e-11 (the incomplete beta's continued fraction
// stops within 5e-12 of itself, the sums carry 64 bits). One is not: the starting beta values
// I_y(a, b), a = k + 1/2 and k + 1, are formed as bt CF / a, or 1 - bt CF / b, with
// ln bt = ln Gamma(a + b) + a ln y + b ln(1 - y) - ln Gamma(a) - ln Gamma(b) summed in that order, so the
// terms that move with y are rounded at the size of ln Gamma(a + b), up to (a + b)(1 + ln(1 + a + b)),
// and 1 - y itself is rounded when y < 1/2, which b ln(1 - y) turns into b ulps. That relative error
// reaches I_y, or 1 - I_y, whichever bt CF / a or / b makes, and F through weights that add up to at
// most 1/2 each. Four times all that (in unit roundoffs of the format), and the quantile's stopping
// tolerance (5e-12 in x) times f.
Extended NoncentralTDistribution::ArgumentRounding(Extended X, Extended density) const {
    FloatingPointScope scope;
    if (NearlyEqual(delta_, 0.0_x) || !InSupport(X) || !isfinite(density)) return NAN;
    const SeriesStart start = Prepare(X);
    const Extended b = df_ / 2.0_x, y = start.y, k = start.k;
    const Extended dydx = 2.0_x * df_ * fabs(start.x) / ((df_ + start.x * start.x) * (df_ + start.x * start.x));
    if (!(dydx > 0.0_x) || !(y > 0.0_x) || !(y < 1.0_x)) return NAN;
    const Extended ulpY = nextafter(y, 2.0_x) - nextafter(y, 0.0_x);
    const Extended oneMinusY = 1.0_x - y;
    const Extended ulpOneMinusY = nextafter(oneMinusY, 2.0_x) - nextafter(oneMinusY, 0.0_x);
    const Extended steps = fabs(density) * (std::max(ulpY, ulpOneMinusY) / dydx + kQuantileTolerance);
    Extended beta = 0.0_x;
    for (const Extended& a : {k + 0.5_x, k + 1.0_x}) {
        const Extended I = IncompleteBeta(y, a, b);
        const Extended made = y < (a + 1.0_x) / (a + b + 2.0_x) ? I : 1.0_x - I;  // as IncompleteBeta forms it
        const Extended exponent = (a + b) * (1.0_x + log1p(a + b)) + (y < 0.5_x ? b : 0.0_x);
        beta = std::max(beta, 4.0_x * kUnitRoundoff * exponent * fabs(made));
    }
    return scope.Checked(kRoundingFloor + beta + steps);
}

// The density is E[s phi(X s - delta)], s = sqrt(V / nu). Where X and delta differ in sign,
// |X s - delta| >= |delta| for every s, and E[s] <= 1. Otherwise, where |X s - delta| >= a, phi is at most
// phi(a); the rest, s within a / |X| of delta / X, adds at most sup(s h(s)) / |X| there (the integral of
// phi(X s - delta) over s is 1 / |X|), h the density of s. And s h(s) = 2 (v/2)^(nu/2) e^(-v/2) / Gamma(nu/2)
// with v = nu s^2 rises up to s = 1 and falls after, so its supremum over that stretch is at the end
// nearer 1, unless the stretch holds 1 (the bulk). Each a gives a bound, the least of them is taken: a
// wide stretch (a = 40, phi(a) about 1e-348) far out in a tail, where the density is tiny, and narrower
// ones nearer the bulk, where h varies across a wide stretch far more than phi(a) adds.
Extended NoncentralTDistribution::DensityBound(Extended X) const {
    FloatingPointScope scope;
    const Extended kSmallestX = 1e-300_x, kLargestS = 1e10_x;  // beyond, s / t and s^2 near overflow
    const Extended t = fabs(X), d = fabs(delta_);
    if (!(t <= kUnbounded)) return INFINITY;
    if (X * delta_ <= 0.0_x) return scope.Checked(kInvSqrt2Pi * exp(-d * d / 2.0_x));
    if (t < kSmallestX) return INFINITY;
    // The stretches from the widest, each phi(a) formed once; a narrower one can only do better while its
    // phi(a), which grows as a shrinks, is below the best bound so far.
    constexpr int kStretches = 4;
    static const Extended kHalfWidths[kStretches] = {40.0_x, 16.0_x, 8.0_x, 5.0_x};
    static const auto kPhi = [] {
        std::array<Extended, kStretches> phi{};
        for (int i = 0; i < kStretches; ++i) phi[i] = kInvSqrt2Pi * exp(-kHalfWidths[i] * kHalfWidths[i] / 2.0_x);
        return phi;
    }();
    const Extended halfNu = df_ / 2.0_x;
    Extended bound = INFINITY, lnGammaHalfNu = NAN;
    for (int i = 0; i < kStretches && kPhi[i] < bound; ++i) {
        const Extended a = kHalfWidths[i];
        const Extended s1 = (d - a) / t, s2 = (d + a) / t;
        if (s1 < 1.0_x && s2 > 1.0_x) continue;  // a narrower one may not hold 1
        const Extended s = s1 >= 1.0_x ? std::min(s1, kLargestS) : s2;  // s h(s) falls beyond 1
        const Extended halfV = halfNu * s * s;
        if (!(halfV > 0.0_x)) continue;
        if (isnan(lnGammaHalfNu)) lnGammaHalfNu = LnGamma(halfNu);
        const Extended sh = 2.0_x * exp(halfNu * log(halfV) - halfV - lnGammaHalfNu);
        bound = std::min(bound, kPhi[i] + sh / t);
    }
    if (!isfinite(bound)) return INFINITY;
    return scope.Checked(bound);
}

void NoncentralTDistribution::ExpectManyArguments() const {
    const Extended d = fabs(delta_);
    if (weights_->d != d) weights_->Forget(d);
}

bool NoncentralTDistribution::HasMean() const { return df_ > 1.0_x; }

bool NoncentralTDistribution::HasVariance() const { return df_ > 2.0_x; }

Extended NoncentralTDistribution::Mean() const {
    FloatingPointScope scope;
    return scope.Checked(MeanFactor(df_) * delta_);
}

Extended NoncentralTDistribution::Variance() const {
    FloatingPointScope scope;
    const Extended nu = df_;
    const Extended m = Mean();
    return scope.Checked((1.0_x + delta_ * delta_) * nu / (nu - 2.0_x) - m * m);
}

}  // namespace distrib
