// How close to the root delta* of F(T; df, delta) = p the comparison mid < delta* can disagree with the
// comparison T > Q(p; df, mid) that the search used to make through the quantile: the measurement behind
// the size of the guard (kGuardMargin) within which the search does not go by delta* alone.
//
// For random (df, T, p) the survey probes deltas 2^k noise units (k = -6 to 6) beyond either end of the
// bracket that holds delta*, and prints the farthest probe, in noise units and absolutely, at which the
// two comparisons disagree, and the largest share of its guard (measured from delta*) it reached.
//
// With "direct", it measures instead what lets one F decide a step inside the guard (kDirectMargin): at
// deltas 2^k noise units (k = -40 to 3) either side of delta*, where F(T; df, delta) is as close to p as
// the search ever meets it, it compares the sign of F(T) - p with T > Q(p; df, delta), and prints the
// largest |F(T) - p| at which they disagree, in units of ArgumentNoise and of ArgumentRounding (the density
// at T taken at the probe), and how many probes the steps decide that ArgumentNoise leaves to the
// quantile. With "zero", the same at
// delta = 0 (the central t), for T 2^-70 to 1 of itself beside the quantile.
//
// With "density" (or "density-far"), it measures what lets a quantile's refinement pass far out in a tail
// halve its bracket unevaluated: at every pass of the quantile at delta*, it compares the computed density
// with the distribution's DensityBound, and prints the largest ratio of the two and the largest computed
// density where the bound is below 1e-12 (the rounding of a series whose terms cancel).
//
// Usage: guard_survey [CASES] [SEED] [far|direct|direct-far|zero|density|density-far]. Without "far",
// cases with |delta*| > 2000 (whose quantiles take up to seconds) are left out; with it, only individuals
// hundreds to tens of thousands of standard errors from the line in small samples are surveyed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/noncentrality_root.h"
#include "distrib/noncentral_t_distribution.h"

namespace {

const long double kPs[] = {0.975L, 0.025L, 0.95L, 0.05L};

struct SurveyCase {
    long double df, T, p;
};

SurveyCase RandomCase(std::mt19937_64& random, bool far, int i) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double u = unit(random);
    const long double df = far || u < 0.6 ? 2 + std::floor((far ? 10 : 40) * unit(random))
                                          : std::floor(std::pow(10.0, 1 + 8.3 * unit(random)));
    const long double T =
        far ? -std::pow(10.0L, 2.5L + 2.2L * unit(random)) : -std::pow(10.0L, -3.0L + 6.0L * unit(random));
    return {df, T, kPs[i % 4]};
}

// The sign of F(T) - p against the quantile's comparison, near delta* or at delta = 0.
void SurveyDirectDecisions(int cases, std::mt19937_64& random, bool far, bool atZero) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long double largest = 0.0L, largestUnits = 0.0L, largestSteps = 0.0L;
    int probes = 0, disagreements = 0, surveyed = 0, withoutStep = 0, decidedCloser = 0;
    for (int i = 0; i < cases; ++i) {
        SurveyCase c = RandomCase(random, far, i);
        distrib::NoncentralTDistribution distribution(c.df, 1.0L);
        std::vector<long double> deltas;
        std::vector<long double> Ts;
        if (atZero) {
            distribution.SetParameters(c.df, 0.0L, 0.0L);
            const long double q = distribution.Quantile(c.p);
            for (int k = -70; k <= 0; ++k)
                for (const int side : {-1, 1})
                    Ts.push_back(q + side * std::ldexp(1.0L + std::fabs(q), k) * (1.0L + 0.37L * unit(random)));
            deltas.assign(Ts.size(), 0.0L);
        } else {
            const auto root = brindle::FindNoncentralityRoot(distribution, c.df, c.T, c.p);
            if (!root || std::fabs(root->delta) > (far ? 32768.0L : 2000.0L)) continue;
            for (int k = -40; k <= 3; ++k)
                for (const int side : {-1, 1})
                    deltas.push_back(root->delta +
                                     side * std::ldexp(root->noiseScale, k) * (1.0L + 0.37L * unit(random)));
            Ts.assign(deltas.size(), c.T);
        }
        ++surveyed;
        for (std::size_t j = 0; j < deltas.size(); ++j) {
            const long double delta = deltas[j], T = Ts[j];
            if (!atZero && delta == 0.0L) continue;
            long double g = 0.0L, q = 0.0L, step = 0.0L;
            try {
                distribution.SetParameters(c.df, delta, 0.0L);
                g = distribution.DistributionFunction(T) - c.p;
                // NaN at delta = 0, where the central t answers and the search keeps to ArgumentNoise.
                step = distribution.ArgumentRounding(T, distribution.Density(T));
                q = distribution.Quantile(c.p);
            } catch (const std::exception&) {
                continue;
            }
            ++probes;
            const bool closer = std::isgreater(std::fabs(g), brindle::kDirectMargin * step) &&
                                std::fabs(g) <= brindle::kDirectMargin * brindle::ArgumentNoise(c.df, T, delta);
            if (closer) ++decidedCloser;
            if (g == 0.0L || (T > q) == (g > 0.0L)) continue;
            ++disagreements;
            const long double units = std::fabs(g) / brindle::ArgumentNoise(c.df, T, delta);
            if (std::fabs(g) > largest) {
                largest = std::fabs(g);
                std::printf("df %.0Lf T %.12Lg p %.3Lf delta %.12Lg: F(T) - p = %.3Lg, Q - T = %.3Lg\n", c.df, T, c.p,
                            delta, g, q - T);
            }
            largestUnits = std::max(largestUnits, units);
            if (std::isnan(step)) ++withoutStep;
            else largestSteps = std::max(largestSteps, std::fabs(g) / step);
        }
    }
    std::printf(
        "%d cases, %d probes, %d disagreements; the largest |F(T) - p| %.3Lg, %.3Lg argument-noise units "
        "(margin %.0Lf), %.3Lg argument roundings (%d without one); %d probes decided by the roundings alone\n",
        surveyed, probes, disagreements, largest, largestUnits, brindle::kDirectMargin, largestSteps, withoutStep,
        decidedCloser);
}

