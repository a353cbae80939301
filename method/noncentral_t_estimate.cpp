#include "method/noncentral_t_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "distrib/numeric.h"
#include "method/double_pair.h"
#include "method/double_series.h"
#include "method/extended.h"

namespace brindle {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.693147180559945309417;
constexpr double kSeriesTolerance = 1e-13;    // outstanding weight times next beta value
constexpr double kLowestWeight = 7.0;         // standard deviations below the largest weight
constexpr double kSampledLowestWeight = 8.0;  // the same where every kStride-th term is summed (Smooth)
constexpr double kFractionTolerance = 1e-16;  // relative change of the continued fraction
constexpr int kFractionPassCap = 100000;      // far beyond the sqrt(max(a, b)) passes it takes within bounds

// Q(1/2, lambda) as the library forms it: Legendre's fraction for lambda >= 3/2, 1 - P by the series below,
// each times exp(-lambda) lambda^(1/2) / Gamma(1/2) through its ln Gamma; so Q = c erfc(sqrt(lambda)) or
// 1 - c erf(sqrt(lambda)), c = Gamma(1/2) / exp(its ln Gamma).
double UpperGammaHalfScale() {
    static const double c = exp(0.5 * log(kPi) - distrib::LnGammaInDouble(0.5));
    return c;
}

double UpperGammaHalf(double lambda) {
    const double c = UpperGammaHalfScale();
    const double root = sqrt(lambda);
    return lambda < 1.5 ? 1.0 - c * erf(root) : c * erfc(root);
}

// The continued fraction of I_x(a, b) (the even and odd steps of Numerical Recipes' betacf) by the
// modified Lentz method, to about 1e-16 relative for x < (a + 1) / (a + b + 2).
double BetaFraction(double x, double a, double b) {
    constexpr double kTiny = 1e-300;
    const auto away = [](double v) { return fabs(v) < kTiny ? kTiny : v; };
    const double qab = a + b, qap = a + 1.0, qam = a - 1.0;
    double c = 1.0, d = 1.0 / away(1.0 - qab * x / qap), h = d;
    for (int m = 1; m <= kFractionPassCap; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1.0 / away(1.0 + aa * d);
        c = away(1.0 + aa / c);
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1.0 / away(1.0 + aa * d);
        c = away(1.0 + aa / c);
        const double step = d * c;
        h *= step;
        if (fabs(step - 1.0) < kFractionTolerance) break;
    }
    return h;
}

// ln Gamma as the library forms it (error about 2e-10, systematic rather than noise, and so shared with
// the library's F), in the precision of the starting values' exponents.
double LnGammaOf(double x) { return distrib::LnGammaInDouble(x); }
Extended LnGammaOf(Extended x) { return distrib::LnGamma(x); }

// I_y(a, b), the regularized incomplete beta function, given y and 1 - y each formed without cancellation:
// the exponent of its front factor in Wide, the continued fraction in double.
template <typename Wide>
double IncompleteBeta(Wide y, Wide oneMinusY, Wide a, Wide b) {
    if (y <= Wide(0)) return 0.0;
    if (oneMinusY <= Wide(0)) return 1.0;
    const double front =
        static_cast<double>(exp(LnGammaOf(a + b) - LnGammaOf(a) - LnGammaOf(b) + a * log(y) + b * log(oneMinusY)));
    const double yd = static_cast<double>(y), oneMinusYd = static_cast<double>(oneMinusY);
    const double ad = static_cast<double>(a), bd = static_cast<double>(b);
    if (yd < (ad + 1.0) / (ad + bd + 2.0)) return front * BetaFraction(yd, ad, bd) / ad;
    return 1.0 - front * BetaFraction(oneMinusYd, bd, ad) / bd;
}

// The library's sweeps in double (method/double_series.h), without floating-point checks: down from k to
// kLow, then up until the outstanding weight times the next odd beta value is negligible, which passes
// within about 7 sqrt(lambda) + 40 terms. The odd and even parts of the terms are summed apart, in the two
// lanes, and so are the sums the slope and the curvature take: the parts times u = j - lambda and times
// u^2. A sweep that runs on past the cap has met values the series cannot produce, and says so with NaN, as
// does a remainder that is not a number. Out of line, like the library's sweeps.
struct SweepSums {
    DoublePair parts, moment, moment2;  // {odd, even}: the parts, times u, times u^2

