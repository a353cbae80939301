// The root delta* of g(delta) = F(T; df, delta) - p, where F is the library's noncentral t distribution
// function. The search runs first on a double-precision estimate of F (a quarter of the cost), by Halley's
// and Newton's steps with the estimate's own slope and curvature from a Cornish-Fisher start (one to three
// evaluations), or, should they go astray, as on F itself. Its root is then certified by the signs of the
// library's F - p two noise units either side (on one side, where it can, at the delta the caller will
// first decide at by F instead), each read from the library's series summed again in double with a bound
// (method/series_in_double.h) where the bound settles it and from the library's F where it does not. Only
// when those do not straddle p, or the estimate does not reach, does the search run on the library's F:
// from a normal approximation (StartingDelta) a secant search widens a bracket until g changes sign, and
// secant steps kept inside the bracket narrow it until it is as narrow as the rounding of F allows
// (usually five evaluations).
#include "method/noncentrality_root.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <numbers>
#include <tuple>
#include <utility>

#include "method/noncentral_t_estimate.h"
#include "method/series_in_double.h"
#include "distrib/floating_point.h"
#include "distrib/numeric.h"
#include "method/extended.h"

namespace brindle {

namespace {

constexpr int kEvaluationCap = 120;  // far more than a search ever takes; a noisy F cannot loop for ever
constexpr int kNewtonSteps = 8;      // from the Cornish-Fisher start, Newton's steps take one to three
const Extended kPi = 3.141592653589793238462643383279502884_x;

// Phi^-1(p) to about 4.5e-4 (Abramowitz and Stegun 26.2.23); only the start depends on it.
Extended ApproximateNormalQuantile(Extended p) {
    const Extended q = p < 0.5_x ? p : 1.0_x - p;
    const Extended t = sqrt(-2.0_x * log(q));
    const Extended x =
        t - (2.515517_x + t * (0.802853_x + t * 0.010328_x)) / (1.0_x + t * (1.432788_x + t * (0.189269_x + t * 0.001308_x)));
    return p < 0.5_x ? -x : x;
}

// The roundings that grow with the arguments, beyond a constant floor. The exponent k ln(lambda) - lambda
// - ln Gamma(k + 1) of the starting Poisson weight is a difference of numbers of size lambda ln(lambda)
// carried to 64 bits (at df 2 and delta -32700 F jumps by 8e-10 as delta moves by 1e-8); so is the
// exponent of the incomplete beta value at the start, whose terms move with T. The beta terms carry
// ln Gamma(k + df/2) - ln Gamma(df/2) and (df/2) ln(1 - y), where 1 - y = df / (df + T^2) is formed by
// subtraction with a relative error of 2^-64 (T^2 + df) / df. Four unit roundoffs of each. The beta
// exponent depends on df and T alone, so a search at one T forms it once. The logarithms, which only size
// a margin, are taken in double.
Extended LogOnePlus(Extended x) { return static_cast<Extended>(std::log1p(static_cast<double>(x))); }

Extended BetaExponent(Extended df, Extended T) {
    const Extended b = df / 2.0_x;
    return b * (LogOnePlus(b) + (T * T + df) / df);
}

Extended GrowingNoise(Extended betaExponent, Extended delta) {
    const Extended lambda = delta * delta / 2.0_x;
    const Extended weightExponent = lambda * (1.0_x + LogOnePlus(lambda));
    return 4.0_x * distrib::kUnitRoundoff * (weightExponent + betaExponent);
}

class RootSearch {
public:
    RootSearch(distrib::NoncentralTDistribution& distribution, Extended df, Extended T, Extended p,
               const FirstDecisionInGuard& firstInGuard)
        : distribution_(distribution), df_(df), T_(T), p_(p), noise_(df, T), firstInGuard_(firstInGuard) {
        estimate_.TakeBetaValuesFrom(distribution, T, df);
    }

    std::optional<NoncentralityRoot> Run();

private:
    struct Point {
        Extended delta;
        Extended g;
    };

