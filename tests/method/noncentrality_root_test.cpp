// The root search's bracket, where the caller names the delta it will first decide at by F.
#include "method/noncentrality_root.h"

#include <gtest/gtest.h>

#include <optional>

#include "distrib/noncentral_t_distribution.h"
#include "method/series_in_double.h"
#include "method/extended.h"

namespace brindle {
namespace {

// Far from the line (df 25, T -217.1), where the guard is wide enough to hold the bisection's midpoints.
const Extended kDf = 25.0_x, kT = -217.1128538_x, kP = 0.975_x;

std::optional<NoncentralityRoot> RootWith(const FirstDecisionInGuard& firstInGuard) {
    distrib::NoncentralTDistribution distribution(kDf, 1.0_x);
    return FindNoncentralityRoot(distribution, kDf, kT, kP, firstInGuard);
}

void ExpectSameSum(const std::optional<BoundedValue>& kept, Extended delta) {
    distrib::NoncentralTDistribution distribution(kDf, delta);
    const std::optional<BoundedValue> summed = DistributionFunctionInDouble(distribution, kT);
    ASSERT_TRUE(kept && summed);
    EXPECT_EQ(kept->value, summed->value);
    EXPECT_EQ(kept->bound, summed->bound);
}

TEST(FindNoncentralityRoot, EndsItsBracketAtTheCallersFirstDecisionWhereItsSideIsCertain) {
    const std::optional<NoncentralityRoot> plain = RootWith({});
    ASSERT_TRUE(plain);
    ExpectSameSum(plain->belowF, plain->below);
    ExpectSameSum(plain->aboveF, plain->above);
    const Extended unit = plain->noiseScale;
    // Inside the bracket and in the guard beyond it, on either side of delta*, however close to it.
    for (const Extended& units : {-5.5_x, -3.0_x, -1.75_x, -0.5_x, 0.25_x, 1.0_x, 3.0_x, 5.5_x}) {
        SCOPED_TRACE(static_cast<double>(units));
        const Extended first = plain->delta + units * unit;
        const std::optional<NoncentralityRoot> root =
            RootWith([&](const NoncentralityRoot&) { return std::optional<Extended>(first); });
        ASSERT_TRUE(root);
        EXPECT_EQ(units < 0.0_x ? root->below : root->above, first);
        EXPECT_EQ(units < 0.0_x ? root->above : root->below, units < 0.0_x ? plain->above : plain->below);
        EXPECT_TRUE(root->guardLow < first && first < root->guardHigh);
        ExpectSameSum(root->belowF, root->below);
        ExpectSameSum(root->aboveF, root->above);
    }
    // At delta* itself, where F does not clear p by the bound of its sum, beyond the guard, or not the
    // first decision in the guard of the bracket it would end: the bracket is the estimate's own.
    const auto expectPlain = [&](const FirstDecisionInGuard& firstInGuard) {
        const std::optional<NoncentralityRoot> root = RootWith(firstInGuard);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->below, plain->below);
        EXPECT_EQ(root->above, plain->above);
    };
    expectPlain([&](const NoncentralityRoot&) { return std::optional<Extended>(plain->delta); });
    expectPlain([&](const NoncentralityRoot&) { return std::optional<Extended>(plain->delta - 20.0_x * unit); });
    int calls = 0;
    expectPlain([&](const NoncentralityRoot&) {
        return ++calls == 1 ? std::optional<Extended>(plain->delta - 3.0_x * unit) : std::nullopt;
    });
}

}  // namespace
}  // namespace brindle