    SweepSums& operator+=(const SweepSums& other) {
        parts += other.parts;
        moment += other.moment;
        moment2 += other.moment2;
        return *this;
    }
    friend SweepSums operator+(SweepSums a, const SweepSums& b) { return a += b; }
    friend SweepSums operator-(const SweepSums& a, const SweepSums& b) {
        return {a.parts - b.parts, a.moment - b.moment, a.moment2 - b.moment2};
    }
    friend SweepSums operator*(double c, const SweepSums& a) { return {c * a.parts, c * a.moment, c * a.moment2}; }
};

template <int Stride>
BRINDLE_PAIR_SWEEP SweepSums SumSweeps(SweepSums sums, double_series::Weights weights, double_series::BetaTerms terms,
                                       std::int32_t k, std::int32_t kLow, double cap,
                                       double_series::BetaRecord& record) {
    const double lambda = weights.lambda();
    const double_series::BetaRecord::Room room =
        record.Begin(terms.steps(), k, k - kLow, static_cast<std::int32_t>(cap - k) + 1);
    // j in both lanes.
    const auto add = [&](DoublePair j, DoublePair parts) {
        const DoublePair u = j - lambda;
        const DoublePair uParts = u * parts;
        sums.parts += parts;
        sums.moment += uParts;
        sums.moment2 += u * uParts;
    };
    // Sampled (Stride > 1): each way's last sample, at first k's term, and the terms after it (the ends'
    // corrections, Smooth).
    const auto term = [&](double j, DoublePair parts) {
        const double u = j - lambda;
        return SweepSums{parts, u * parts, u * u * parts};
    };
    SweepSums last[2] = {sums, sums};
    double lastIndex[2] = {static_cast<double>(k), static_cast<double>(k)};
    DoublePair since[Stride];
    const auto sinceLast = [&](int way, int count) {
        SweepSums tail{};
        for (int i = 0; i < count; ++i) tail += term(lastIndex[way] + (way == 0 ? -1.0 - i : 1.0 + i), since[i]);
        return tail;
    };
    SweepSums tails[2] = {};
    DoublePair jj = MakePair(k - 1.0, k - 1.0);
    DoublePair* down = room.down;
    int sinceSample = 0;
    for (std::int32_t j = k - 1; j >= kLow; --j, jj -= 1.0) {
        weights.Down(jj);
        const DoublePair parts = terms.Down(jj, weights);
        *down++ = terms.steps().x();
        if constexpr (Stride > 1) since[sinceSample] = parts;
        if (++sinceSample == Stride) {
            sinceSample = 0;
            add(jj, parts);
            if constexpr (Stride > 1) {
                last[0] = term(j, parts);
                lastIndex[0] = j;
            }
        }
    }
    if constexpr (Stride > 1) tails[0] = sinceLast(0, sinceSample);
    record.EndDown(k - kLow, terms.steps());
    weights.TurnUp();
    terms.TurnUp();
    double_series::UpwardQuotients by;
    by.Start(k + 1.0);
    std::int32_t up = 0;
    sinceSample = 0;
    for (double j = k + 1.0;; j += 1.0) {
        if (j > cap) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            return {MakePair(nan, nan), MakePair(nan, nan), MakePair(nan, nan)};
        }
        by.Step(j);
        weights.Up(by);
        const DoublePair parts = terms.Up(j, by, weights);
        if constexpr (Stride > 1) since[sinceSample] = parts;
        if (++sinceSample == Stride) {
            sinceSample = 0;
            add(MakePair(j, j), parts);
            if constexpr (Stride > 1) {
                last[1] = term(j, parts);
                lastIndex[1] = j;
            }
        }
        room.upValues[up] = terms.steps().x();
        room.upQuotients[up++] = by.weights();
        // min(s, p lambda / (j + 1 - lambda)) (x - g) below the tolerance, without the quotient.
        const double r = terms.NextOdd();
        if (!(weights.Outstanding() * r >= kSeriesTolerance)) break;
        const double beyond = j + 1.0 - lambda;
        if (beyond > 0.0 && !(weights.p() * lambda * r >= kSeriesTolerance * beyond)) break;
    }
    record.EndUp(up, terms.steps(), by);
    if constexpr (Stride > 1) {
        // The trapezoid rule at the stride over each way's samples, from k to the last (Euler and
        // Maclaurin: the sum over every index there, less half the ends' terms), and the terms after it.
        tails[1] = sinceLast(1, sinceSample);
        const double h = Stride, half = (h - 1.0) / 2.0;
        sums = h * sums - half * (last[0] + last[1]) + tails[0] + tails[1];
    }
    return sums;
}