    std::optional<NoncentralityRoot> RunOnEstimate();
    std::optional<NoncentralityRoot> RunOnLibrary();
    std::optional<NoncentralityRoot> Guarded(const Point& below, const Point& above, Extended slope);
    std::optional<NoncentralityRoot> CertifiedAtFirstDecision(const NoncentralityRoot& around, Extended slope);
    Point Evaluate(Extended delta);
    int LibrarySign(Extended delta);
    using SumsAtEnds = std::array<std::optional<BoundedValue>, 2>;
    bool Straddles(Extended low, Extended high, SumsAtEnds& sums);
    Extended Noise(Extended delta) const;
    bool Bracket(Point& below, Point& above);
    void Narrow(Point& below, Point& above);
    std::optional<Point> NewtonOnEstimate(Extended& tangent);
    std::optional<Extended> LocalSlope(Extended root, Extended noise, std::optional<Extended> tangent = std::nullopt);

    distrib::NoncentralTDistribution& distribution_;
    Extended df_, T_, p_;
    NoiseAtArgument noise_;
    const FirstDecisionInGuard& firstInGuard_;
    std::array<Point, kEvaluationCap> points_;  // the first count_ of them
    int count_ = 0;
    bool estimating_ = false;  // evaluating the double-precision estimate instead of the library's F
    NoncentralTEstimate estimate_;
    Extended estimateSlope_ = 0.0_x;  // dg/ddelta at the estimate's last point
    Extended estimateCurvature_ = 0.0_x;  // d2g/ddelta2 there
    int libraryEvaluations_ = 0;
};

struct TooManyEvaluations : std::exception {};
struct NotFinite : std::exception {};

RootSearch::Point RootSearch::Evaluate(Extended delta) {
    if (count_ == kEvaluationCap) throw TooManyEvaluations();
    Point point{delta, 0.0_x};
    if (estimating_) {
        const NoncentralTEstimate::ValueAndSlope F =
            estimate_.WithSlope(static_cast<double>(T_), static_cast<double>(df_), static_cast<double>(delta));
        point.g = F.F - p_;
        estimateSlope_ = F.slope;
        estimateCurvature_ = F.curvature;
    } else {
        distribution_.SetParameters(df_, delta, 0.0_x);
        point.g = distribution_.DistributionFunction(T_) - p_;
        ++libraryEvaluations_;
    }
    if (!isfinite(point.g)) throw NotFinite();
    points_[count_++] = point;
    return point;
}

// The sign of the library's g at delta: from the series summed in double where its bound settles it, else
// from the library's F.
int RootSearch::LibrarySign(Extended delta) {
    distribution_.SetParameters(df_, delta, 0.0_x);
    if (const std::optional<BoundedValue> F = DistributionFunctionInDouble(distribution_, T_))
        if (const int side = CertainSide(*F, p_, 0.0_x); side != 0) return side;
    const Point point = Evaluate(delta);
    return (point.g > 0.0_x) - (point.g < 0.0_x);
}

// Whether the library's g is positive at low and negative at high, the first decided before the second is
// looked at, as two LibrarySigns would decide them; the two series, which start at one index where low
// and high are close, summed together in double, and their sums kept. Should forming high's starting
// values raise an error, it is raised where LibrarySign(high) would raise it, after low's sign.
bool RootSearch::Straddles(Extended low, Extended high, SumsAtEnds& sums) {
    sums = {};
    distribution_.SetParameters(df_, low, 0.0_x);
    const std::optional<distrib::SeriesStartValues> lowSeries = distribution_.SeriesAt(T_);
    std::optional<distrib::SeriesStartValues> highSeries;
    if (lowSeries) {
        distribution_.SetParameters(df_, high, 0.0_x);
        try {
            highSeries = distribution_.SeriesAt(T_);
        } catch (const std::exception&) {
        }
    }
    if (!lowSeries || !highSeries) return LibrarySign(low) > 0 && LibrarySign(high) < 0;
    const SumsAtEnds F = SumSeriesInDouble(*lowSeries, *highSeries);
    sums = F;
    const auto sign = [&](const std::optional<BoundedValue>& bounded, Extended delta) {
        if (bounded)
            if (const int side = CertainSide(*bounded, p_, 0.0_x); side != 0) return side;
        const Point point = Evaluate(delta);
        return (point.g > 0.0_x) - (point.g < 0.0_x);
    };
    return sign(F[0], low) > 0 && sign(F[1], high) < 0;
}

Extended RootSearch::Noise(Extended delta) const {
    return (estimating_ ? kEstimateNarrowing : 1.0_x) * noise_.DistributionFunction(delta);
}

// Where the p-quantile of U = Z - T S lies, S = sqrt(V / df), since F(T; df, delta) = P(U <= -delta).
// Z and S are taken as independent normals, S by the Wilson-Hilferty cube root of V / df; the p-quantile
// of the sum is split between them in proportion to their spreads. With |T| small this is the usual
// normal approximation to the noncentral t, with |T| large the chi-square quantile that governs a
// statistic far from 0 (within 15% of delta* at df 2, far better for larger df).
Extended StartingDelta(Extended df, Extended T, Extended z, Extended& spread) {
    const Extended m = 1.0_x - 2.0_x / (9.0_x * df), sigma = sqrt(2.0_x / (9.0_x * df));
    const Extended spreadOfTS = fabs(T) * 1.5_x * sigma;  // S = (V/df)^(1/2) = cube root^(3/2)
    spread = sqrt(1.0_x + spreadOfTS * spreadOfTS);
    const Extended zS = (T <= 0.0_x ? z : -z) * spreadOfTS / spread;
    const Extended cube = std::max(m + zS * sigma, 0.05_x), S = cube * sqrt(cube);
    return -(z / spread - T * S);
}

// Phi^-1(p) to about 1e-15 relative: the approximation above refined by two of Halley's steps on
// erfc, each of which cubes its error.
double NormalQuantile(Extended p) {
    const double q = static_cast<double>(p);
    double z = static_cast<double>(ApproximateNormalQuantile(p));
    for (int step = 0; step < 2; ++step) {
        const double e = 0.5 * erfc(-z / std::numbers::sqrt2) - q;
        const double u = e * sqrt(2.0 * std::numbers::pi) * exp(z * z / 2.0);
        z -= u / (1.0 + z * u / 2.0);
    }
    return z;
}

// Where the p-quantile of U = Z - T S lies, z = Phi^-1(p), by the Cornish-Fisher expansion from its first
// five cumulants, S = chi_df / sqrt(df) taken exactly: its moments are E S = sqrt(2 / df) Gamma((df + 1)/2)
// / Gamma(df / 2), E S^2 = 1, E S^3 = (df + 1) / df E S, E S^4 = (df + 2) / df and E S^5 = (df + 3) / df
// E S^3. Where S's skewness is mild (df above ten or so, or |T| small) it lies 50 to 1e8 times closer to
// delta* than StartingDelta's start (the closest in ordinary cases, the farthest for |T| in the hundreds);
// at df 1 to 5, within a few times as close. Newton's steps start here.
Extended CumulantStartingDelta(Extended df, Extended T, double z) {
    const double nu = static_cast<double>(df), t = static_cast<double>(T);
    const double m1 =
        sqrt(2.0 / nu) * exp(distrib::LnGammaInDouble((nu + 1.0) / 2.0) - distrib::LnGammaInDouble(nu / 2.0));
    const double m3 = m1 * (nu + 1.0) / nu, m4 = (nu + 2.0) / nu, m5 = m3 * (nu + 3.0) / nu;
    // S's central moments, then its cumulants, then U's.
    const double mu2 = 1.0 - m1 * m1, mu3 = m3 - 3.0 * m1 + 2.0 * m1 * m1 * m1;
    const double mu4 = m4 - 4.0 * m3 * m1 + 6.0 * m1 * m1 - 3.0 * m1 * m1 * m1 * m1;
    const double mu5 = m5 - 5.0 * m4 * m1 + 10.0 * m3 * m1 * m1 - 10.0 * m1 * m1 * m1 + 4.0 * m1 * m1 * m1 * m1 * m1;
    const double t2 = t * t;
    const double k2 = 1.0 + t2 * mu2, k3 = -t2 * t * mu3, k4 = t2 * t2 * (mu4 - 3.0 * mu2 * mu2);
    const double k5 = -t2 * t2 * t * (mu5 - 10.0 * mu3 * mu2);
    const double g1 = k3 / (k2 * sqrt(k2)), g2 = k4 / (k2 * k2), g3 = k5 / (k2 * k2 * sqrt(k2));
    const double z2 = z * z, z3 = z2 * z, z4 = z2 * z2;
    const double w = z + (z2 - 1.0) * g1 / 6.0 + (z3 - 3.0 * z) * g2 / 24.0 - (2.0 * z3 - 5.0 * z) * g1 * g1 / 36.0 +
                     (z4 - 6.0 * z2 + 3.0) * g3 / 120.0 - (z4 - 5.0 * z2 + 2.0) * g1 * g2 / 24.0 +
                     (12.0 * z4 - 53.0 * z2 + 17.0) * g1 * g1 * g1 / 324.0;
    return -(-t * m1 + sqrt(k2) * w);
}

// Widens from the start until g changes sign: `below` ends with g > 0 (delta below delta*), `above` with
// g < 0. False when g keeps its sign up to the reach; `below` or `above` is then the end of the reach.
bool RootSearch::Bracket(Point& below, Point& above) {
    const Extended z = ApproximateNormalQuantile(p_);
    Extended spread = 1.0_x;
    const Extended start = std::clamp(StartingDelta(df_, T_, z, spread), -kReach, kReach);
    Point a = Evaluate(start);
    if (a.g == 0.0_x) {
        below = above = a;
        return true;
    }
    const Extended direction = a.g > 0.0_x ? 1.0_x : -1.0_x;
    // The first step is Newton's on the approximation, whose slope is phi(z) / spread, stretched a little
    // so as to cross.
    const Extended slope = exp(-z * z / 2.0_x) / sqrt(2.0_x * kPi) / spread;
    Extended step = std::max(1.25_x * fabs(a.g) / slope, 1e-9_x * (1.0_x + fabs(start)));
    for (;;) {
        const Extended next = std::clamp(a.delta + direction * step, -kReach, kReach);
        const Point b = Evaluate(next);
        if ((b.g > 0.0_x) != (a.g > 0.0_x) || b.g == 0.0_x) {
            below = direction > 0.0_x ? a : b;
            above = direction > 0.0_x ? b : a;
            return true;
        }
        if (fabs(next) == kReach) {
            (direction > 0.0_x ? below : above) = b;
            return false;
        }
        // Extrapolate the secant through a and b, overshooting a little so as to cross, and at least
        // doubling the step so that a flat tail is left quickly.
        const Extended secant = fabs(b.g) * fabs(next - a.delta) / fabs(a.g - b.g);
        step = std::clamp(1.25_x * secant, 2.0_x * fabs(next - a.delta), 16.0_x * fabs(next - a.delta));
        if (!isfinite(step)) step = 2.0_x * fabs(next - a.delta);
        a = b;
    }
}

// Secant steps through the two latest points, Illinois regula falsi when the secant leaves the bracket,
// until the bracket is narrower than half the guard. A step that would land within a quarter of that of a
// bracket end goes half of it past the end instead, so that one evaluation closes the bracket.
void RootSearch::Narrow(Point& below, Point& above) {
    Extended gBelow = below.g, gAbove = above.g;  // halved by the Illinois rule
    int retained = 0;                                // +1: below kept last time, -1: above kept
    Point latest = points_[count_ - 1], previous = points_[count_ - 2];
    while (above.delta - below.delta > 0.0_x) {
        const Extended width = above.delta - below.delta, middle = below.delta + width / 2.0_x;
        const Extended slope = (below.g - above.g) / width;
        const Extended tolerance = kGuardMargin / 2.0_x * Noise(middle) / slope;
        if (!(width > tolerance)) return;
        Extended x = latest.delta - latest.g * (latest.delta - previous.delta) / (latest.g - previous.g);
        if (!(x > below.delta && x < above.delta))
            x = below.delta + gBelow * (above.delta - below.delta) / (gBelow - gAbove);
        if (!(x > below.delta && x < above.delta)) x = middle;
        if (x - below.delta < tolerance / 4.0_x) x = std::min(below.delta + tolerance / 2.0_x, middle);
        if (above.delta - x < tolerance / 4.0_x) x = std::max(above.delta - tolerance / 2.0_x, middle);
        if (x == below.delta || x == above.delta) return;
        const Point point = Evaluate(x);
        previous = latest;
        latest = point;
        // On the estimate a point this close to 0 lies within half the tolerance of its root (the bracket's
        // slope), as the centre of a bracket narrowed to it would: its certification either side follows.
        if (point.g == 0.0_x || (estimating_ && fabs(point.g) < kGuardMargin / 4.0_x * Noise(point.delta))) {
            below = above = point;
            return;
        }
        if (point.g > 0.0_x) {
            below = point;
            gBelow = point.g;
            if (retained == -1) gAbove /= 2.0_x;
            retained = -1;
        } else {
            above = point;
            gAbove = point.g;
            if (retained == 1) gBelow /= 2.0_x;
            retained = 1;
        }
    }
}

// Newton's steps on the estimate, whose slope and curvature come with its value, from the Cornish-Fisher
// start: the first point at which g lies within a quarter of a noise unit of 0, or the end of a step (of
// Halley's, or Newton's) whose own error is that small, and |g'| there. The estimate's root
// is then within that of the point and the library's within three quarters (kCertificationOffset), and no
// nearer point is needed: far from the line the estimate's own rounding would not give one. None when a
// step goes astray (a slope that is not negative, a step beyond the reach, g that stops shrinking), and
// the bracket takes over.
std::optional<RootSearch::Point> RootSearch::NewtonOnEstimate(Extended& tangent) {
    const double z = NormalQuantile(p_);
    Extended delta = CumulantStartingDelta(df_, T_, z);
    if (!isfinite(delta)) {
        Extended spread = 1.0_x;
        delta = StartingDelta(df_, T_, ApproximateNormalQuantile(p_), spread);
    }
    delta = std::clamp(delta, -kReach, kReach);
    // Phi'' / Phi'^2 at p's deviate z: z / phi(z).
    const Extended startCurvature = fabs(z) * sqrt(2.0 * std::numbers::pi) * exp(z * z / 2.0);
    Point previous{};
    Extended previousSlope = 0.0_x;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const Point point = Evaluate(delta);
        const Extended slope = estimateSlope_;
        if (!(slope < 0.0_x)) return std::nullopt;
        const Extended quarter = noise_.DistributionFunction(point.delta) / 4.0_x;
        if (fabs(point.g) < quarter) {
            tangent = -slope;
            return point;
        }
        if (step > 1 && !(fabs(point.g) < fabs(previous.g))) return std::nullopt;
        const Extended newton = -point.g / slope;
        // Halley's step, with the estimate's own curvature: its end's g is about (g''^2 / (4 g') - g''' / 6)
        // times the step cubed. g''' is taken to be what a normal distribution function with the same slope
        // and curvature has at p's deviate w, (w^2 - 1) / w^2 g''^2 / g', which makes that
        // g''^2 / |g'| (w^2 + 2) / (12 w^2) times the step cubed. Where sixteen times that is within the
        // quarter unit, the step's end is the root (far from the line, after one evaluation in nine cases
        // of ten instead of four).
        const Extended curvature = estimateCurvature_;
        const Extended halley = newton / (1.0_x - point.g * curvature / (2.0_x * slope * slope));
        if (isfinite(halley) && fabs(halley) <= 2.0_x * fabs(newton)) {
            const Extended w2 = static_cast<Extended>(z) * static_cast<Extended>(z);
            const Extended cubic = curvature * curvature / fabs(slope) * (w2 + 2.0_x) / (12.0_x * w2) *
                                   fabs(halley * halley * halley);
            if (16.0_x * cubic < quarter && fabs(point.delta + halley) < kReach) {
                tangent = -slope;
                return Point{point.delta + halley, 0.0_x};
            }
        }
        delta = point.delta + newton;
        if (!(fabs(delta) < kReach)) return std::nullopt;
        // The next point's g is about half the curvature times the step squared; the curvature from the
        // two slopes, or at the start that of a normal distribution function of the same slope at p's
        // deviate, taken four times over. Where four times that is within the quarter unit, the step's end
        // is the root.
        const Extended secantCurvature = step > 0 ? (slope - previousSlope) / (point.delta - previous.delta)
                                                  : 4.0_x * startCurvature * slope * slope;
        if (4.0_x * fabs(secantCurvature) * newton * newton / 2.0_x < quarter) {
            tangent = -slope;
            return Point{delta, 0.0_x};
        }
        previous = point;
        previousSlope = slope;
    }
    return std::nullopt;
}

// |g'| near the root, from the nearest evaluated point on each side whose g is well clear of the noise,
// the smaller of the two secants (the slope changes monotonically across so short a stretch, so the
// smaller one does not exceed the local slope by much). A side without such a point is probed. Points
// within kZeroZone of 0, where F moves the wrong way, are not used.
std::optional<Extended> RootSearch::LocalSlope(Extended root, Extended noise, std::optional<Extended> tangent) {
    Extended slope = tangent ? *tangent : 0.0_x;
    for (const Extended& side : {1.0_x, -1.0_x}) {
        const Point* nearest = nullptr;
        for (int i = 0; i < count_; ++i) {
            const Point& point = points_[i];
            if (fabs(point.g) < kRobust * noise || (point.delta - root) * side <= 0.0_x) continue;
            if (fabs(point.delta) < kZeroZone) continue;
            if (nearest == nullptr || fabs(point.delta - root) < fabs(nearest->delta - root))
                nearest = &point;
        }
        if (nearest == nullptr && tangent) continue;  // the tangent stands for the secant on this side
        if (nearest == nullptr) {
            Extended h = slope > 0.0_x ? 2.0_x * kRobust * noise / slope : 1e-6_x * (1.0_x + fabs(root));
            for (int probe = 0; probe < 40 && nearest == nullptr; ++probe, h *= 4.0_x) {
                if (fabs(root + side * h) > kReach) break;
                if (fabs(root + side * h) < kZeroZone) continue;
                Evaluate(root + side * h);
                if (fabs(points_[count_ - 1].g) >= kRobust * noise) nearest = &points_[count_ - 1];
            }
            if (nearest == nullptr) return std::nullopt;
        }
        const Extended secant = fabs(nearest->g) / fabs(nearest->delta - root);
        slope = slope == 0.0_x ? secant : std::min(slope, secant);
    }
    return slope;
}

std::optional<NoncentralityRoot> RootSearch::Run() {
    if (df_ <= kEstimateMaxDf) {
        try {
            if (std::optional<NoncentralityRoot> root = RunOnEstimate()) return root;
        } catch (const TooManyEvaluations&) {
        } catch (const NotFinite&) {  // beyond the estimate's bounds
        }
    }
    estimating_ = false;
    count_ = 0;
    return RunOnLibrary();
}

// The estimate's root, its local slope from the estimate's own points, and a bracket of two library
// evaluations about it; none when the estimate finds no root in reach or the library disagrees.
std::optional<NoncentralityRoot> RootSearch::RunOnEstimate() {
    estimating_ = true;
    Extended estimate = 0.0_x, newtonTangent = 0.0_x;
    std::optional<Extended> tangent;  // |g'| at Newton's root; the bracket's root has secants only
    if (const std::optional<Point> root = NewtonOnEstimate(newtonTangent)) {
        estimate = root->delta;
        tangent = newtonTangent;
    } else {
        Point below{}, above{};
        if (!Bracket(below, above)) return std::nullopt;
        Narrow(below, above);
        estimate = (below.delta + above.delta) / 2.0_x;
    }
    const Extended noise = noise_.DistributionFunction(estimate);
    const std::optional<Extended> slope = LocalSlope(estimate, noise, tangent);
    if (!slope || !(*slope > 0.0_x)) return std::nullopt;
    estimating_ = false;
    const Extended offset = kCertificationOffset * noise / *slope;
    const Extended low = estimate - offset, high = estimate + offset;
    std::optional<NoncentralityRoot> root = Guarded({low, 0.0_x}, {high, 0.0_x}, *slope);
    if (root && firstInGuard_)
        if (std::optional<NoncentralityRoot> certified = CertifiedAtFirstDecision(*root, *slope)) return certified;
    SumsAtEnds sums;
    if (!Straddles(low, high, sums) || !root) return std::nullopt;
    std::tie(root->belowF, root->aboveF) = std::pair(sums[0], sums[1]);
    root->evaluations = libraryEvaluations_;
    return root;
}

// The root certified with the caller's first decision by F inside the guard of the estimate's bracket
// (around, not yet certified) as the end of the bracket on its side of the estimate, where it is still the
// first such decision in the guard of the bracket it ends and the library's F there lies on that side of p
// by more than the bound of its sum, as at the bracket's ends. Bracket and guard are then as sound as any
// other certified bracket's; none otherwise, and the estimate's bracket is certified. However close the
// decision lies to the estimate's root the certification mostly holds (in 205 of 210 tries at r 0.999 far
// from the line), and it spares the decision a sum of its own; where it fails, that sum costs one more.
std::optional<NoncentralityRoot> RootSearch::CertifiedAtFirstDecision(const NoncentralityRoot& around, Extended slope) {
    const std::optional<Extended> first = firstInGuard_(around);
    if (!first || !(*first >= around.guardLow && *first <= around.guardHigh)) return std::nullopt;
    const bool beneath = *first < around.delta;
    const Extended below = beneath ? *first : around.below, above = beneath ? around.above : *first;
    std::optional<NoncentralityRoot> root = Guarded({below, 0.0_x}, {above, 0.0_x}, slope);
    if (!root || firstInGuard_(*root) != first) return std::nullopt;
    SumsAtEnds sums;
    if (!Straddles(below, above, sums)) return std::nullopt;
    std::tie(root->belowF, root->aboveF) = std::pair(sums[0], sums[1]);
    root->evaluations = libraryEvaluations_;
    return root;
}

std::optional<NoncentralityRoot> RootSearch::RunOnLibrary() {
    Point below{}, above{};
    if (!Bracket(below, above)) {
        // g keeps its sign over the whole reach: delta* lies beyond it, further than any guard from the
        // deltas the search tries (at most 32768 in size).
        NoncentralityRoot root;
        root.delta = root.below = root.above = below.g > 0.0_x ? 2.0_x * kReach : -2.0_x * kReach;
        root.evaluations = libraryEvaluations_;
        return root;
    }
    Narrow(below, above);
    const Extended middle = (below.delta + above.delta) / 2.0_x;
    const std::optional<Extended> slope = LocalSlope(middle, noise_.DistributionFunction(middle));
    if (!slope || !(*slope > 0.0_x)) return std::nullopt;
    return Guarded(below, above, *slope);
}

// delta* as the centre of the bracket, and the guard about it.
std::optional<NoncentralityRoot> RootSearch::Guarded(const Point& below, const Point& above, Extended slope) {
    NoncentralityRoot root;
    root.delta = (below.delta + above.delta) / 2.0_x;
    root.below = below.delta;
    root.above = above.delta;
    const Extended noise = noise_.DistributionFunction(root.delta);
    root.noiseScale = noise / slope;
    // kGuardMargin units beyond each end of the bracket that holds delta*, where the survey measures it.
    const Extended guard = kGuardMargin * root.noiseScale + (above.delta - below.delta) / 2.0_x;
    root.guardLow = root.delta - guard;
    root.guardHigh = root.delta + guard;
    // Where F strays by kZeroZoneError near 0, its sign can be trusted only that much further from delta*.
    const Extended zoneReach = kGuardMargin * (kZeroZoneError + noise) / slope + guard;
    if (fabs(root.delta) - kZeroZone < zoneReach) {
        root.guardLow = std::min(root.guardLow, -kZeroZone - guard);
        root.guardHigh = std::max(root.guardHigh, kZeroZone + guard);
    }
    root.evaluations = libraryEvaluations_;
    if (!isfinite(root.guardLow) || !isfinite(root.guardHigh)) return std::nullopt;
    return root;
}

}  // namespace

Extended DistributionFunctionNoise(Extended df, Extended x, Extended delta) {
    return NoiseAtArgument(df, x).DistributionFunction(delta);
}

Extended ArgumentNoise(Extended df, Extended T, Extended delta) { return NoiseAtArgument(df, T).Argument(delta); }

NoiseAtArgument::NoiseAtArgument(Extended df, Extended T) : betaExponent_(BetaExponent(df, T)) {}

Extended NoiseAtArgument::DistributionFunction(Extended delta) const {
    return kFAccuracy + GrowingNoise(betaExponent_, delta);
}

Extended NoiseAtArgument::Argument(Extended delta) const { return kArgumentAccuracy + GrowingNoise(betaExponent_, delta); }

std::optional<NoncentralityRoot> FindNoncentralityRoot(distrib::NoncentralTDistribution& distribution, Extended df,
                                                       Extended T, Extended p,
                                                       const FirstDecisionInGuard& firstInGuard) {
    // The search's own arithmetic (a secant through equal values, an overflowing step) must leave no
    // floating-point flag behind for the caller's next check to report.
    distrib::FloatingPointScope scope;
    try {
        return RootSearch(distribution, df, T, p, firstInGuard).Run();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace brindle
