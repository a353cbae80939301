// Confidence limits on the percentage beyond the individual: the noncentral t quantile Q(p; df, delta)
// grows with delta, so the delta at which the observed T is the p-quantile is found by bracketing and
// bisection; sqrt(h) * delta is then on the scale of the standardized discrepancy and its normal
// lower-tail probability is the percentage.
//
// Each decision of the bracket and the bisection asks whether T > Q(p; df, mid), and each quantile is a
// full inversion of the distribution function (20 to 90 evaluations). Since F(T; df, delta) falls with
// delta, that holds exactly when mid lies below the root delta* of F(T; df, delta) = p. So the root is
// found once from F directly, and the bracket and bisection are then replayed with each decision read off
// as mid < delta*: the same midpoints, the same result to the last bit. A midpoint so close to delta*
// that the rounding of F across deltas could tip the comparison (the guard), delta = 0, where the
// distribution changes its formula, and the zone near 0 where F moves the wrong way are decided at the
// midpoint itself: at one delta F rises smoothly in its argument, so the sign of F(T; df, mid) - p is the
// comparison of T with the quantile wherever it clears the rounding of F in the argument by a wide margin
// (bounded first without the density at T, then, closer, with it), and only where it does not is the
// quantile's own search run, as before, but only until its bracket, which always holds the quantile, has
// passed T. So is any delta where the quantile raises an error (|delta| >= 65536), so that the same error
// comes out at the same point.
#include "method/confidence_limits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "method/noncentrality_bisection.h"
#include "method/noncentrality_root.h"
#include "method/search_assumptions.h"
#include "method/series_in_double.h"
#include "distrib/floating_point.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/numeric.h"
#include "method/extended.h"

