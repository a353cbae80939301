/*
 * Draws random (df, T, p) cases and measures how far the computed noncentral t functions stray
 * from what the search for delta* assumes of them. Except at delta 0, a case starts from the root
 * found by FindNoncentralityRoot, and the distribution is then set to the delta under test. Two
 * surveys loop over their own probes; the other two share a loop that attaches a PassProbe to one
 * quantile comparison and hands it to a callback. The caller's generator is advanced throughout,
 * so an added or dropped draw changes the cases that follow for the same seed.
 */
#include "bench/guard_survey_lib.h"

#include <algorithm>
#include <boost/math/distributions/non_central_t.hpp>
#include <cmath>
#include <cstdarg>
#include <exception>
#include <vector>

#include "method/noncentrality_root.h"
#include "method/search_assumptions.h"
#include "distrib/noncentral_t_distribution.h"
#include "method/extended.h"

namespace brindle::survey {

namespace {

const Extended kPs[] = {0.975_x, 0.025_x, 0.95_x, 0.05_x};

// The attribute has the compiler check the arguments against the format: parameter 1 is the
// format, and the checked arguments start at 2. That matters because %Lg reads a long double,
// which is why callers cast each Extended.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 511 characters is cut off, and the result is still terminated.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

void Trace(std::FILE* trace, const std::string& line) {
    if (trace != nullptr) std::fprintf(trace, "%s\n", line.c_str());
}

// Looks at every refinement pass of a quantile, lets the search evaluate it, and keeps its evaluations.
class PassProbe : public distrib::QuantileHints {
public:
    // The distribution is kept by reference, so it must outlive the probe and still hold the
    // parameters of the quantile being watched when HalvingSide asks it for a density.
    PassProbe(const distrib::NoncentralTDistribution& distribution, std::FILE* trace)
        : distribution_(distribution), trace_(trace) {}
    int KnownSide(distrib::Extended) const override { return 0; }
    // The answer is 0 on every path, so no bracket is halved on the strength of the bound and the
    // pass goes on to be evaluated. The method is const in the interface, hence the mutable
    // counters. A bound that is not finite says nothing about the density, and the pass is left
    // out of the counts.
    int HalvingSide(distrib::Extended x, distrib::Extended, distrib::Extended) const override {
        const Extended bound = distribution_.DensityBound(x);
        if (!isfinite(bound)) return 0;
        const Extended density = distribution_.Density(x);
        ++bounded;
        // Under the floor zone a ratio would mostly measure rounding, so the size of the density
        // is kept instead. It is taken absolutely because a series with cancelling terms can come
        // out negative.
        if (bound < kDensityBoundFloorZone) {
            ++belowFloorZone;
            if (fabs(density) > largestBelowFloor) {
                largestBelowFloor = fabs(density);
                largestBelowFloorX = x;
            }
        } else if (density / bound > largestRatio) {
            largestRatio = density / bound;
            Trace(trace_,
                  Formatted("  ratio %.6Lg at x %.10Lg (density %.4Lg, bound %.4Lg)", static_cast<long double>(largestRatio), static_cast<long double>(x), static_cast<long double>(density), static_cast<long double>(bound)));
        }
        return 0;
    }
    void Evaluated(distrib::Extended x, distrib::Extended F) override { evaluations.push_back({x, F}); }

    struct Evaluation {
        Extended x, F;
    };
    std::vector<Evaluation> evaluations;
    mutable int bounded = 0, belowFloorZone = 0;
    mutable Extended largestRatio = 0.0_x, largestBelowFloor = 0.0_x, largestBelowFloorX = 0.0_x;

private:
    const distrib::NoncentralTDistribution& distribution_;
    std::FILE* trace_;
};

}  // namespace

// Each case takes three draws whichever way the branches go: u, one for df and one for T. So far
// and ordinary surveys stay in step on the generator here.
SurveyCase RandomCase(std::mt19937_64& random, bool far, int i) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double u = unit(random);
    // With a second draw of 0.5, df is 2 + floor(20) = 22 in the common ordinary case, 2 +
    // floor(5) = 7 when far, and floor(10^5.15), about 141000, in the wide-ranging case.
    const Extended df = far || u < 0.6 ? 2 + floor((far ? 10 : 40) * unit(random))
                                          : floor(pow(10.0, 1 + 8.3 * unit(random)));
    // T is negative in both modes: a draw of 0.5 gives -10^0 = -1 ordinarily and -10^3.6, about
    // -3981, when far.
    const Extended T =
        far ? -pow(10.0_x, 2.5_x + 2.2_x * unit(random)) : -pow(10.0_x, -3.0_x + 6.0_x * unit(random));
    return {df, T, kPs[i % 4]};
}

