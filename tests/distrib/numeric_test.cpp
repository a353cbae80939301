// The library's numeric routines: near-equality, argument checks and their messages, powers, floor,
// log-gamma and the incomplete gamma and beta functions. Reference values come from Boost.Math, the C
// library's lgamma and closed forms; the edge cases pin the behaviour the distribution classes rely on.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "distrib/distrib.h"
#include "tests/distrib/agreement.h"

namespace {

using distrib::Extended;
using namespace distrib::literals;
using namespace distrib::functions;
using distrib_test::Agrees;
using distrib_test::Format;
using distrib_test::MessageOf;
using distrib_test::Tolerance;

// The comparison is strict and absolute. 1 and 1 + 4e-12 match because the gap is under 5e-12.
// 1e12 and 1e12 + 1e-3 do not, though they differ by only one part in 1e15. The rows come with the
// larger value on either side, so a version that drops the absolute value of the difference fails
// here.
TEST(NearlyEqual, IsAnAbsoluteStrictComparisonAt5em12) {
    struct Row {
        Extended a, b;
        bool expected;
    };
    const std::vector<Row> rows = {
        {0.0_x, 4.9e-12_x, true},        {4.9e-12_x, 0.0_x, true},
        {0.0_x, 5e-12_x, false},  // a difference equal to the constant is not nearly equal
        {0.0_x, -5e-12_x, false},        {1.0_x, 1.0_x + 4e-12_x, true},
        {1.0_x, 1.0_x + 6e-12_x, false},  {-1e6_x, -1e6_x - 2e-12_x, true},
        {1e12_x, 1e12_x + 1e-3_x, false},  // absolute, so large values are not compared relatively
    };
    for (const auto& row : rows)
        EXPECT_EQ(distrib::NearlyEqual(row.a, row.b), row.expected) << Format(row.a) << " vs " << Format(row.b);
}

// Two conditions must hold: the distance to the nearest integer is under 5e-12, and the magnitude
// stays below 2147483647. 3.0000000000001 is off by 1e-13 and passes, while 3.00000000001 is off
// by 1e-11 and fails. The range is symmetric, so -2147483647 is refused although a 32-bit integer
// could hold it. RealPower's choice of path has the same limit on large exponents.
TEST(IsWholeNumber, AcceptsValuesWithin5em12OfAnIntegerInsideThe32BitRange) {
    struct Row {
        Extended x;
        bool expected;
    };
    const std::vector<Row> rows = {
        {0.0_x, true},
        {-3.0_x, true},
        {3.0000000000001_x, true},
        {2.9999999999999_x, true},
        {3.00000000001_x, false},
        {2.5_x, false},
        {-0.5_x, false},
        {2147483646.0_x, true},
        {-2147483646.0_x, true},
        {2147483647.0_x, false},  // the bound itself is excluded
        {-2147483647.0_x, false},
        {1e12_x, false},
    };
    for (const auto& row : rows) EXPECT_EQ(distrib::IsWholeNumber(row.x), row.expected) << Format(row.x);
}

// The value is rounded at the twelfth decimal, not cut: 2/3 ends in 7. Rounding comes before the
// sign is settled, so -1e-13 becomes a plain "0". CheckArgument's messages end in this format, so
// a change here also changes the error texts that callers see.
TEST(FormatArgument, WritesAtMostTwelveDecimalsWithoutTrailingZeros) {
    struct Row {
        Extended x;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {0.0_x, "0"},
        {1.0_x, "1"},
        {-2147483647.0_x, "-2147483647"},
        {2147483647.0_x, "2147483647"},
        {1.0_x / 3.0_x, "0.333333333333"},
        {2.0_x / 3.0_x, "0.666666666667"},
        {2.5_x, "2.5"},
        {-0.5_x, "-0.5"},
        {0.1_x, "0.1"},
        {123.456_x, "123.456"},
        {1e-12_x, "0.000000000001"},
        {1e-13_x, "0"},
        {-1e-13_x, "0"},               // no "-0"
        {1e15_x, "1000000000000000"},  // no thousands separators
    };
    for (const auto& row : rows) EXPECT_EQ(distrib::FormatArgument(row.x), row.expected) << Format(row.x);
}

TEST(ErrorText, EveryLibraryIdHasATextAndRangeChecksEndReadyForTheBound) {
    // These ids are the ones whose message continues with a number. The emptiness check has to be
    // an ASSERT, because back() on an empty string is undefined and the test must stop before
    // reaching it.
    for (const int id : {1301, 1302, 1303, 1305, 1306, 1307, 1309, 1310, 1311, 1315}) {
        const std::string text = distrib::ErrorText(id);
        ASSERT_FALSE(text.empty()) << id;
        EXPECT_EQ(text.back(), ' ') << id << ": the formatted bound follows the text directly";
    }
    // These texts stand alone as a message, so no trailing space is demanded of them.
    for (const int id : {1304, 1308, 1312, 1313, 1314, 1361, 1362, 1363})
        EXPECT_FALSE(distrib::ErrorText(id).empty()) << id;
    // Apart from 0, the unknown ids sit directly outside the two used ranges, 1301 to 1315 and
    // 1361 to 1363, so a range check that is off by one would show up here.
    for (const int id : {0, 1300, 1316, 1360, 1364}) EXPECT_EQ(distrib::ErrorText(id), "") << id;
}

// The id selects both the comparison and the text. A passing check returns true; a failing one
// throws ArgumentError with the text followed by the bound. The comparison itself is exact: 1e-30
// counts as greater than 0 for id 1301, although NearlyEqual would treat the two as equal.
TEST(CheckArgument, RaisesWithTheTextOfTheIdAndTheViolatedBound) {
    struct Row {
        int id;
        Extended value, bound;
        const char* formattedBound;  // nullptr: the check passes
    };
    const std::vector<Row> rows = {
        // greater than the bound
        {1301, 0.0_x, 0.0_x, "0"},
        {1301, 1e-30_x, 0.0_x, nullptr},
        {1305, -2147483647.0_x, -2147483647.0_x, "-2147483647"},
        {1309, 2.0_x, 2.5_x, "2.5"},
        {1309, 2.6_x, 2.5_x, nullptr},
        // not below the bound
        {1302, -1.0_x, 0.0_x, "0"},  // the bound, not the offending value, is in the message
        {1302, 0.0_x, 0.0_x, nullptr},
        {1306, -0.1_x, 0.0_x, "0"},
        {1310, 1.0_x / 3.0_x, 0.5_x, "0.5"},
        // less than the bound
        {1303, 2147483647.0_x, 2147483647.0_x, "2147483647"},
        {1303, 2147483646.0_x, 2147483647.0_x, nullptr},
        {1307, 5.0_x, 5.0_x, "5"},
        {1311, 7.0_x, 1.0_x / 3.0_x, "0.333333333333"},
        // not above the bound
        {1315, 1.5_x, 1.0_x, "1"},
        {1315, 1.0_x, 1.0_x, nullptr},
        // ids without a comparison never raise, whatever the values
        {1300, -1e30_x, 1e30_x, nullptr},
        {1304, 1e30_x, -1e30_x, nullptr},
        {1308, 0.0_x, 0.0_x, nullptr},
        {1312, -5.0_x, 5.0_x, nullptr},
        {1313, 5.0_x, -5.0_x, nullptr},
        {1314, 5.0_x, 5.0_x, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "id " << row.id << ", value " << Format(row.value) << ", bound "
                                        << Format(row.bound));
        // The null case must be split off before the message is built, since appending a null
        // character pointer to a std::string is undefined.
        if (row.formattedBound == nullptr) {
            EXPECT_TRUE(distrib::CheckArgument(row.id, row.value, row.bound));
        } else {
            // The expected message is assembled from ErrorText, so rewording a text does not break
            // this test. What it pins is that the bound follows the text with nothing in between.
            EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { distrib::CheckArgument(row.id, row.value, row.bound); }),
                      distrib::ErrorText(row.id) + row.formattedBound);
        }
    }
}