namespace brindle {

namespace {
const Extended kTwoSidedLowerP = 0.975_x, kTwoSidedUpperP = 0.025_x;
const Extended kOneSidedLowerP = 0.95_x, kOneSidedUpperP = 0.05_x;

// NormalCdf's density factor, 1/sqrt(2 pi) rounded to eight decimals, leaves each of its tails 5.03e-10
// short of 0 or 1: a floor that hides every smaller probability, and where the rounding of its series there
// can put two limits out of order. Within kNormalCdfFloorZone of 0 or 1, where the floor is at least two
// fifths of its result, the probability comes instead from the complementary error function in extended
// precision. Both print 0.0000001% at the switch (the exact probability there is 7.5e-10), so no printed
// digit jumps, and wherever NormalCdf lies outside the zone its result is the one taken.
constexpr double kNormalCdfFloorZone = 1.25e-9;
const Extended kSqrtTwo = 1.414213562373095048801688724209698_x;

double Percentage(double z, Messenger& messenger) {
    double probability = NormalCdf(z, messenger);
    if (probability < kNormalCdfFloorZone || probability > 1.0 - kNormalCdfFloorZone)
        probability =
            static_cast<double>(0.5_x * erfc(-static_cast<Extended>(z) / kSqrtTwo));
    return std::clamp(100.0 * probability, 0.0, 100.0);
}

// Records the limit that a noncentrality gives on the percentage (a lower or an upper one) and the same limit
// on the effect size: sqrt(h) * delta is the limit on the standardized scale, -|z|, so the effect size's
// limit is minus it, signed as the discrepancy (positive on the line).
void RecordLimit(CaseAnalysis& a, bool lowerPercent, Extended delta, Messenger& messenger) {
    const double deviate = sqrt(a.leverage) * static_cast<double>(delta);
    (lowerPercent ? a.lowerPercent : a.upperPercent) = Percentage(deviate, messenger);
    // A smaller percentage lies further out on the side of the discrepancy.
    const bool below = a.discrepancy < 0;
    (lowerPercent == below ? a.effectLower : a.effectUpper) = below ? deviate : 0.0 - deviate;
}

// The evaluations of F made by the quantiles of one search, and the signs of F(x) - p they make certain at
// nearby (x, delta). The midpoints of the guard lie within its width of each other, and the quantiles there
// pass through almost the same points (the widening's are the mean plus multiples of the spread, which
// move little with delta, and the halvings that follow), while F is mostly far from p at them.
// F(x; df, delta) = E[Phi(x sqrt(V / df) - delta)] with V chi-square: its slopes in delta and in x are at
// most 1/sqrt(2 pi) in size (in x because E[sqrt(V / df)] <= 1), so
// |F(x, delta) - F(x0, delta0)| <= kSlopeBound (|x - x0| + |delta - delta0|). The computed values may stray
// from F by the growing roundings of DistributionFunctionNoise, allowed for kAllowanceFactor times over on
// a floor of kAllowanceFloor (method/search_assumptions.h).
// A refinement pass away from the bulk, where the density is small against F - p, halves its bracket: there
// the distribution's bound on the density, taken kDensityFactor times over and with kDensityFloor for the
// rounding of the computed series, settles that the Newton step would leave the bracket. A widening's point
// that no evaluation nearby settles is settled, mostly, by the library's series there summed in double.
class NeighbouringEvaluations : public distrib::QuantileHints {
public:
    NeighbouringEvaluations(const distrib::NoncentralTDistribution& distribution, Extended df, Extended p)
        : distribution_(distribution), df_(df), p_(p) {}
    void SetDelta(Extended delta) { delta_ = delta; }
    // A widening's point is mostly far from the quantile, where the series summed in double settles the side
    // for less than the library's F costs (SumsCheaply); a halving's is mostly close to it, and is summed only
    // where a halving could follow (HalvingSide).
    int KnownSide(distrib::Extended x) const override {
        if (const int side = Known(x).side; side != 0) return side;
        return SumsCheaply(x) ? SummedInDouble(x).side : 0;
    }
    // Where the evaluations nearby leave the side open, the series summed in double settles it, and by how
    // much, as for a widening's point, wherever a halving could follow: in a run of halvings F - p changes
    // little from one pass to the next, in Newton's steps it falls fast, so the last |F - p| seen, from F or
    // from such a sum, tells which.
    int HalvingSide(distrib::Extended x, distrib::Extended lo, distrib::Extended hi) const override {
        const Extended density = distribution_.DensityBound(x);
        if (!isfinite(density)) return 0;  // the bulk
        const Extended rise = kDensityFactor * density + kDensityFloor;
        Knowledge known = Known(x);
        if (known.side == 0) {
            if (!(SumsCheaply(x) && std::max(x - lo, hi - x) * rise < 2.0_x * lastGap_)) return 0;
            known = SummedInDouble(x);
            if (known.side == 0) return 0;
        }
        const Extended width = known.side > 0 ? x - lo : hi - x;
        const bool halves = width * rise < 2.0_x * known.clearance;
        return halves ? known.side : 0;
    }
    void Evaluated(distrib::Extended x, distrib::Extended F) override {
        if (isless(fabs(x), kLargestX) && isfinite(F)) evaluations_.push_back({delta_, x, F});
        lastGap_ = fabs(F - p_);
    }

private:
    static inline const Extended kLargestX = 1e100_x;  // beyond, the noise's x^2 would near overflow
    // Whether the series at x summed in double costs less than the library's F: below kCompensatedLambda
    // (beyond, the library reads back the weights it has recorded for less than the compensated sum).
    bool SumsCheaply(Extended x) const {
        return delta_ * delta_ / 2.0_x < static_cast<Extended>(kCompensatedLambda) && isless(fabs(x), kLargestX);
    }
    // The sign of F(x) - p where it is certain, and how far F(x) is certainly from p (0 when not).
    struct Knowledge {
        int side = 0;
        Extended clearance = 0.0_x;
    };
    Knowledge Known(distrib::Extended x) const {
        if (!isless(fabs(x), kLargestX)) return {};  // quietly, for an x that is not a number
        const Extended allowance = Allowance(x);
        for (const Evaluation& e : evaluations_) {
            const Extended reach =
                kSlopeBound * (fabs(x - e.x) + fabs(delta_ - e.delta)) + allowance + Allowance(e.x);
            if (e.F - p_ > reach) return {1, e.F - p_ - reach};
            if (p_ - e.F > reach) return {-1, p_ - e.F - reach};
        }
        return {};
    }
    // The sign of F(x) - p from the library's series at x summed in double, whose bound is against the
    // library's own F there, and how far F certainly lies from p (none where the bound leaves it open). Its
    // faults and errors stay its own (none where it has one), so that the library's F, evaluated instead,
    // raises what it raises.
    Knowledge SummedInDouble(Extended x) const {
        distrib::FloatingPointScope scope;
        try {
            const std::optional<BoundedValue> F = DistributionFunctionInDouble(distribution_, x);
            if (!F) return {};
            const Extended g = static_cast<Extended>(F->value) - p_;
            lastGap_ = fabs(g);
            const Extended clearance = fabs(g) - Uncertainty(*F, 0.0_x);
            return clearance > 0.0_x ? Knowledge{g > 0.0_x ? 1 : -1, clearance} : Knowledge{};
        } catch (const std::exception&) {
            return {};
        }
    }
    Extended Allowance(Extended x) const {
        return kAllowanceFloor + kAllowanceFactor * DistributionFunctionNoise(df_, x, delta_);
    }
    struct Evaluation {
        Extended delta, x, F;
    };
    const distrib::NoncentralTDistribution& distribution_;
    Extended df_, p_, delta_ = 0.0_x;
    std::vector<Evaluation> evaluations_;
    mutable Extended lastGap_ = 1.0_x;  // |F - p| at the point looked at last
};

// The root in double, to place the bisection's midpoints (each held exactly in double) against it: away
// from the guard and from the ends of the distribution's range a midpoint's side is its position relative
// to delta*. The guard is held rounded outwards, and delta* rounded to nearest leaves the position certain
// unless mid equals it (then it is mid's nearest double, and so inside the guard).
class PlacedRoot {
public:
    explicit PlacedRoot(const NoncentralityRoot& root)
        : delta_(static_cast<double>(root.delta)),
          guardLow_(std::nextafter(static_cast<double>(root.guardLow), -HUGE_VAL)),
          guardHigh_(std::nextafter(static_cast<double>(root.guardHigh), HUGE_VAL)) {}
    // +1 where mid lies below delta* (T > Q), -1 above it; 0 where its place does not decide.
    int Place(double mid) const {
        if (InRange(mid) && (mid < guardLow_ || mid > guardHigh_)) return (mid < delta_) - (mid > delta_);
        return 0;
    }
    // Whether mid goes to the decision by F (SideFromDistributionFunction): inside the guard, away from the
    // ends of the range.
    bool DecidedByF(double mid) const { return InRange(mid) && mid >= guardLow_ && mid <= guardHigh_; }
    double delta() const { return delta_; }
    // Whether a multiple of kMidpointGrain, as every midpoint is, lies in the guard.
    bool GuardHoldsAMidpoint() const {
        return std::floor(guardHigh_ / kMidpointGrain) >= std::ceil(guardLow_ / kMidpointGrain);
    }

private:
    // Below kPlainReach in size delta^2 / 2 is at most 2147418112.5, which the distribution takes; below
    // kNearZero, twice kCentralT, the central t answers.
    static constexpr double kPlainReach = 65535.0, kNearZero = 1e-11;
    static bool InRange(double mid) { return fabs(mid) < kPlainReach && !(fabs(mid) < kNearZero); }
    double delta_, guardLow_, guardHigh_;
};

// The bisection's first midpoint that PlacedRoot leaves undecided, the others before it decided by their
// place, where one F decides it; none otherwise.
std::optional<Extended> FirstDecisionByF(const NoncentralityRoot& root) {
    const PlacedRoot placed(root);
    if (!placed.GuardHoldsAMidpoint()) return std::nullopt;
    bool undecided = false;
    std::optional<Extended> first;
    BracketAndBisect<double>([&](double mid) {
        if (!undecided) {
            if (const int side = placed.Place(mid); side != 0) return side;
            undecided = true;
            if (placed.DecidedByF(mid)) first = mid;
        }
        return (mid < placed.delta()) - (mid > placed.delta());  // any answers, to end the walk
    });
    return first;
}

// The decisions of the search: by the position of mid relative to delta* away from it; near it, by the
// sign of F(T) - p at mid where that is clear, and by the quantile where it is not or there is no root.
class Decisions {
public:
    Decisions(distrib::NoncentralTDistribution& distribution, Extended df, Extended T, Extended p,
              std::optional<NoncentralityRoot> root)
        : distribution_(distribution), df_(df), T_(T), p_(p), root_(root), noise_(df, T),
          evaluations_(distribution, df, p) {
        if (root_) placed_.emplace(*root_);
    }