Extended LargestSurveyedDelta(bool far) { return far ? 32768.0_x : 2000.0_x; }

GuardFindings SurveyGuard(int cases, std::mt19937_64& random, bool far, std::FILE* trace) {
    GuardFindings found;
    for (int i = 0; i < cases; ++i) {
        const auto [df, T, p] = RandomCase(random, far, i);
        // The noncentrality 1 is just a starting value; SetParameters replaces it before each
        // quantile below.
        distrib::NoncentralTDistribution distribution(df, 1.0_x);
        const auto root = FindNoncentralityRoot(distribution, df, T, p);
        // A skipped case has already used its draws and its turn in the cycle of p, so found.cases
        // can be smaller than the number asked for.
        if (!root || fabs(root->delta) > LargestSurveyedDelta(far)) continue;
        ++found.cases;
        // delta* lies somewhere in [below, above]: probe outside, where the sign of delta - delta* is sure.
        for (int k = kNearestGuardProbe; k <= kFarthestGuardProbe; ++k) {
            for (const bool beneath : {true, false}) {
                // The offsets run from 1/64 of a noise unit to 64 units, doubling each time, which
                // makes 26 probes a case.
                const Extended offset = ldexp(root->noiseScale, k);
                const Extended delta = beneath ? root->below - offset : root->above + offset;
                distribution.SetParameters(df, delta, 0.0_x);
                const bool exceeds = T > distribution.Quantile(p);
                ++found.probes;
                // F(T; df, delta) falls as delta grows. Beneath delta* it is therefore above p,
                // which means T > Q(p), and above delta* the reverse, so agreement is exceeds ==
                // beneath.
                if (exceeds == beneath) continue;
                ++found.disagreements;
                const double units = ldexp(1.0, k), absolute = static_cast<double>(offset);
                if (units > found.farthestUnits) {
                    found.farthestUnits = units;
                    found.farthestAt = Formatted(
                        "df %.0Lf T %.10Lg p %.3Lf: disagreement %.3g units (%.3g in delta) "
                        "beyond [%.17Lg, %.17Lg]",
                        static_cast<long double>(df), static_cast<long double>(T), static_cast<long double>(p), units, absolute, static_cast<long double>(root->below), static_cast<long double>(root->above));
                    Trace(trace, found.farthestAt);
                }
                // Kept apart from the farthest in units, because the noise scale differs between
                // cases: 2 units in one can be a longer way in delta than 8 in another.
                found.farthestAbsolute = std::max(found.farthestAbsolute, absolute);
                // The share is measured from root->delta, not from the bracket's end, so it
                // includes the part of the bracket on that side. A probe 2e-15 above delta* with a
                // guard reaching 8e-15 gives 0.25; a share above 1 would be a disagreement outside
                // the guard.
                const Extended guard = beneath ? root->delta - root->guardLow : root->guardHigh - root->delta;
                const double share = static_cast<double>((beneath ? root->delta - delta : delta - root->delta) / guard);
                found.largestGuardShare = std::max(found.largestGuardShare, share);
            }
        }
    }
    return found;
}