// Unlike CheckArgument, the caller decides the condition and no bound is appended. The wording for
// 1362 is spelled out as a literal, so rewording that text fails here, whereas 1304 follows
// whatever ErrorText returns.
TEST(ArgumentErrorIf, RaisesTheTextAloneWhenTheConditionHolds) {
    EXPECT_TRUE(distrib::ArgumentErrorIf(false, 1362));
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([] { distrib::ArgumentErrorIf(true, 1362); }),
              "The distribution has no mean");
    EXPECT_EQ(MessageOf<distrib::ArgumentError>([] { distrib::ArgumentErrorIf(true, 1304); }),
              distrib::ErrorText(1304));
}

// Expected outcome of a power: a value, or one of the floating-point errors.
enum class Outcome { Value, InvalidOp, ZeroDivide, Overflow };

// The switch has no default, so compilers that check enum switches can warn when an enumerator is
// added without a message. Value has no message and falls through to the empty string.
std::string OutcomeMessage(Outcome outcome) {
    switch (outcome) {
        case Outcome::InvalidOp: return "Invalid floating point operation";
        case Outcome::ZeroDivide: return "Floating point division by zero";
        case Outcome::Overflow: return "Floating point overflow";
        case Outcome::Value: break;
    }
    return "";
}

// Runs one computation and checks either its value or the message of its FloatingPointError. The
// expected value is ignored unless the outcome is Value, which is why the error rows in the tables
// below simply carry 0.
template <typename F>
void ExpectOutcome(const std::string& row, F compute, Outcome outcome, Extended expected) {
    // Floating-point flags are sticky: one raised by an earlier row or test stays set until
    // cleared, and compute would then report an error it did not cause.
    distrib::ClearFloatingPointFlags();
    if (outcome == Outcome::Value) {
        Extended computed = 0.0_x;
        // A fatal failure returns from this helper only, so the calling loop still goes on to its
        // next row.
        ASSERT_NO_THROW(computed = compute()) << row;
        EXPECT_TRUE(Agrees(row, expected, computed, {0.0_x, 1e-18_x}));
    } else {
        EXPECT_EQ(MessageOf<distrib::FloatingPointError>(compute), OutcomeMessage(outcome)) << row;
    }
    // A trapped error is reported once and leaves nothing pending for the next caller.
    EXPECT_NO_THROW(distrib::CheckFloatingPoint()) << row;
}

