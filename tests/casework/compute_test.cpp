// Compute from the eight input texts: the checks in order, saving, the correlation from a paired t, the
// regression and the discrepancy test. Reference figures are the published worked example.
#include "casework/compute.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <stdexcept>

#include "method/confidence_limits.h"
#include "distrib/argument_error.h"
#include "tests/support/recording_messenger.h"

namespace brindle {
namespace {

using testing::RecordedMessage;
using testing::RecordingMessenger;

// Stands in for the real store: it counts calls, keeps the texts and can be told to fail. The call
// is counted and recorded before the throw, so a failed attempt is still visible to a test.
class RecordingSaver : public StatisticsSaver {
public:
    void SaveCurrentData(const std::array<std::string, kInputCount>& texts) override {
        ++saves;
        saved = texts;
        if (fail) throw std::runtime_error("File access denied: /tmp/brindle.txt");
    }
    int saves = 0;
    bool fail = false;
    std::array<std::string, kInputCount> saved;
};

// Builds a request with the captions that match the variant. Limits are two-sided unless a test
// says otherwise, which is why the tests can read both a lower and an upper percentage.
ComputeInputs Inputs(Variant variant, std::array<std::string, kInputCount> texts,
                     LimitChoice limits = LimitChoice::TwoSided) {
    ComputeInputs inputs;
    inputs.variant = variant;
    inputs.texts = std::move(texts);
    inputs.captions = InputCaptions(variant);
    inputs.limits = limits;
    return inputs;
}

// In order: mean and SD of the first measure, mean and SD of the second, the correlation (or the
// paired t), the sample size, then the individual's two scores. Tests copy it and change one
// entry, with index = input number - 1.
const std::array<std::string, kInputCount> kWorkedExample = {"100", "15", "105", "15", "0.8", "40", "120", "100"};

// The line follows by hand: slope 0.8 * 15 / 15 = 0.8, intercept 105 - 0.8 * 100 = 25, prediction
// 25 + 0.8 * 120 = 121, discrepancy 100 - 121 = -21.
TEST(Compute, WorkedExampleInTheCorrelationVariant) {
    RecordingMessenger messenger;
    RecordingSaver saver;
    const auto result = RunCompute(Inputs(Variant::Correlation, kWorkedExample), messenger, &saver);
    ASSERT_EQ(result.outcome, ComputeOutcome::Success);
    EXPECT_TRUE(messenger.messages.empty());
    EXPECT_EQ(saver.saves, 1);
    EXPECT_EQ(saver.saved, kWorkedExample);
    const auto& a = result.analysis;
    EXPECT_NEAR(a.slope, 0.8, 1e-12);
    EXPECT_NEAR(a.intercept, 25.0, 1e-10);
    EXPECT_NEAR(a.predicted, 121.0, 1e-10);
    EXPECT_NEAR(a.discrepancy, -21.0, 1e-10);
    // A tolerance of 5e-7 is half a unit in the sixth decimal, the precision to which these
    // figures are written.
    EXPECT_NEAR(a.seEstimate, 9.117652, 5e-7);
    EXPECT_NEAR(a.seNewCase, 9.433946, 5e-7);
    // The discrepancy over the standard error for a new case: -21 / 9.433946 = -2.226004.
    EXPECT_NEAR(a.tStatistic, -2.226004, 5e-7);
    EXPECT_EQ(a.df, 38);
    EXPECT_NEAR(a.pOneTailed, 0.016010, 5e-7);
    EXPECT_NEAR(a.pTwoTailed, 0.032021, 5e-7);
    EXPECT_NEAR(a.percentBeyond, 1.601049, 5e-7);
    // 1 / 40 plus the squared distance of the individual from the mean, 20^2 / (39 * 15^2) =
    // 0.045584, gives 0.070584. The new-case error is the estimate's error times the root of 1
    // plus this.
    EXPECT_NEAR(a.leverage, 0.070584, 5e-7);
    // Divides by the root of the leverage instead: -21 / (9.117652 * 0.265677) is about -8.6693.
    EXPECT_NEAR(a.limitStatistic, -8.669280, 5e-7);
    // Against an independent t distribution (the series rounds 2/pi to nine decimals).
    const boost::math::students_t t38(38);
    EXPECT_NEAR(a.pOneTailed, boost::math::cdf(boost::math::complement(t38, std::fabs(a.tStatistic))), 1e-9);
}

TEST(Compute, WorkedExampleInTheTValueVariant) {
    RecordingMessenger messenger;
    auto texts = kWorkedExample;
    // Recovers nearly the same correlation: the differences have variance 40 * (5 / 3.3333)^2 =
    // 90.0018, and (450 - 90.0018) / 450 = 0.799996. The remaining figures differ slightly from
    // the other variant for that reason.
    texts[4] = "3.3333";
    const auto result = RunCompute(Inputs(Variant::TValue, texts), messenger, nullptr);
    ASSERT_EQ(result.outcome, ComputeOutcome::Success);
    EXPECT_NEAR(result.analysis.correlation, 0.799996, 5e-7);
    EXPECT_NEAR(result.analysis.tStatistic, -2.225976, 5e-7);
    EXPECT_NEAR(result.analysis.percentBeyond, 1.601151, 5e-7);

    texts[4] = "-3.3333";  // the sign of t is immaterial
    const auto negative = RunCompute(Inputs(Variant::TValue, texts), messenger, nullptr);
    // Exact equality holds because t enters the correlation only through its square.
    EXPECT_EQ(negative.analysis.correlation, result.analysis.correlation);
}

// Each case spoils one entry of the worked example, so the refusal can be traced to that input
// alone. The message box must carry the same text as the returned refusal, and the saver must not
// have been called.
TEST(Compute, StopsAtTheFirstRefusedInputWithoutSavingAndNamesIt) {
    struct Case {
        int input;
        const char* text;
        RefusalKind kind;
    };
    // The cases touch the edges of the ranges: an SD of 0, a correlation of exactly 1, a sample of
    // 3 when 4 is the smallest accepted, and a sample size that is not whole.
    const Case cases[] = {{1, "", RefusalKind::Missing},         {2, "0", RefusalKind::OutOfRange},
                          {3, "1.2.3", RefusalKind::NotANumber}, {4, "-2", RefusalKind::OutOfRange},
                          {5, "1", RefusalKind::OutOfRange},     {6, "3", RefusalKind::OutOfRange},
                          {6, "4.5", RefusalKind::OutOfRange},   {7, "a", RefusalKind::NotANumber},
                          {8, "", RefusalKind::Missing}};
    for (const auto& c : cases) {
        RecordingMessenger messenger;
        RecordingSaver saver;
        auto texts = kWorkedExample;
        texts[c.input - 1] = c.text;
        const auto result = RunCompute(Inputs(Variant::Correlation, texts), messenger, &saver);
        EXPECT_EQ(result.outcome, ComputeOutcome::InputRefused) << c.input;
        // Asserted rather than expected, because the next lines dereference the refusal.
        ASSERT_TRUE(result.refusal);
        EXPECT_EQ(result.refusal->field, Field::Input(c.input));
        EXPECT_EQ(result.refusal->kind, c.kind) << c.input << " " << c.text;
        EXPECT_EQ(saver.saves, 0);
        ASSERT_EQ(messenger.Boxes().size(), 1u);
        EXPECT_EQ(messenger.Boxes()[0].kind, "warning");
        EXPECT_EQ(messenger.Boxes()[0].text, result.refusal->text);
    }
}

TEST(Compute, TValueVariantAcceptsAnyNumberAsInputFive) {
    RecordingMessenger messenger;
    auto texts = kWorkedExample;
    texts[4] = "25";  // would be refused as a correlation; as a paired t it gives r = 0.996
    EXPECT_EQ(RunCompute(Inputs(Variant::TValue, texts), messenger, nullptr).outcome, ComputeOutcome::Success);
    EXPECT_EQ(RunCompute(Inputs(Variant::Correlation, texts), messenger, nullptr).outcome,
              ComputeOutcome::InputRefused);
}

// The lower bound of the accepted range 0 <= r < 1: a t that gives r = 0 exactly (the variance of the
// differences, 8 (1 / 2)^2 = 2, equals sx^2 + sy^2) is accepted, and the equation is flat.
TEST(Compute, TValueVariantAcceptsATThatGivesRZero) {
    RecordingMessenger messenger;
    // With r = 0 the slope is 0, so the prediction is the second mean, 9, whatever the
    // individual's first score.
    const auto result = RunCompute(Inputs(Variant::TValue, {"10", "1", "9", "1", "2", "8", "10", "9"}), messenger, nullptr);
    ASSERT_EQ(result.outcome, ComputeOutcome::Success);
    EXPECT_TRUE(messenger.Boxes().empty());
    // Compared exactly: every term here is a small whole number or a half, so (1 + 1 - 2) / 2
    // carries no rounding.
    EXPECT_EQ(result.analysis.correlation, 0.0);
    EXPECT_EQ(result.analysis.predicted, 9.0);
}

// A t can be a valid number and still imply an impossible correlation. That shows only once the
// other statistics are combined with it, which happens after the save, unlike the checks on single
// inputs.
TEST(Compute, TValueVariantRefusesAnImpossibleTAfterSaving) {
    const std::string message =
        "The t value entered is impossible given the other statistics; analysis cannot proceed. Check your data "
        "for errors.";
    // Equal means make the variance of the differences 0 and so r = 1. With t = 0.5 the variance
    // is 40 * (5 / 0.5)^2 = 4000, far above 450, and r would be about -7.9.
    const std::array<std::string, kInputCount> cases[] = {
        {"100", "15", "100", "15", "3", "40", "120", "100"},    // equal means: r >= 1
        {"100", "15", "105", "15", "0.5", "40", "120", "100"},  // r would be negative
    };
    for (const auto& texts : cases) {
        RecordingMessenger messenger;
        RecordingSaver saver;
        const auto result = RunCompute(Inputs(Variant::TValue, texts), messenger, &saver);
        EXPECT_EQ(result.outcome, ComputeOutcome::TRefused);
        EXPECT_EQ(result.refusal, (Refusal{RefusalKind::Inconsistent, Field::Input(5), message}));
        EXPECT_EQ(saver.saves, 1) << "the statistics are saved before the t is judged";
        EXPECT_EQ(messenger.Boxes(), (std::vector<RecordedMessage>{{"information", message}}));
    }
}

// Failures in the calculation itself must come back as an outcome with one error box, not as an
// exception. They occur after the inputs have been accepted, so the statistics have been saved
// once.
TEST(Compute, ErrorsEndComputeWithTheirMessage) {
    struct Case {
        Variant variant;
        std::array<std::string, kInputCount> texts;
        std::string message;
    };
    // With t = 0 the mean difference decides the error: 5 / 0 is a division by zero, while equal
    // means give 0 / 0, an invalid operation.
    const Case cases[] = {
        {Variant::TValue, {"100", "15", "105", "15", "0", "40", "120", "100"}, "Floating point division by zero"},
        {Variant::TValue, {"100", "15", "100", "15", "0", "40", "120", "100"}, "Invalid floating point operation"},
        // An individual thousands of SDs from the line, or an ordinary one in a sample of a billion: the
        // noncentrality search passes the library's range, and the message says so in the user's terms.
        {Variant::Correlation, {"0", "1", "0", "1", "0.5", "40", "0", "10000"}, kLimitsOutOfReach},
        {Variant::Correlation, {"100", "15", "105", "15", "0.8", "1000000000", "120", "100"}, kLimitsOutOfReach},
    };
    for (const auto& c : cases) {
        RecordingMessenger messenger;
        RecordingSaver saver;
        const auto result = RunCompute(Inputs(c.variant, c.texts), messenger, &saver);
        EXPECT_EQ(result.outcome, ComputeOutcome::Failed) << c.message;
        EXPECT_EQ(saver.saves, 1);
        EXPECT_EQ(messenger.Boxes(), (std::vector<RecordedMessage>{{"error", c.message}}));
    }
}

// The saver's own exception text reaches the user unchanged. Comparing the whole list of boxes
// also proves that no second message follows it.
TEST(Compute, AFailedSaveStopsBeforeAnyStatistic) {
    RecordingMessenger messenger;
    RecordingSaver saver;
    saver.fail = true;
    const auto result = RunCompute(Inputs(Variant::Correlation, kWorkedExample), messenger, &saver);
    EXPECT_EQ(result.outcome, ComputeOutcome::Failed);
    EXPECT_EQ(messenger.Boxes(), (std::vector<RecordedMessage>{{"error", "File access denied: /tmp/brindle.txt"}}));
}

TEST(Compute, IndividualOnTheRegressionLine) {
    RecordingMessenger messenger;
    auto texts = kWorkedExample;
    // The score equals the prediction, 25 + 0.8 * 120 = 121, so the discrepancy and t are 0 and
    // half the population lies on either side.
    texts[7] = "121";
    const auto result = RunCompute(Inputs(Variant::Correlation, texts), messenger, nullptr);
    ASSERT_EQ(result.outcome, ComputeOutcome::Success);
    EXPECT_EQ(result.analysis.tStatistic, 0.0);
    EXPECT_EQ(result.analysis.pOneTailed, 0.5);
    EXPECT_EQ(result.analysis.pTwoTailed, 1.0);
    EXPECT_EQ(result.analysis.percentBeyond, 50.0);
    // The point estimate of 50 must lie strictly between the limits.
    EXPECT_LT(*result.analysis.lowerPercent, 50.0);
    EXPECT_GT(*result.analysis.upperPercent, 50.0);
}

TEST(Compute, SmallestAndFractionallyWrittenSampleSizes) {
    RecordingMessenger messenger;
    auto texts = kWorkedExample;
    // The smallest accepted sample, leaving 4 - 2 = 2 degrees of freedom.
    texts[5] = "4";
    auto result = RunCompute(Inputs(Variant::Correlation, texts), messenger, nullptr);
    ASSERT_EQ(result.outcome, ComputeOutcome::Success);
    EXPECT_EQ(result.analysis.df, 2);
    // The factor 1.5 is (n - 1) / (n - 2) = 3 / 2, and 1 - 0.64 is 1 - r^2.
    EXPECT_NEAR(result.analysis.seEstimate, 15.0 * std::sqrt(1.5 * (1 - 0.64)), 1e-12);

    // A whole number written with a decimal part is accepted, unlike the 4.5 refused above: 25 - 2
    // = 23.
    texts[5] = "25.0";
    result = RunCompute(Inputs(Variant::Correlation, texts), messenger, nullptr);
    EXPECT_EQ(result.analysis.df, 23);
}

TEST(Compute, LargeControlSamples) {
    // Above about 5400 degrees of freedom the noncentral t's gamma-function coefficients overflow unless
    // they are taken with their powers through logarithms.
    for (const char* n : {"6000", "100000", "1000000"}) {
        RecordingMessenger messenger;
        auto texts = kWorkedExample;
        texts[5] = n;
        const auto result = RunCompute(Inputs(Variant::Correlation, texts), messenger, nullptr);
        ASSERT_EQ(result.outcome, ComputeOutcome::Success) << n;
        // No reference figures are used here; strict inequalities on both sides show that the
        // search ended with usable limits around the estimate.
        EXPECT_LT(*result.analysis.lowerPercent, result.analysis.percentBeyond) << n;
        EXPECT_GT(*result.analysis.upperPercent, result.analysis.percentBeyond) << n;
    }
}

TEST(Compute, ProbabilitiesNeverGoNegative) {
    // With 10 df the series rounds just above 1 at this t; unclamped, the report would print -0.0000.
    RecordingMessenger messenger;
    // With zero means, unit SDs and r = 0 the error is sqrt(11 / 10 * 13 / 12) = 1.0916, so the
    // score of 147 gives a t of about 134.7.
    const auto result =
        RunCompute(Inputs(Variant::Correlation, {"0", "1", "0", "1", "0", "12", "0", "147"}), messenger, nullptr);
    ASSERT_EQ(result.outcome, ComputeOutcome::Success);
    // Confirms the premise first: if the series did not exceed 1 at this t, the zeros below would
    // not show that a negative tail had been clamped.
    ASSERT_GT(CentralTCdf(10, std::fabs(result.analysis.tStatistic)), 1.0);
    EXPECT_EQ(result.analysis.pOneTailed, 0.0);
    EXPECT_EQ(result.analysis.pTwoTailed, 0.0);
    EXPECT_EQ(result.analysis.percentBeyond, 0.0);
}

TEST(CentralTCdf, PublishedValues) {
    struct Case {
        std::int32_t df;
        double t, expected, tolerance;
    };
    // For 2 degrees of freedom the distribution has the closed form (1 + t / sqrt(2 + t^2)) / 2,
    // about 0.952267 at t = 3. At t = 0 the tolerance is zero because the result must be exactly
    // one half.
    const Case cases[] = {
        {1, 1.0, 0.74999999986, 5e-12},  // odd df carry the rounding of 2/pi to 0.636619772
        {5, 2.570581836, 0.97499999974, 5e-12},
        {10, 2.228138852, 0.975000000001, 5e-12},
        {2, 3.0, 0.5 * (1 + 3.0 / std::sqrt(11.0)), 1e-15},
        {7, 0.0, 0.5, 0.0},
        {38, 0.0, 0.5, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(CentralTCdf(c.df, c.t), c.expected, c.tolerance) << c.df << " " << c.t;
}

TEST(CentralTCdf, AgreesWithAnIndependentTDistribution) {
    // Mixes odd and even degrees of freedom, since only the odd ones carry the rounded constant
    // and need the wider tolerance.
    for (std::int32_t df : {1, 2, 3, 4, 9, 38, 101, 1000}) {
        const boost::math::students_t t(df);
        // Negative values test the lower tail as well, far out at -30 and near the centre.
        for (double x : {-30.0, -4.0, -1.3, 0.2, 1.0, 2.5, 8.0}) {
            // 2/pi rounded to nine decimals (relative 5.8e-10) moves odd df by up to 3e-10.
            EXPECT_NEAR(CentralTCdf(df, x), boost::math::cdf(t, x), df % 2 == 1 ? 3e-10 : 1e-13) << df << " " << x;
        }
    }
}

}  // namespace
}  // namespace brindle