DirectFindings SurveyDirectDecisions(int cases, std::mt19937_64& random, bool far, bool atZero, std::FILE* trace) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    DirectFindings found;
    for (int i = 0; i < cases; ++i) {
        const SurveyCase c = RandomCase(random, far, i);
        distrib::NoncentralTDistribution distribution(c.df, 1.0_x);
        // deltas and Ts are parallel lists, one entry a probe: at zero T varies and delta is
        // fixed, otherwise delta varies and T is fixed.
        std::vector<Extended> deltas;
        std::vector<Extended> Ts;
        if (atZero) {
            // Here the case's own T goes unused and no root is needed, so no case is skipped. T is
            // placed around the central quantile instead, at offsets scaled by 1 + |q| so that
            // they do not vanish when q is near 0.
            distribution.SetParameters(c.df, 0.0_x, 0.0_x);
            const Extended q = distribution.Quantile(c.p);
            for (int k = -70; k <= 0; ++k)
                for (const int side : {-1, 1})
                    Ts.push_back(q + side * ldexp(1.0_x + fabs(q), k) * (1.0_x + 0.37_x * unit(random)));
            deltas.assign(Ts.size(), 0.0_x);
        } else {
            const auto root = FindNoncentralityRoot(distribution, c.df, c.T, c.p);
            if (!root || fabs(root->delta) > LargestSurveyedDelta(far)) continue;
            for (int k = -40; k <= 3; ++k)
                for (const int side : {-1, 1})
                    deltas.push_back(root->delta +
                                     side * ldexp(root->noiseScale, k) * (1.0_x + 0.37_x * unit(random)));
            Ts.assign(deltas.size(), c.T);
        }
        ++found.cases;
        for (std::size_t j = 0; j < deltas.size(); ++j) {
            const Extended delta = deltas[j], T = Ts[j];
            if (!atZero && delta == 0.0_x) continue;
            Extended g = 0.0_x, q = 0.0_x, step = 0.0_x;
            // If any of these calls throws, the probe is dropped before it is counted.
            try {
                distribution.SetParameters(c.df, delta, 0.0_x);
                g = distribution.DistributionFunction(T) - c.p;
                // NaN at delta = 0, where the central t answers and the search keeps to ArgumentNoise.
                step = distribution.ArgumentRounding(T, distribution.Density(T));
                q = distribution.Quantile(c.p);
            } catch (const std::exception&) {
                continue;
            }
            ++found.probes;
            // isgreater is false for a NaN step without raising a floating-point exception, so a
            // probe without a rounding is not counted as decided by it.
            const bool closer = isgreater(fabs(g), kDirectMargin * step) &&
                                fabs(g) <= kDirectMargin * ArgumentNoise(c.df, T, delta);
            if (closer) ++found.decidedByRounding;
            // A g of exactly 0 has no sign to compare. When T equals q, T > q is false, so a
            // positive g counts as a disagreement and a negative one does not.
            if (g == 0.0_x || (T > q) == (g > 0.0_x)) continue;
            ++found.disagreements;
            const std::string at = Formatted("df %.0Lf T %.12Lg p %.3Lf delta %.12Lg: F(T) - p = %.3Lg, Q - T = %.3Lg",
                                             static_cast<long double>(c.df), static_cast<long double>(T), static_cast<long double>(c.p), static_cast<long double>(delta), static_cast<long double>(g), static_cast<long double>(q - T));
            // The three maxima are tracked separately, since their units vary from probe to probe
            // and the largest difference need not be the largest in either unit.
            if (fabs(g) > found.largest) {
                found.largest = fabs(g);
                Trace(trace, at);
            }
            const Extended units = fabs(g) / ArgumentNoise(c.df, T, delta);
            if (units > found.largestNoiseUnits) {
                found.largestNoiseUnits = units;
                found.largestNoiseUnitsAt = at;
            }
            if (isnan(step)) {
                ++found.withoutRounding;
            } else if (fabs(g) / step > found.largestRoundings) {
                found.largestRoundings = fabs(g) / step;
                found.largestRoundingsAt = at;
            }
        }
    }
    return found;
}

// Runs the quantile at delta* of each case that has a root within the surveyed range, with a probe of its
// passes, and hands the case, its root and the probe to `use`; the number of cases run.
template <typename Use>
int ForEachQuantileAtRoot(int cases, std::mt19937_64& random, bool far, std::FILE* trace, Use&& use) {
    int run = 0;
    for (int i = 0; i < cases; ++i) {
        const SurveyCase c = RandomCase(random, far, i);
        distrib::NoncentralTDistribution distribution(c.df, 1.0_x);
        const auto root = FindNoncentralityRoot(distribution, c.df, c.T, c.p);
        if (!root || fabs(root->delta) > LargestSurveyedDelta(far)) continue;
        // The probe reads densities from this same object, so delta* has to be set before the
        // comparison starts.
        distribution.SetParameters(c.df, root->delta, 0.0_x);
        PassProbe probe(distribution, trace);
        try {
            // The comparison's answer is dropped; what counts is the passes it reports to the
            // probe. If it throws, the case is left out along with whatever the probe had
            // gathered.
            distribution.CompareWithQuantile(c.T, c.p, &probe);
        } catch (const std::exception&) {
            continue;
        }
        ++run;
        // The references are good only during the call, as the probe and its distribution end with
        // this iteration.
        use(c, *root, probe);
    }
    return run;
}