// The flags record which errors occurred but not their order, so CheckFloatingPoint has to rank
// them. An overflow or a division by zero yields an infinity, and later arithmetic on it may add
// the invalid flag. Reporting invalid first would name the consequence instead of the cause.
TEST(CheckFloatingPoint, NamesTheStepThatProducedTheInfinityBeforeTheInvalidOneAfterIt) {
    // volatile forces the arithmetic to happen at run time. Folded by the compiler, it would leave
    // no flags for CheckFloatingPoint to find.
    volatile Extended big = 1e4000_x, zero = 0.0_x, one = 1.0_x;
    struct Row {
        std::string name;
        std::function<Extended()> steps;
        Outcome outcome;
    };
    const std::vector<Row> rows = {
        {"overflow, then inf - inf",
         [&] {
             // 1e4000 fits in Extended, but its square, 1e8000, does not, so the product becomes
             // infinity and sets the overflow flag. The subtraction below then adds the invalid
             // flag.
             const Extended inf = big * big;
             return inf - inf;
         },
         Outcome::Overflow},
        {"division by zero, then 0 * inf", [&] { return zero * (one / zero); }, Outcome::ZeroDivide},
        {"0 / 0 alone", [&] { return zero / zero; }, Outcome::InvalidOp},
    };
    for (const auto& row : rows)
        ExpectOutcome(
            row.name,
            [&] {
                // The steps only set flags and throw nothing themselves. The result must be
                // computed before the check, which turns those flags into the exception that
                // ExpectOutcome expects.
                const Extended value = row.steps();
                distrib::CheckFloatingPoint();
                return value;
            },
            row.outcome, 0.0_x);
}