// Where the terms vary slowly from one index to the next, every kStride-th of them stands for its
// neighbours: the sum of a smooth sequence sampled at a stride h, times h, is its sum up to terms in
// exp(-2 pi w / h) for a width w over which it is smooth (the trapezoid rule on an analytic function), and
// the sampled sequence's ends add about h times their last term: 8 SDs out below (where the library ends),
// where the outstanding weight times the next beta value is under 1e-13 above. The weights are a
// Poisson(lambda) pmf, of width sqrt(lambda); the beta values I_y(j + 1/2, b) step by increments that are a
// negative binomial pmf in j, of width sqrt(b y) / (1 - y). Each width at least 8 strides leaves exp(-50);
// the weights, the beta values and the stopping test still step at every index, so the beta values are
// recorded as before.
constexpr int kStride = 8;
constexpr double kSmoothWidth = 8.0 * kStride;

bool Smooth(double lambda, double y, double oneMinusY, double b) {
    return sqrt(lambda) >= kSmoothWidth && oneMinusY > 0.0 && sqrt(b * y) >= kSmoothWidth * oneMinusY;
}

}  // namespace

NoncentralTEstimate::ValueAndSlope NoncentralTEstimate::WithSlope(double x, double df, double delta) {
    const double lambda = delta * delta / 2.0;
    if (!(df > 0.0 && df <= kEstimateMaxDf && lambda <= kEstimateMaxLambda && isfinite(x)))
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                std::numeric_limits<double>::quiet_NaN()};
    // F(x; df, delta) = 1 - F(-x; df, -delta), whose slopes in delta are the same.
    const bool reflected = delta < 0.0;
    const double t = reflected ? -x : x, d = fabs(delta);
    const ValueAndSlope sum = lambda <= kDoubleStartLambda ? Sum<double>(t, df, d) : Sum<Extended>(t, df, d);
    return {reflected ? 1.0 - sum.F : sum.F, sum.slope, reflected ? -sum.curvature : sum.curvature};
}