DensityFindings SurveyDensityBound(int cases, std::mt19937_64& random, bool far, std::FILE* trace) {
    DensityFindings found;
    found.cases = ForEachQuantileAtRoot(
        cases, random, far, trace, [&](const SurveyCase& c, const NoncentralityRoot& root, const PassProbe& probe) {
            // Each case has a fresh probe whose counters start at 0, so they are summed. The first
            // count includes the passes of the second.
            found.passes += probe.bounded;
            found.passesBelowFloorZone += probe.belowFloorZone;
            if (probe.largestRatio > found.largestRatio) {
                found.largestRatio = probe.largestRatio;
                found.largestRatioAt = Formatted("df %.0Lf T %.12Lg p %.3Lf delta %.12Lg: density / bound %.6Lg", static_cast<long double>(c.df),
                                                 static_cast<long double>(c.T), static_cast<long double>(c.p), static_cast<long double>(root.delta), static_cast<long double>(found.largestRatio));
                Trace(trace, found.largestRatioAt);
            }
            if (probe.largestBelowFloor > found.largestBelowFloor) {
                found.largestBelowFloor = probe.largestBelowFloor;
                found.largestBelowFloorAt =
                    Formatted("df %.0Lf T %.12Lg p %.3Lf delta %.12Lg: |density| %.3Lg at x %.10Lg", static_cast<long double>(c.df), static_cast<long double>(c.T), static_cast<long double>(c.p),
                              static_cast<long double>(root.delta), static_cast<long double>(probe.largestBelowFloor), static_cast<long double>(probe.largestBelowFloorX));
            }
        });
    return found;
}

AllowanceFindings SurveyAllowance(int cases, std::mt19937_64& random, bool far, std::FILE* trace) {
    AllowanceFindings found;
    // No trace is handed on, which keeps the probe's density ratio lines out of this survey's
    // output.
    found.cases = ForEachQuantileAtRoot(
        cases, random, far, nullptr, [&](const SurveyCase& c, const NoncentralityRoot& root, const PassProbe& probe) {
            const boost::math::non_central_t_distribution<Extended> reference(c.df, root.delta);
            for (const auto& [x, F] : probe.evaluations) {
                // The hints keep no evaluation beyond 1e100 or that is not a number.
                if (!(fabs(x) < 1e100_x) || !isfinite(F)) continue;
                Extended expected = 0.0_x;
                try {
                    expected = boost::math::cdf(reference, x);
                } catch (const std::exception&) {
                    ++found.withoutReference;
                    continue;
                }
                ++found.points;
                const Extended error = fabs(F - expected);
                const Extended noise = DistributionFunctionNoise(c.df, x, root.delta);
                // Were the floor 1, the factor 4 and the noise 2 in some common unit, the
                // allowance would be 9, and an error of 3 would be 1.5 noise units and a third of
                // the allowance. A share above 1 means that the allowance was exceeded.
                const Extended allowance = kAllowanceFloor + kAllowanceFactor * noise;
                const std::string at =
                    Formatted("df %.0Lf T %.12Lg p %.3Lf delta %.12Lg x %.12Lg: F %.17Lg, Boost %.17Lg", static_cast<long double>(c.df), static_cast<long double>(c.T), static_cast<long double>(c.p),
                              static_cast<long double>(root.delta), static_cast<long double>(x), static_cast<long double>(F), static_cast<long double>(expected));
                if (error > found.largestError) {
                    found.largestError = error;
                    found.largestErrorAt = at;
                    Trace(trace, Formatted("%s: error %.3Lg, %.3Lg noise units", at.c_str(), static_cast<long double>(error), static_cast<long double>(error / noise)));
                }
                if (error / noise > found.largestNoiseUnits) {
                    found.largestNoiseUnits = error / noise;
                    found.largestNoiseUnitsAt = at;
                }
                if (error / allowance > found.largestShare) {
                    found.largestShare = error / allowance;
                    found.largestShareAt = at;
                }
            }
        });
    return found;
}

}  // namespace brindle::survey