// Squaring takes one step per bit of |n|: 3^5 is 3 * (3^2)^2 = 3 * 81 = 243. A negative exponent
// inverts the finished positive power. That is why 10^-5000 reports an overflow, from 10^5000, and
// not a silent underflow to 0, and why 0^-2 ends in a division by zero.
TEST(IntegerPower, PowersBySquaringWithTrappedErrors) {
    struct Row {
        Extended x;
        std::int32_t n;
        Outcome outcome;
        Extended expected;
    };
    const std::vector<Row> rows = {
        {0.0_x, 0, Outcome::Value, 1.0_x},
        {2.0_x, -2, Outcome::Value, 0.25_x},
        {-2.0_x, 3, Outcome::Value, -8.0_x},
        {3.0_x, 5, Outcome::Value, 243.0_x},
        {1.5_x, 2, Outcome::Value, 2.25_x},
        {0.0_x, 5, Outcome::Value, 0.0_x},
        {2.0_x, 62, Outcome::Value, 4611686018427387904.0_x},
        {-1.0_x, INT32_MIN, Outcome::Value, 1.0_x},  // |N| = 2^31 still fits the unsigned count
        {10.0_x, -3, Outcome::Value, 1e-3_x},
        {0.5_x, 100000, Outcome::Value, 0.0_x},  // underflow is silent
        {0.0_x, -2, Outcome::ZeroDivide, 0.0_x},
        {10.0_x, 5000, Outcome::Overflow, 0.0_x},
        {10.0_x, -5000, Outcome::Overflow, 0.0_x},
    };
    for (const auto& row : rows)
        ExpectOutcome(
            "IntegerPower(" + Format(row.x) + ", " + std::to_string(row.n) + ")",
            [&] { return distrib::IntegerPower(row.x, row.n); }, row.outcome, row.expected);
}

// A whole exponent inside the 32-bit range goes to repeated multiplication, where the sign of the
// base does not matter. Any other exponent needs a base that is not negative, so (-8)^(1/3) is an
// invalid operation even though -2 is a real cube root. A zero base gives 0 for a positive
// exponent, 1 for exponent 0 and a division by zero for a negative one.
TEST(RealPower, ChoosesTheIntegerPathForWholeExponentsAndTrapsTheRest) {
    struct Row {
        Extended base, exponent;
        Outcome outcome;
        Extended expected;
    };
    const std::vector<Row> rows = {
        {0.0_x, 0.0_x, Outcome::Value, 1.0_x},        {0.0_x, 2.5_x, Outcome::Value, 0.0_x},
        {-2.0_x, 3.0_x, Outcome::Value, -8.0_x},  // the integer path takes a negative base
        {-2.0_x, -2.0_x, Outcome::Value, 0.25_x},     {2.0_x, 0.5_x, Outcome::Value, sqrt(2.0_x)},
        {8.0_x, 1.0_x / 3.0_x, Outcome::Value, 2.0_x}, {4.0_x, -0.5_x, Outcome::Value, 0.5_x},
        {7.0_x, 0.0_x, Outcome::Value, 1.0_x},        {-8.0_x, 1.0_x / 3.0_x, Outcome::InvalidOp, 0.0_x},
        {-2.0_x, 3e9_x, Outcome::InvalidOp, 0.0_x},  // whole, but beyond the 32-bit integer path
        {0.0_x, -2.0_x, Outcome::ZeroDivide, 0.0_x},  {0.0_x, -0.5_x, Outcome::ZeroDivide, 0.0_x},
        {10.0_x, 6000.0_x, Outcome::Overflow, 0.0_x},
    };
    for (const auto& row : rows)
        ExpectOutcome(
            "RealPower(" + Format(row.base) + ", " + Format(row.exponent) + ")",
            [&] { return distrib::RealPower(row.base, row.exponent); }, row.outcome, row.expected);
}