    // Side at a midpoint of the bracket, held exactly in double: by its place against delta* where that
    // decides.
    int SideAtMidpoint(double mid) {
        if (placed_)
            if (const int side = placed_->Place(mid); side != 0) return side;
        return Side(static_cast<Extended>(mid));
    }

    // The sign of T - Q(p; df, delta): 0 when they are equal or Q is not a number.
    int Side(Extended delta) {
        if (!ByQuantile(delta)) {
            if (!NearRoot(delta)) return (delta < root_->delta) - (delta > root_->delta);
            if (const int side = SideFromDistributionFunction(delta); side != 0) return side;
        }
        distribution_.SetParameters(df_, delta, 0.0_x);
        evaluations_.SetDelta(delta);
        return distribution_.CompareWithQuantile(T_, p_, ByQuantile(delta) ? nullptr : &evaluations_);
    }

private:
    // No root, or a delta the distribution refuses: the quantile, so that its error comes out.
    bool ByQuantile(Extended delta) const {
        return !root_ || delta * delta / 2.0_x > distrib::kLargestNoncentralLambda;
    }
    // Where the position of delta relative to delta* cannot be trusted to decide.
    bool NearRoot(Extended delta) const {
        return fabs(delta) < kCentralT || (delta >= root_->guardLow && delta <= root_->guardHigh);
    }
    // +1 when T > Q(p; df, delta), -1 when T < Q, from the sign of F(T; df, delta) - p; 0 when F(T) lies
    // too close to p (or cannot be had) and only the quantile can tell.
    int SideFromDistributionFunction(Extended delta) {
        try {
            distribution_.SetParameters(df_, delta, 0.0_x);
            const Extended margin = kDirectMargin * noise_.Argument(delta);
            if (const std::optional<BoundedValue> F = SumInDouble(delta))
                if (const int side = CertainSide(*F, p_, margin); side != 0) return side;
            // Where the sum in double leaves F(T) this close to p, the quantile mostly follows: its evaluations
            // read back the weights this one records.
            distribution_.ExpectManyArguments();
            const Extended g = distribution_.DistributionFunction(T_) - p_;
            if (g > margin) return 1;
            if (g < -margin) return -1;
            // Closer, from the rounding of the series in x at this delta, which takes the density at T (none
            // at delta = 0, where the central t answers through a variable of its own). Far out in a tail the
            // bound on the density, a little above it, makes the rounding a little wider and spares a series.
            const Extended bound = distribution_.DensityBound(T_);
            const Extended density = isfinite(bound) ? bound : distribution_.Density(T_);
            const Extended closer = kDirectMargin * distribution_.ArgumentRounding(T_, density);
            if (isgreater(g, closer)) return 1;
            if (isless(g, -closer)) return -1;
        } catch (const std::exception&) {
        }
        return 0;
    }

