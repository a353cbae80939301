// Extreme but possible inputs through the whole Compute: values pasted past the six-character limit,
// sample sizes at and beyond the 32-bit range, an individual far from the line, correlations next to
// +-1, the smallest sample, and t values the t-value variant cannot use. Each ends in a result whose
// report prints only finite numbers, or in one message in the program's own words.
#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <stdexcept>
#include <string>

#include "casework/compute.h"
#include "method/confidence_limits.h"
#include "casework/report.h"
#include "distrib/argument_error.h"
#include "tests/support/validation_record.h"
#include "tests/support/recording_messenger.h"

namespace brindle {
namespace {

using testing::RecordedMessage;
using testing::RecordingMessenger;
using Texts = std::array<std::string, kInputCount>;

class RecordingSaver : public StatisticsSaver {
public:
    void SaveCurrentData(const Texts& texts) override {
        ++saves;
        saved = texts;
    }
    int saves = 0;
    Texts saved;
};

ComputeResult Compute(Variant variant, const Texts& texts, RecordingMessenger& messenger, RecordingSaver& saver) {
    ComputeInputs inputs;
    inputs.variant = variant;
    inputs.texts = texts;
    inputs.captions = InputCaptions(variant);
    return RunCompute(inputs, messenger, &saver);
}

ComputeResult Compute(Variant variant, const Texts& texts) {
    RecordingMessenger messenger;
    RecordingSaver saver;
    return Compute(variant, texts, messenger, saver);
}

const std::string kOneE300 = "1" + std::string(300, '0');
const std::string kFourHundredDigits(400, '9');
const std::string kImpossibleT =
    "The t value entered is impossible given the other statistics; analysis cannot proceed. Check your data for "
    "errors.";
const std::string kSampleSizeTooLarge =
    "\rThe value for sample size must be an integer greater than 3 and not greater than 2147483647.";

struct Row {
    const char* name;
    Variant variant;
    Texts texts;
    ComputeOutcome outcome;
    std::string message;  // the one box of a refusal or an error
    bool saved = true;    // false when Compute ended while reading the inputs
};

const Row kRows[] = {
    {"means and SDs of 1e300 written out: the square of an SD leaves the double range",
     Variant::Correlation,
     {kOneE300, kOneE300, kOneE300, kOneE300, "0.8", "40", kOneE300, kOneE300},
     ComputeOutcome::Failed,
     "Floating point overflow"},
    {"a mean and SD of Y of 1e300",
     Variant::Correlation,
     {"0", "1", kOneE300, kOneE300, "0.8", "40", "2", kOneE300},
     ComputeOutcome::Success,
     ""},
    {"a mean of 400 digits",
     Variant::Correlation,
     {kFourHundredDigits, "15", "105", "15", "0.8", "40", "120", "100"},
     ComputeOutcome::Failed,
     "Floating point overflow",
     false},
    {"a correlation written to 310 decimal places",
     Variant::Correlation,
     {"100", "15", "105", "15", "0.8" + std::string(309, '0'), "40", "120", "100"},
     ComputeOutcome::Success,
     ""},
    {"SDs of 0.0000000001",
     Variant::Correlation,
     {"0", "0.0000000001", "0", "0.0000000001", "0.8", "40", "0.0000000002", "0"},
     ComputeOutcome::Success,
     ""},
    {"the largest sample size, individual on the line",
     Variant::Correlation,
     {"100", "15", "105", "15", "0.8", "2147483647", "100", "105"},
     ComputeOutcome::Success,
     ""},
    {"a sample size of 2^31",
     Variant::Correlation,
     {"100", "15", "105", "15", "0.8", "2147483648", "120", "100"},
     ComputeOutcome::InputRefused,
     "INPUT ERROR\r(  Sample size:  2147483648.000  )" + kSampleSizeTooLarge,
     false},
    {"a sample size of eleven digits",
     Variant::Correlation,
     {"100", "15", "105", "15", "0.8", "99999999999", "120", "100"},
     ComputeOutcome::InputRefused,
     "INPUT ERROR\r(  Sample size:  99999999999.000  )" + kSampleSizeTooLarge,
     false},
    {"an individual 462 SDs from the line",
     Variant::Correlation,
     {"0", "1", "0", "1", "0.5", "10000", "0", "400"},
     ComputeOutcome::Failed,
     kLimitsOutOfReach},
    {"an individual's X 11446 SDs from the mean of X",
     Variant::Correlation,
     {"584", "1", "5", "6.3", "0", "1640", "12030", "4333120"},
     ComputeOutcome::Success,
     ""},
    {"r = 0.999999",
     Variant::Correlation,
     {"100", "15", "105", "15", "0.999999", "40", "120", "125.04"},
     ComputeOutcome::Success,
     ""},
    {"r = -0.999999",
     Variant::Correlation,
     {"100", "15", "105", "15", "-0.999999", "40", "120", "85.04"},
     ComputeOutcome::Success,
     ""},
    {"the smallest sample",
     Variant::Correlation,
     {"100", "15", "105", "15", "0.8", "4", "120", "100"},
     ComputeOutcome::Success,
     ""},
    {"a t so small that r comes out negative",
     Variant::TValue,
     {"100", "15", "105", "15", "0.0001", "40", "120", "100"},
     ComputeOutcome::TRefused,
     kImpossibleT},
    {"a t so large that r rounds to 1",
     Variant::TValue,
     {"100", "15", "105", "15", "100000000000000000000", "40", "120", "100"},
     ComputeOutcome::TRefused,
     kImpossibleT},
    {"t = 0",
     Variant::TValue,
     {"100", "15", "105", "15", "0", "40", "120", "100"},
     ComputeOutcome::Failed,
     "Floating point division by zero"},
};

const Texts& TextsOf(const std::string& name) {
    for (const Row& row : kRows)
        if (row.name == name) return row.texts;
    throw std::logic_error("no row " + name);
}

bool PrintsOnlyFiniteNumbers(const std::vector<std::string>& lines) {
    bool outputs = false;
    for (const auto& line : lines) {
        outputs = outputs || line == " OUTPUTS:";
        if (outputs && (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos)) return false;
    }
    return true;
}

TEST(ExtremeInputs, EndInAResultOrInOneMessage) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        RecordingMessenger messenger;
        RecordingSaver saver;
        const ComputeResult result = Compute(row.variant, row.texts, messenger, saver);
        ASSERT_EQ(result.outcome, row.outcome);
        EXPECT_EQ(saver.saves, row.saved ? 1 : 0);
        if (row.outcome != ComputeOutcome::Success) {
            const char* kind = row.outcome == ComputeOutcome::Failed     ? "error"
                               : row.outcome == ComputeOutcome::TRefused ? "information"
                                                                         : "warning";
            EXPECT_EQ(messenger.Boxes(), (std::vector<RecordedMessage>{{kind, row.message}}));
            continue;
        }
        EXPECT_TRUE(messenger.Boxes().empty());
        const CaseAnalysis& a = result.analysis;
        ASSERT_TRUE(a.lowerPercent && a.upperPercent);
        EXPECT_LE(0.0, *a.lowerPercent);
        // NormalCdf is good to 1e-7: limits deep in the tail may sit on its floor in either order.
        EXPECT_LE(*a.lowerPercent, *a.upperPercent + 1e-5);
        EXPECT_LE(*a.upperPercent, 100.0);
        // The discrepancy test against an independent t distribution (odd df carry 2/pi to nine decimals).
        const boost::math::students_t t(a.df);
        EXPECT_NEAR(a.pOneTailed, boost::math::cdf(boost::math::complement(t, std::fabs(a.tStatistic))),
                    a.df % 2 == 1 ? 3e-10 : 1e-12);
        ReportContext context;
        context.variant = row.variant;
        context.captions = InputCaptions(row.variant);
        context.texts = row.texts;
        EXPECT_TRUE(PrintsOnlyFiniteNumbers(ReportBlock(context, a, true)));
    }
}