// The series at the reflected argument t and noncentrality d >= 0, its starting values' exponents formed
// in Wide: double while they are small, extended precision beyond kDoubleStartLambda, where exponents of
// size lambda ln(lambda) and k ln(1/y) would lose to double rounding what the series cannot spare. The
// sweeps are in double either way.
template <typename Wide>
NoncentralTEstimate::ValueAndSlope NoncentralTEstimate::Sum(double t, double df, double d) {
    const double lambda = d * d / 2.0, sigma = t < 0.0 ? -1.0 : 1.0;
    const Wide dW = d, lambdaW = dW * dW / Wide(2), tW = t, dfW = df, bW = dfW / Wide(2);
    const Wide yW = tW * tW / (dfW + tW * tW), oneMinusYW = dfW / (dfW + tW * tW);
    // Sampled, the sum goes down as far as the library's, 8 SDs, where the weights' end leaves nothing.
    const bool smooth = Smooth(lambda, t * t / (df + t * t), df / (df + t * t), df / 2.0);
    const Wide lowest = smooth ? Wide(kSampledLowestWeight) : Wide(kLowestWeight);
    // Whole numbers below 2^31 (lambda is at most kEstimateMaxLambda), converted through double, which holds
    // them exactly, so that an extended Wide does not change the x87's rounding control to convert them.
    const int kLow = std::max(0, static_cast<int>(static_cast<double>(floor(lambdaW - lowest * sqrt(lambdaW)))));
    const int k = std::max(kLow, static_cast<int>(static_cast<double>(distrib::NearestInteger(lambdaW))));
    const Wide kW = k;
    const double y = static_cast<double>(yW), b = df / 2.0;

    double p0 = 0.5, q0 = 0.0;  // the weights at k; at delta = 0 all the weight is on j = 0
    if (lambda > 0.0) {
        const Wide kLnLambda = kW * log(lambdaW);
        p0 = static_cast<double>(Wide(0.5) * exp(kLnLambda - lambdaW - LnGammaOf(kW + Wide(1))));
        q0 = static_cast<double>(dW / Wide(2) *
                                 exp(kLnLambda - lambdaW - Wide(0.5) * Wide(kLn2) - LnGammaOf(kW + Wide(1.5))));
    }
    if (!(argumentTerms_.valid && argumentTerms_.y == y && argumentTerms_.b == b && argumentTerms_.k == k)) {
        argumentTerms_ = ArgumentTerms{true, y, b, k};
        if (library_ != nullptr) {
            const distrib::BetaStartValues start = library_->BetaStartAt(libraryX_, libraryDf_, k);
            argumentTerms_.xodd0 = static_cast<double>(start.xodd0);
            argumentTerms_.xeven0 = static_cast<double>(start.xeven0);
            argumentTerms_.godd0 = static_cast<double>(start.godd0);
            argumentTerms_.geven0 = static_cast<double>(start.geven0);
        } else {
            argumentTerms_.xodd0 = IncompleteBeta(yW, oneMinusYW, kW + Wide(0.5), bW);
            argumentTerms_.xeven0 = IncompleteBeta(yW, oneMinusYW, kW + Wide(1), bW);
            if (yW > Wide(0) && oneMinusYW > Wide(0)) {  // I_y(a, b) - I_y(a + 1, b) at a = k + 1/2 and k + 1
                const Wide lnY = log(yW), lnOneMinusY = log(oneMinusYW), lnGammaB = LnGammaOf(bW);
                argumentTerms_.godd0 =
                    static_cast<double>(exp(LnGammaOf(kW + Wide(0.5) + bW) - LnGammaOf(kW + Wide(1.5)) - lnGammaB +
                                            (kW + Wide(0.5)) * lnY + bW * lnOneMinusY));
                argumentTerms_.geven0 = static_cast<double>(exp(LnGammaOf(kW + Wide(1) + bW) - LnGammaOf(kW + Wide(2)) -
                                                                lnGammaB + (kW + Wide(1)) * lnY + bW * lnOneMinusY));
            }
        }
    }
    const double xodd0 = argumentTerms_.xodd0, xeven0 = argumentTerms_.xeven0, godd0 = argumentTerms_.godd0,
                 geven0 = argumentTerms_.geven0;
    const DoublePair parts0 = MakePair(p0 * xodd0, q0 * xeven0);
    const double u0 = k - lambda;
    const SweepSums start{parts0, u0 * parts0, u0 * u0 * parts0};
    const double_series::Weights weights(p0, q0, lambda);
    const double_series::BetaTerms terms(y, b, xodd0, xeven0, godd0, geven0);
    const double cap = k + 16.0 * sqrt(lambda) + 1000.0;
    double_series::BetaRecord& record = double_series::BetaRecord::OfThisThread();
    const SweepSums sums = smooth && terms_ == Terms::Sampled
                               ? SumSweeps<kStride>(start, weights, terms, k, kLow, cap, record)
                               : SumSweeps<1>(start, weights, terms, k, kLow, cap, record);
    // The terms sigma p_j I_y(j + 1/2, b) + q_j I_y(j + 1, b) (sigma is +-1, so sigma (p x) is (sigma p) x to
    // the bit), after the normal term Q(1/2, lambda) / 2 = c Phi(-d), which falls at c phi(d), and that
    // itself at d c phi(d). The weights' derivatives are the weights times 2u / delta, and (2u + 1) / delta
    // for the even ones; their second derivatives (4u^2 - 2u) / delta^2 - 2 and (4u^2 + 2u) / delta^2 - 2.
    const auto signedSum = [sigma](DoublePair v) { return sigma * v[0] + v[1]; };
    const double normalTerm = UpperGammaHalf(lambda) / 2.0, series = signedSum(sums.parts);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!(d > 0.0)) return {normalTerm + series, nan, nan};
    const double moment = signedSum(sums.moment), moment2 = signedSum(sums.moment2);
    const double normalSlope = -UpperGammaHalfScale() * exp(-lambda) / sqrt(2.0 * kPi);
    const double slope = normalSlope + (2.0 * moment + sums.parts[1]) / d;
    const double curvature =
        -d * normalSlope + (4.0 * moment2 - 2.0 * moment + 4.0 * sums.moment[1]) / (d * d) - 2.0 * series;
    return {normalTerm + series, slope, curvature};
}

}  // namespace brindle