    // DistributionFunctionInDouble at delta (the distribution's parameters set to it), from the root where
    // its certification summed it.
    std::optional<BoundedValue> SumInDouble(Extended delta) const {
        if (delta == root_->below && root_->belowF) return root_->belowF;
        if (delta == root_->above && root_->aboveF) return root_->aboveF;
        return DistributionFunctionInDouble(distribution_, T_);
    }

    distrib::NoncentralTDistribution& distribution_;
    Extended df_, T_, p_;
    std::optional<NoncentralityRoot> root_;
    std::optional<PlacedRoot> placed_;
    NoiseAtArgument noise_;
    NeighbouringEvaluations evaluations_;
};

}  // namespace

namespace {

// The search with a distribution of df built by the caller, who may use it for more than one search: its
// values are those of a fresh object.
Extended FindNoncentrality(distrib::NoncentralTDistribution& distribution, Extended df, Extended T, Extended p) {
    std::optional<NoncentralityRoot> root;
    // Outside the inputs Compute can produce (a finite T, a probability well inside (0, 1)), every
    // decision is left to the quantile.
    if (isfinite(T) && p > kSmallestP && p < 1.0_x - kSmallestP)
        root = FindNoncentralityRoot(distribution, df, T, p, FirstDecisionByF);
    Decisions decisions(distribution, df, T, p, root);
    return BracketAndBisect<double>([&decisions](double mid) { return decisions.SideAtMidpoint(mid); });
}

}  // namespace

Extended FindNoncentrality(Extended df, Extended T, Extended p) {
    // Built first, as before, so that a df the distribution refuses raises the same error first.
    distrib::NoncentralTDistribution distribution(df, 1.0_x);
    return FindNoncentrality(distribution, df, T, p);
}

void ComputeLimits(CaseAnalysis& analysis, LimitChoice limits, Messenger& messenger) {
    const Extended df = analysis.df;
    const Extended T = analysis.limitStatistic;
    try {
        // One distribution for both searches of two-sided limits: building one costs as much as a tenth of
        // an ordinary search.
        distrib::NoncentralTDistribution distribution(df, 1.0_x);
        const auto find = [&](Extended p) { return static_cast<double>(FindNoncentrality(distribution, df, T, p)); };
        switch (limits) {
            case LimitChoice::TwoSided: {
                const double deltaLower = find(kTwoSidedLowerP);
                const double deltaUpper = find(kTwoSidedUpperP);
                RecordLimit(analysis, false, deltaUpper, messenger);
                RecordLimit(analysis, true, deltaLower, messenger);
                break;
            }
            case LimitChoice::OneSidedLower:
                RecordLimit(analysis, true, find(kOneSidedLowerP), messenger);
                break;
            case LimitChoice::OneSidedUpper:
                RecordLimit(analysis, false, find(kOneSidedUpperP), messenger);
                break;
        }
    } catch (const distrib::ArgumentError& error) {
        if (error.id() == distrib::kRangeErrorId) throw std::range_error(kLimitsOutOfReach);
        throw;
    }
}

}  // namespace brindle