// No tolerance is applied: -1e-30 goes down to -1. The halves catch a conversion that rounds to
// nearest without correcting the result: 3.5 would give 4 and -0.5 would give 0. Near the upper
// end, 2147483647.75 would round to 2^31, which no longer fits in 32 bits.
TEST(FloorToInteger, RoundsDownInto32Bits) {
    struct Row {
        Extended x;
        std::int32_t expected;
    };
    const std::vector<Row> rows = {
        {-2.5_x, -3},
        {-3.0_x, -3},
        {2.7_x, 2},
        {0.0_x, 0},
        {-1e-30_x, -1},
        {0.999999_x, 0},
        {2147483647.0_x, 2147483647},
        {-2147483648.0_x, INT32_MIN},
        {4294967301.5_x, 5},  // the low 32 bits of the truncation 2^32 + 5
        // Halves, whose nearest whole number is the even one, and the ends of the 32-bit range from inside.
        {2.5_x, 2},
        {3.5_x, 3},
        {-0.5_x, -1},
        {-0.0_x, 0},
        {2147483647.75_x, 2147483647},
        {-2147483647.5_x, INT32_MIN},
    };
    for (const auto& row : rows) EXPECT_EQ(distrib::FloorToInteger(row.x), row.expected) << Format(row.x);
}

TEST(LnGamma, AgreesWithTheCLibraryWithin1em10) {
    for (const Extended& x : {1e-5_x, 0.01_x, 0.1_x, 0.5_x, 1.0_x, 1.5_x, 2.0_x, 3.0_x, 10.0_x, 100.0_x, 1000.5_x, 1e5_x, 1e7_x})
        EXPECT_TRUE(Agrees("LnGamma(" + Format(x) + ")", lgamma(x), distrib::LnGamma(x), {1e-10_x, 1e-15_x}));
    // Gamma(1/2) is the square root of pi, so this reference, about 0.5724, does not depend on the
    // C library's lgamma.
    EXPECT_TRUE(Agrees("LnGamma(0.5) = ln sqrt(pi)", log(sqrt(std::numbers::pi_v<Extended>)),
                       distrib::LnGamma(0.5_x), {1e-10_x, 0.0_x}));
    // Zero is a pole of the gamma function. The error must surface as an exception here, because
    // IncompleteBeta catches it to answer for A = 0 or B = 0.
    EXPECT_EQ(MessageOf<distrib::FloatingPointError>([] { distrib::LnGamma(0.0_x); }),
              "Floating point division by zero");
}

// The cut-off matches NearlyEqual: 3e-12 counts as zero, while 5e-12 is already computed. For A =
// 0.5 the function is close to 2 * sqrt(x / pi), about 2.5e-6 at x = 5e-12, so the result steps up
// from exactly 0 by that much.
TEST(GammaSeries, IsExactlyZeroForArgumentsNearlyZero) {
    for (const Extended& a : {0.5_x, 2.0_x, 100.0_x}) {
        EXPECT_EQ(distrib::GammaSeries(3e-12_x, a), 0.0_x) << Format(a);
        EXPECT_EQ(distrib::GammaSeries(0.0_x, a), 0.0_x) << Format(a);
    }
    EXPECT_GT(distrib::GammaSeries(5e-12_x, 0.5_x), 0.0_x);
}

