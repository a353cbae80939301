#include "method/extended.h"
#include "method/noncentral_t_estimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distrib/noncentral_t_series.h"
#include "distrib/numeric.h"

namespace brindle {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Extended kLn2 = 0.693147180559945309417232121458176568_x;
constexpr double kSeriesTolerance = 1e-15;    // outstanding weight times next beta value
constexpr double kFractionTolerance = 1e-16;  // relative change of the continued fraction
constexpr int kFractionPassCap = 100000;      // far beyond the sqrt(max(a, b)) passes it takes within bounds

// Q(1/2, lambda) as the library forms it: Legendre's fraction for lambda >= 3/2, 1 - P by the series below,
// each times exp(-lambda) lambda^(1/2) / Gamma(1/2) through its ln Gamma; so Q = c erfc(sqrt(lambda)) or
// 1 - c erf(sqrt(lambda)), c = Gamma(1/2) / exp(its ln Gamma).
double UpperGammaHalf(double lambda) {
    static const double c = exp(0.5 * log(kPi) - distrib::LnGammaInDouble(0.5));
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

// I_y(a, b), the regularized incomplete beta function, given y and 1 - y each formed without cancellation.
// The exponent of its front factor, a difference of numbers of size a ln(a) when a is large, is formed in
// extended precision with the library's ln Gamma (error about 2e-10, systematic rather than noise, and so
// shared with the library's F); the continued fraction in double.
double IncompleteBeta(Extended y, Extended oneMinusY, Extended a, Extended b) {
    if (y <= 0.0_x) return 0.0;
    if (oneMinusY <= 0.0_x) return 1.0;
    const double front = static_cast<double>(
        exp(distrib::LnGamma(a + b) - distrib::LnGamma(a) - distrib::LnGamma(b) + a * log(y) + b * log(oneMinusY)));
    const double yd = static_cast<double>(y), oneMinusYd = static_cast<double>(oneMinusY);
    const double ad = static_cast<double>(a), bd = static_cast<double>(b);
    if (yd < (ad + 1.0) / (ad + bd + 2.0)) return front * BetaFraction(yd, ad, bd) / ad;
    return 1.0 - front * BetaFraction(oneMinusYd, bd, ad) / bd;
}

// The library's sweeps in double, without floating-point checks. The test passes within about
// 8 sqrt(lambda) + 40 terms; a sweep that runs on past the cap has met values the series cannot produce,
// and says so with NaN, as does a remainder that is not a number.
class EstimateChecks {
public:
    explicit EstimateChecks(double passCap) : passCap_(passCap) {}
    void EndOfDownwardSweep() {}
    void EndOfPass(std::int32_t) {}
    bool Continues(double j) const { return !(j > passCap_); }
    double RanOn() const { return std::numeric_limits<double>::quiet_NaN(); }
    bool Negligible(double remaining) const { return !(remaining >= kSeriesTolerance); }

private:
    double passCap_;
};

}  // namespace

double NoncentralTEstimate::DistributionFunction(double x, double df, double delta) {
    const double lambda = delta * delta / 2.0;
    if (!(df > 0.0 && df <= kEstimateMaxDf && lambda <= kEstimateMaxLambda && isfinite(x)))
        return std::numeric_limits<double>::quiet_NaN();
    // F(x; df, delta) = 1 - F(-x; df, -delta)
    const bool reflected = delta < 0.0;
    const double t = reflected ? -x : x, d = fabs(delta);
    const double sigma = t < 0.0 ? -1.0 : 1.0;
    // The starting values as the library forms them, in extended precision: their exponents, of size
    // lambda ln(lambda) and k ln(1/y), would lose to double rounding what the series cannot spare.
    const Extended dX = d, lambdaX = dX * dX / 2.0_x, tX = t, dfX = df, bX = dfX / 2.0_x;
    const Extended yX = tX * tX / (dfX + tX * tX), oneMinusYX = dfX / (dfX + tX * tX);
    const int kLow = std::max(0, static_cast<int>(floor(lambdaX - 8.0_x * sqrt(lambdaX))));
    const int k = std::max(kLow, static_cast<int>(nearbyint(lambdaX)));
    const Extended kX = k;
    const double y = static_cast<double>(yX), b = df / 2.0;

    double p0 = 0.5, q0 = 0.0;  // the weights at k; at delta = 0 all the weight is on j = 0
    if (lambda > 0.0) {
        const Extended kLnLambda = kX * log(lambdaX);
        p0 = static_cast<double>(0.5_x * exp(kLnLambda - lambdaX - distrib::LnGamma(kX + 1.0_x)));
        q0 = static_cast<double>(dX / 2.0_x *
                                 exp(kLnLambda - lambdaX - 0.5_x * kLn2 - distrib::LnGamma(kX + 1.5_x)));
    }
    if (!(terms_.valid && terms_.y == y && terms_.b == b && terms_.k == k)) {
        terms_ = ArgumentTerms{true, y, b, k};
        terms_.xodd0 = IncompleteBeta(yX, oneMinusYX, kX + 0.5_x, bX);
        terms_.xeven0 = IncompleteBeta(yX, oneMinusYX, kX + 1.0_x, bX);
        if (yX > 0.0_x && oneMinusYX > 0.0_x) {  // I_y(a, b) - I_y(a + 1, b) at a = k + 1/2 and k + 1
            const Extended lnY = log(yX), lnOneMinusY = log(oneMinusYX), lnGammaB = distrib::LnGamma(bX);
            terms_.godd0 = static_cast<double>(exp(distrib::LnGamma(kX + 0.5_x + bX) - distrib::LnGamma(kX + 1.5_x) -
                                                   lnGammaB + (kX + 0.5_x) * lnY + bX * lnOneMinusY));
            terms_.geven0 = static_cast<double>(exp(distrib::LnGamma(kX + 1.0_x + bX) - distrib::LnGamma(kX + 2.0_x) -
                                                    lnGammaB + (kX + 1.0_x) * lnY + bX * lnOneMinusY));
        }
    }
    const double xodd0 = terms_.xodd0, xeven0 = terms_.xeven0, godd0 = terms_.godd0, geven0 = terms_.geven0;
    const double result = UpperGammaHalf(lambda) / 2.0 + sigma * p0 * xodd0 + q0 * xeven0;
    const distrib::series::SweepStart<double> start{y,      b,     sigma, static_cast<double>(k), k, kLow, xodd0,
                                                    xeven0, godd0, geven0};
    distrib::series::PoissonWeights<double> weights(p0, q0, lambda);
    const double sum = distrib::series::SumSweeps(start, result, weights, distrib::series::BetaTerms<double>(start),
                                                  EstimateChecks(k + 16.0 * sqrt(lambda) + 1000.0));
    return reflected ? 1.0 - sum : sum;
}

}  // namespace brindle
