// How close to the root delta* of F(T; df, delta) = p the comparison mid < delta* can disagree with the
// comparison T > Q(p; df, mid) that the search used to make through the quantile: the measurement behind
// the size of the guard (kGuardMargin) within which the search still asks the quantile.
//
// For random (df, T, p) the survey probes deltas 2^k noise units (k = -6 to 6) beyond either end of the
// bracket that holds delta*, and prints the farthest probe, in noise units and absolutely, at which the
// two comparisons disagree, and the largest share of its guard (measured from delta*) it reached.
// Usage: guard_survey [CASES] [SEED] [far]. Without "far", cases with |delta*| > 2000 (whose quantiles
// take up to seconds) are left out; with it, only individuals hundreds to tens of thousands of standard
// errors from the line in small samples are surveyed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/noncentrality_root.h"
#include "distrib/noncentral_t_distribution.h"

int main(int argc, char** argv) {
    const int cases = argc > 1 ? std::atoi(argv[1]) : 500;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    const bool far = argc > 3 && std::string(argv[3]) == "far";
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const long double ps[] = {0.975L, 0.025L, 0.95L, 0.05L};
    double largestUnits = 0.0, largestAbsolute = 0.0, largestGuardShare = 0.0;
    int probes = 0, disagreements = 0, surveyed = 0;
    for (int i = 0; i < cases; ++i) {
        const double u = unit(random);
        const long double df = far || u < 0.6 ? 2 + std::floor((far ? 10 : 40) * unit(random))
                                              : std::floor(std::pow(10.0, 1 + 8.3 * unit(random)));
        const long double T =
            far ? -std::pow(10.0L, 2.5L + 2.2L * unit(random)) : -std::pow(10.0L, -3.0L + 6.0L * unit(random));
        const long double p = ps[i % 4];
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