// Looks at every refinement pass of a quantile and lets the search evaluate it.
class DensityProbe : public distrib::QuantileHints {
public:
    explicit DensityProbe(const distrib::NoncentralTDistribution& distribution) : distribution_(distribution) {}
    int KnownSide(distrib::Extended) const override { return 0; }
    int HalvingSide(distrib::Extended x, distrib::Extended, distrib::Extended) const override {
        const long double bound = distribution_.DensityBound(x);
        if (!std::isfinite(bound)) return 0;
        const long double density = distribution_.Density(x);
        ++bounded;
        if (bound < 1e-12L) {
            largestBelowFloor = std::max(largestBelowFloor, std::fabs(density));
        } else if (density / bound > largestRatio) {
            largestRatio = density / bound;
            std::printf("  ratio %.6Lg at x %.10Lg (density %.4Lg, bound %.4Lg)\n", largestRatio, x, density, bound);
        }
        return 0;
    }
    void Evaluated(distrib::Extended, distrib::Extended) override {}
    mutable int bounded = 0;
    mutable long double largestRatio = 0.0L, largestBelowFloor = 0.0L;

private:
    const distrib::NoncentralTDistribution& distribution_;
};

void SurveyDensityBound(int cases, std::mt19937_64& random, bool far) {
    int surveyed = 0, bounded = 0;
    long double largestRatio = 0.0L, largestBelowFloor = 0.0L;
    for (int i = 0; i < cases; ++i) {
        const SurveyCase c = RandomCase(random, far, i);
        distrib::NoncentralTDistribution distribution(c.df, 1.0L);
        const auto root = brindle::FindNoncentralityRoot(distribution, c.df, c.T, c.p);
        if (!root || std::fabs(root->delta) > (far ? 32768.0L : 2000.0L)) continue;
        distribution.SetParameters(c.df, root->delta, 0.0L);
        DensityProbe probe(distribution);
        try {
            distribution.CompareWithQuantile(c.T, c.p, &probe);
        } catch (const std::exception&) {
            continue;
        }
        ++surveyed;
        bounded += probe.bounded;
        if (probe.largestRatio > largestRatio) {
            largestRatio = probe.largestRatio;
            std::printf("df %.0Lf T %.12Lg p %.3Lf delta %.12Lg: density / bound %.6Lg\n", c.df, c.T, c.p, root->delta,
                        largestRatio);
        }
        largestBelowFloor = std::max(largestBelowFloor, probe.largestBelowFloor);
    }
    std::printf("%d cases, %d passes with a bound; the largest density / bound %.6Lg, the largest |density| "
                "where the bound is below 1e-12: %.3Lg\n",
                surveyed, bounded, largestRatio, largestBelowFloor);
}

}  // namespace

int main(int argc, char** argv) {
    const int cases = argc > 1 ? std::atoi(argv[1]) : 500;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    const std::string mode = argc > 3 ? argv[3] : "";
    if (mode == "direct" || mode == "direct-far" || mode == "zero") {
        SurveyDirectDecisions(cases, random, mode == "direct-far", mode == "zero");
        return 0;
    }
    if (mode == "density" || mode == "density-far") {
        SurveyDensityBound(cases, random, mode == "density-far");
        return 0;
    }
    const bool far = mode == "far";
    double largestUnits = 0.0, largestAbsolute = 0.0, largestGuardShare = 0.0;
    int probes = 0, disagreements = 0, surveyed = 0;
    for (int i = 0; i < cases; ++i) {
        const auto [df, T, p] = RandomCase(random, far, i);
        distrib::NoncentralTDistribution distribution(df, 1.0L);
        const auto root = brindle::FindNoncentralityRoot(distribution, df, T, p);
        if (!root || std::fabs(root->delta) > (far ? 32768.0L : 2000.0L)) continue;
        ++surveyed;
        // delta* lies somewhere in [below, above]: probe outside, where the sign of delta - delta* is sure.
        for (int k = -6; k <= 6; ++k) {
            for (const bool beneath : {true, false}) {
                const long double offset = std::ldexp(root->noiseScale, k);
                const long double delta = beneath ? root->below - offset : root->above + offset;
                distribution.SetParameters(df, delta, 0.0L);
                const bool exceeds = T > distribution.Quantile(p);
                ++probes;
                if (exceeds == beneath) continue;
                ++disagreements;
                const double units = std::ldexp(1.0, k), absolute = static_cast<double>(offset);
                if (units > largestUnits) {
                    largestUnits = units;
                    std::printf(
                        "df %.0Lf T %.10Lg p %.3Lf: disagreement %.3g units (%.3g in delta) beyond [%.17Lg, %.17Lg]\n",
                        df, T, p, units, absolute, root->below, root->above);
                }
                if (absolute > largestAbsolute) largestAbsolute = absolute;
                const long double guard = beneath ? root->delta - root->guardLow : root->guardHigh - root->delta;
                const double share = static_cast<double>((beneath ? root->delta - delta : delta - root->delta) / guard);
                if (share > largestGuardShare) largestGuardShare = share;
            }
        }
    }
    std::printf(
        "%d cases, %d probes, %d disagreements; the farthest %.3g noise units (guard %.0Lf units), "
        "%.3g in delta, %.3g of that case's guard\n",
        surveyed, probes, disagreements, largestUnits, brindle::kGuardMargin, largestAbsolute, largestGuardShare);
}