// Rescaling X or Y changes none of the standardized results.
TEST(ExtremeInputs, HugeAndTinyScalesGiveTheUnitScaleResults) {
    const CaseAnalysis unit = Compute(Variant::Correlation, {"0", "1", "0", "1", "0.8", "40", "2", "0"}).analysis;
    const Texts scaled[] = {TextsOf("a mean and SD of Y of 1e300"), TextsOf("SDs of 0.0000000001")};
    for (const Texts& texts : scaled) {
        SCOPED_TRACE(texts[1]);
        const ComputeResult result = Compute(Variant::Correlation, texts);
        ASSERT_EQ(result.outcome, ComputeOutcome::Success);
        const CaseAnalysis& a = result.analysis;
        EXPECT_NEAR(a.tStatistic, unit.tStatistic, 1e-12 * std::fabs(unit.tStatistic));
        EXPECT_NEAR(a.percentBeyond, unit.percentBeyond, 1e-9);
        EXPECT_NEAR(*a.lowerPercent, *unit.lowerPercent, 1e-6);
        EXPECT_NEAR(*a.upperPercent, *unit.upperPercent, 1e-6);
    }
}

// The published worked example: digits past the 308th decimal place count for nothing.
TEST(ExtremeInputs, AFractionOf310PlacesReadsAsItsValue) {
    const CaseAnalysis a =
        Compute(Variant::Correlation, TextsOf("a correlation written to 310 decimal places")).analysis;
    EXPECT_NEAR(a.tStatistic, -2.226004, 5e-7);
    EXPECT_NEAR(a.percentBeyond, 1.601049, 5e-7);
    EXPECT_NEAR(*a.lowerPercent, 0.123, 5e-4);
    EXPECT_NEAR(*a.upperPercent, 5.911, 5e-4);
}