TEST(IncompleteGammaFunctions, AgreeWithBoostOnBothSidesOfTheBranchPoint) {
    struct Row {
        Extended x, a;
    };
    // X = A + 1 is the first point of the continued fraction; its neighbour below uses the series.
    const std::vector<Row> rows = {
        {1e-3_x, 0.5_x},         {0.5_x, 0.5_x},    {1.5_x, 0.5_x},     {1.4999999999_x, 0.5_x}, {2.0_x, 1.0_x},
        {1.9999999999_x, 1.0_x}, {5.0_x, 2.0_x},    {30.0_x, 0.5_x},    {0.1_x, 3.0_x},          {4.0_x, 3.0_x},
        {3.9999999999_x, 3.0_x}, {80.0_x, 100.0_x}, {101.0_x, 100.0_x}, {150.0_x, 100.0_x},      {2147483647.0_x, 1.0_x},
    };
    const Tolerance tolerance{1e-18_x, 1e-9_x};
    for (const auto& row : rows) {
        const std::string name = "(" + Format(row.x) + ", " + Format(row.a) + ")";
        // The library takes X first and the shape A second, while Boost takes the shape first, so
        // the arguments are swapped between the two calls.
        EXPECT_TRUE(Agrees("IncompleteGammaP" + name, boost::math::gamma_p(row.a, row.x),
                           distrib::IncompleteGammaP(row.x, row.a), tolerance));
        // The series yields the lower function P and the continued fraction the upper one, Q = 1 -
        // P, so each is compared with its own reference. Checking Q directly matters: at X = 30, A
        // = 0.5 it is about 1e-14, and an error in it would vanish in 1 - Q under a tolerance of
        // 1e-9.
        if (row.x >= row.a + 1.0_x) {
            EXPECT_TRUE(Agrees("GammaContinuedFraction" + name, boost::math::gamma_q(row.a, row.x),
                               distrib::GammaContinuedFraction(row.x, row.a), tolerance));
        } else if (row.x > 0.0_x) {
            EXPECT_TRUE(Agrees("GammaSeries" + name, boost::math::gamma_p(row.a, row.x),
                               distrib::GammaSeries(row.x, row.a), tolerance));
        }
    }
    EXPECT_EQ(distrib::IncompleteGammaP(0.0_x, 2.0_x), 0.0_x);
}