// Far from the mean of X the leverage is large, so sqrt(h) delta lies hundreds of thousands of units out,
// where both limits are 0 (the normal function's floor).
TEST(ExtremeInputs, AnXFarFromItsMeanPutsBothLimitsAtZero) {
    const ComputeResult result =
        Compute(Variant::Correlation, TextsOf("an individual's X 11446 SDs from the mean of X"));
    ASSERT_EQ(result.outcome, ComputeOutcome::Success);
    EXPECT_EQ(result.analysis.percentBeyond, 0.0);
    EXPECT_NEAR(*result.analysis.lowerPercent, 0.0, 1e-5);
    EXPECT_NEAR(*result.analysis.upperPercent, 0.0, 1e-5);
}

// With 2147483645 df the noncentral t is the normal shifted by delta, so the limits of an individual on
// the line are 100 Phi(-+1.959964 sqrt(h)) with h = 1/N.
TEST(ExtremeInputs, LargestSampleLimitsAreThoseOfTheNormal) {
    const CaseAnalysis a =
        Compute(Variant::Correlation, TextsOf("the largest sample size, individual on the line")).analysis;
    EXPECT_EQ(a.df, 2147483645);
    EXPECT_EQ(a.percentBeyond, 50.0);
    const double shift = 1.959964 / std::sqrt(2147483647.0);
    // NormalCdf stops on a relative change of 1e-6 in the integral and scales by 0.39894228.
    EXPECT_NEAR(*a.lowerPercent, 50.0 * std::erfc(shift / std::sqrt(2.0)), 1e-5);
    EXPECT_NEAR(*a.upperPercent, 50.0 * std::erfc(-shift / std::sqrt(2.0)), 1e-5);
}

// Two degrees of freedom: the limits against an inversion of Boost.Math's noncentral t quantile.
TEST(ExtremeInputs, SmallestSampleLimitsAgreeWithAnIndependentInversion) {
    brindle::testing::RecordValidation("bisection on Boost.Math's noncentral t quantile at N = 4, then the exact normal",
                                       "2e-5 percent");
    const CaseAnalysis a = Compute(Variant::Correlation, TextsOf("the smallest sample")).analysis;
    ASSERT_EQ(a.df, 2);
    const auto noncentrality = [&](double p) {
        double lo = -100.0, hi = 100.0;
        for (int i = 0; i < 80; ++i) {
            const double mid = (lo + hi) / 2;
            const double q = boost::math::quantile(boost::math::non_central_t_distribution<double>(2, mid), p);
            (a.limitStatistic > q ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    };
    const auto percent = [&](double delta) {
        return 50.0 * std::erfc(-std::sqrt(a.leverage) * delta / std::sqrt(2.0));
    };
    // The search stops within 1e-6 of the root; NormalCdf adds up to about 1e-5 on the percentage scale.
    brindle::testing::CountValidationCase();
    EXPECT_NEAR(*a.lowerPercent, percent(noncentrality(0.975)), 2e-5);
    brindle::testing::CountValidationCase();
    EXPECT_NEAR(*a.upperPercent, percent(noncentrality(0.025)), 2e-5);
}

}  // namespace
}  // namespace brindle