// X passes both its lower and its upper check before A is looked at: X = 3e9 with A = 0 reports
// 1361, not the 1301 that A alone would cause. X = 2147483647 is still accepted in the test above,
// so the upper limit applies only beyond that.
TEST(IncompleteGammaP, RefusesArgumentsInTheOrderXThenA) {
    struct Row {
        Extended x, a;
        std::string message;
    };
    const std::vector<Row> rows = {
        {-1.0_x, 1.0_x, distrib::ErrorText(1302) + "0"},
        {-1.0_x, 0.0_x, distrib::ErrorText(1302) + "0"},  // X is checked first
        {1.0_x, 0.0_x, distrib::ErrorText(1301) + "0"},
        {1.0_x, -2.0_x, distrib::ErrorText(1301) + "0"},
        {3e9_x, 1.0_x, distrib::ErrorText(1361)},
        {3e9_x, 0.0_x, distrib::ErrorText(1361)},
        {1.0_x, 3e9_x, distrib::ErrorText(1361)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MessageOf<distrib::ArgumentError>([&] { distrib::IncompleteGammaP(row.x, row.a); }), row.message)
            << Format(row.x) << ", " << Format(row.a);
}

TEST(IncompleteBeta, AgreesWithBoostOnBothSidesOfTheBranchPoint) {
    struct Row {
        Extended x, a, b;
    };
    // (A + 1) / (A + B + 2) is 0.4 for A = 1, B = 2, and 0.5 for A = B: there the complement is taken.
    const std::vector<Row> rows = {
        {0.3_x, 2.0_x, 3.0_x},          {0.4_x, 1.0_x, 2.0_x},  {0.3999999999_x, 1.0_x, 2.0_x}, {0.5_x, 0.5_x, 0.5_x},
        {0.4999999999_x, 0.5_x, 0.5_x}, {0.9_x, 10.0_x, 0.5_x}, {0.01_x, 0.5_x, 50.0_x},        {0.999_x, 500.0_x, 0.5_x},
        {0.2_x, 1.0_x, 2.0_x},          {1e-6_x, 3.5_x, 5.0_x}, {0.75_x, 200.0_x, 300.0_x},     {0.962_x, 19.0_x, 0.5_x},
    };
    for (const auto& row : rows) {
        const std::string name = "(" + Format(row.x) + ", " + Format(row.a) + ", " + Format(row.b) + ")";
        // Boost's ibeta takes the two parameters before x, whereas the library takes x first.
        const Extended reference = boost::math::ibeta(row.a, row.b, row.x);
        EXPECT_TRUE(
            Agrees("IncompleteBeta" + name, reference, distrib::IncompleteBeta(row.x, row.a, row.b), {1e-18_x, 1e-9_x}));
        // Uses the symmetry I_x(a, b) = 1 - I_(1-x)(b, a). Away from the branch point the swapped
        // call lands on the other side: 0.3 with (2, 3) is below 3/7, and 0.7 with (3, 2) is above
        // 4/7. The tolerance is looser because a tiny result, such as about 5e-20 for x = 1e-6,
        // loses its relative precision when formed as 1 minus a value near 1.
        EXPECT_TRUE(Agrees("1 - IncompleteBeta(1 - x, b, a) at " + name, reference,
                           1.0_x - distrib::IncompleteBeta(1.0_x - row.x, row.b, row.a), {1e-10_x, 1e-9_x}));
    }
    // Closed form I_x(1, 2) = 1 - (1 - x)^2 at the branch point and just below it.
    EXPECT_TRUE(Agrees("IncompleteBeta(0.4, 1, 2)", 0.64_x, distrib::IncompleteBeta(0.4_x, 1.0_x, 2.0_x), {1e-10_x, 0.0_x}));
}

// X decides first: at or below 0 the answer is 0, at or above 1 it is 1, even with A = B = 0. Only
// between them are the parameters used, and a floating-point error there is swallowed and answered
// with 1, so a caller cannot tell it from a true probability of 1.
TEST(IncompleteBeta, AnswersTheEdgesDirectlyAndTurnsErrorsIntoOne) {
    struct Row {
        Extended x, a, b, expected;
    };
    const std::vector<Row> rows = {
        {0.0_x, 2.0_x, 3.0_x, 0.0_x}, {-0.5_x, 2.0_x, 3.0_x, 0.0_x}, {1.0_x, 2.0_x, 3.0_x, 1.0_x}, {1.5_x, 2.0_x, 3.0_x, 1.0_x},
        {0.0_x, 0.0_x, 0.0_x, 0.0_x}, {1.0_x, 0.0_x, 0.0_x, 1.0_x},  {0.5_x, 0.0_x, 2.0_x, 1.0_x},  // A = 0: LnGamma(0) divides by
                                                                                        // zero, caught
        {0.5_x, 2.0_x, 0.0_x, 1.0_x},                                                       // B = 0 likewise
    };
    for (const auto& row : rows) {
        const std::string name = "IncompleteBeta(" + Format(row.x) + ", " + Format(row.a) + ", " + Format(row.b) + ")";
        // -1 lies outside the range of the function, so it cannot match any expected value if the
        // assignment below never happens.
        Extended computed = -1.0_x;
        ASSERT_NO_THROW(computed = distrib::IncompleteBeta(row.x, row.a, row.b)) << name;
        EXPECT_EQ(computed, row.expected) << name;
        // Catching the exception inside the library is not enough. A flag left set would make the
        // next CheckFloatingPoint throw for an error that was already answered with 1.
        EXPECT_NO_THROW(distrib::CheckFloatingPoint()) << name << " left an error pending";
    }
}

}  // namespace
