// The key filter, the length limit, the number reader and the range checks, with their messages.
#include "casework/input_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "formats/decimal_text.h"
#include "tests/support/recording_messenger.h"

namespace brindle {
namespace {

using testing::RecordedMessage;
using testing::RecordingMessenger;

// Refusals quote this caption between the brackets of the box, and the expected boxes below spell
// it out again, so a change here must be made there too.
const std::string kCaption = "Sample size:";

TEST(FilterNumericKey, PassesDigitsSignDecimalMarksAndEditingKeysOnly) {
    RecordingMessenger messenger;
    for (char key : std::string("0123456789-.,\b\t\r")) EXPECT_EQ(FilterNumericKey(key, messenger), key);
    EXPECT_TRUE(messenger.messages.empty());

    // Neither an exponent nor a plus sign can be typed, in step with ReadNumericInput, which
    // refuses "1e5" and "+5". The log is cleared for each key because messages accumulate; without
    // that, the second key would find four entries instead of its own beep and warning.
    for (char key : std::string(" ;e+a\x16\x03")) {
        messenger.Clear();
        EXPECT_EQ(FilterNumericKey(key, messenger), '\0') << "key " << int(key);
        EXPECT_EQ(messenger.messages,
                  (std::vector<RecordedMessage>{{"beep", ""}, {"warning", "INPUT ERROR\r\rEnter numeric data only."}}));
    }
}

TEST(LimitInputLength, KeepsSixCharactersAfterBeepAndWarning) {
    RecordingMessenger messenger;
    // Seven characters go in, and the last one is dropped instead of the whole text being refused.
    EXPECT_EQ(LimitInputLength("0.12345", messenger), "0.1234");
    EXPECT_EQ(messenger.messages,
              (std::vector<RecordedMessage>{{"beep", ""}, {"warning", "Maximum length of input is 6 characters."}}));
    // Each C3 A9 pair is one UTF-8 character, so this is four characters in eight bytes. A limit
    // counted in bytes would cut the text after the third character.
    EXPECT_EQ(LimitInputLength("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", messenger), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")
        << "six characters, not six bytes";
}

// For a refused text, value is the 0.0 the reader returns and why is the closing sentence of its
// box. An accepted row can leave why at its default, since the loop reads it after a refusal
// alone.
struct ReadCase {
    const char* text;
    bool refused;
    double value;
    const char* why = "Enter numeric data only.";
};

// Expected when a text holds both a point and a comma. Repeating the same mark, as in "1,2,3" or
// "1.2.3", gets the general message instead.
constexpr const char* kTwoMarks = "Use one decimal mark, a point or a comma, and no thousands separator.";

TEST(ReadNumericInput, ReadsDigitsADecimalMarkAndLeadingMinus) {
    // Spaces between digits are skipped, so "1 2" reads as 12, and blanks, a lone mark or a lone
    // minus read as zero without a message. A minus counts only as the very first character: " -5"
    // is refused because a space comes before it.
    const ReadCase cases[] = {
        {"0,8", false, 0.8},   {"15,0", false, 15.0},
        {"-,5", false, -0.5},  {"0,1234567891", false, 0.1234567891},
        {"1,234.5", true, 0.0, kTwoMarks}, {"1.234,5", true, 0.0, kTwoMarks},
        {"1,2,3", true, 0.0},  {"1,5e", true, 0.0},
        {"-.5", false, -0.5},  {"12.", false, 12.0},
        {".25", false, 0.25},  {"1 2", false, 12.0},
        {"   ", false, 0.0},   {".", false, 0.0},
        {"-", false, 0.0},     {"007", false, 7.0},
        {"100", false, 100.0}, {"0.1234567891", false, 0.1234567891},
        {"1.2.3", true, 0.0},  {"5-", true, 0.0},
        {"1e5", true, 0.0},    {" -5", true, 0.0},
        {"+5", true, 0.0},     {"--1", true, 0.0},
    };
    for (const auto& c : cases) {
        RecordingMessenger messenger;
        // The shared flag starts out as the opposite of what the case expects, so the reader has
        // to write it on success as well as on refusal. A value left over from the previous case
        // would otherwise let a missing write pass.
        InputErrorFlag = !c.refused;
        const double value = ReadNumericInput(c.text, kCaption, messenger);
        EXPECT_EQ(InputErrorFlag, c.refused) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        // The box repeats the text exactly as typed, spaces included. An accepted text must leave
        // the whole log empty, without even a beep.
        if (c.refused)
            EXPECT_EQ(messenger.Boxes(),
                      (std::vector<RecordedMessage>{{"warning", "INPUT ERROR\r(  Sample size:  " + std::string(c.text) +
                                                                    "  )\r\r" + c.why}}));
        else
            EXPECT_TRUE(messenger.messages.empty()) << c.text;
    }
}

TEST(ReadNumericInput, EveryFractionDigitAtItsPowerOfTen) {
    RecordingMessenger messenger;
    const double value = ReadNumericInput("0.000000000123", kCaption, messenger);
    // The digits 1, 2 and 3 stand at the tenth, eleventh and twelfth places. Losing the last would
    // shift the value by 3e-12, far beyond the tolerance of 1e-24.
    EXPECT_NEAR(value, 1.23e-10, 1e-24);
}

TEST(ReadNumericInput, GivesTheDoubleNearestTheDecimalTyped) {
    // Decimals whose digits summed one by one in doubles miss the nearest double by an ulp or more.
    for (const char* text : {"0.12", "0.43", "193.61", "72.65", "65.62", "12.64", "-158.35", "0.1234567890123456789",
                             "123456.789", "0.000125", "2147483647", "9007199254740993", "1 9 3 . 6 1"}) {
        RecordingMessenger messenger;
        // strtod stops at the first space after a number has begun, so the reference needs the
        // text without spaces: "1 9 3 . 6 1" becomes "193.61".
        std::string digits;
        for (const char* c = text; *c != '\0'; ++c)
            if (*c != ' ') digits += *c;
        // The comparison is exact because EXPECT_DOUBLE_EQ would let an error of a few ulps
        // through. 9007199254740993 is 2^53 + 1, which no double holds, so both sides must round
        // it to the same neighbour.
        EXPECT_EQ(ReadNumericInput(text, kCaption, messenger), std::strtod(digits.c_str(), nullptr)) << text;
        EXPECT_FALSE(InputErrorFlag);
    }
}

TEST(PlainDecimal, ReadsBackThroughTheWorksheetsReaderAsTheSameDouble) {
    // The reader refuses exponents, so PlainDecimal must write every digit out: a shortest format
    // would give 1e+05 for 100000. Negative zero loses its sign in the text, and the comparison
    // still holds because 0.0 equals -0.0.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {100000, "100000"},
        {200000, "200000"},
        {1e6, "1000000"},
        {2147483647, "2147483647"},
        {0.00001, "0.00001"},
        {0.000125, "0.000125"},
        {123456.789, "123456.789"},
        {-0.0001, "-0.0001"},
        {1e15, "1000000000000000"},
        {0.12, "0.12"},
        {-0.0, "0"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = PlainDecimal(c.value);
        ASSERT_TRUE(text) << c.value;
        EXPECT_EQ(*text, c.text);
        RecordingMessenger messenger;
        EXPECT_EQ(ReadNumericInput(*text, kCaption, messenger), c.value) << *text;
        EXPECT_TRUE(messenger.messages.empty()) << *text;
    }
    // No field holds these as plain decimals.
    for (const double value : {1e300, -1e40, 1e-40, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(PlainDecimal(value)) << value;
}

// Empty text is not the same as blanks: "   " reads as zero without a message, while "" is
// refused. The value is 0.0 both times, so a caller must look at InputErrorFlag to tell them
// apart.
TEST(ReadNumericInput, EmptyTextIsRefusedWithItsOwnMessage) {
    RecordingMessenger messenger;
    EXPECT_EQ(ReadNumericInput("", "Mean for predictor variable (X) in sample used to build the equation:", messenger),
              0.0);
    EXPECT_TRUE(InputErrorFlag);
    EXPECT_EQ(
        messenger.Boxes(),
        (std::vector<RecordedMessage>{{"warning",
                                       "INPUT ERROR\r\r(  Mean for predictor variable (X) in sample used to build the "
                                       "equation:  )\r\rData has not been entered in this field."}}));
}

// The three checks share one signature, so a single loop can run them all through a function
// pointer.
struct RangeCase {
    bool (*check)(const std::string&, double, Messenger&);
    double value;
    bool accepted;
    const char* message;  // after "INPUT ERROR\r(  <caption>  "
};

TEST(RangeChecks, AcceptOrQuoteTheValueWithThreeDecimals) {
    // These three fill the message of accepted rows, which the loop does not read. Refused rows
    // spell their text out with the quoted value in front.
    const char* sd = "Standard deviations must have a positive value.";
    const char* r = "The correlation must lie between  -1.0 and 1.0. ";
    const char* n = "The value for sample size must be an integer greater than 3.";
    // The bounds themselves are refused: 0 for a standard deviation, -1 and 1 for a correlation, 3
    // for a sample size. 1e-9 passes although three decimals would show it as 0.000, so the check
    // must use the value and not its printed form. 3.5 and 4.5 exceed 3 but are not whole.
    const RangeCase cases[] = {
        {CheckStandardDeviation, 0.0, false, "0.000  )\rStandard deviations must have a positive value."},
        {CheckStandardDeviation, -2.5, false, "-2.500  )\rStandard deviations must have a positive value."},
        {CheckStandardDeviation, 1e-9, true, sd},
        {CheckCorrelation, 1.0, false, "1.000  )\rThe correlation must lie between  -1.0 and 1.0. "},
        {CheckCorrelation, -1.0, false, "-1.000  )\rThe correlation must lie between  -1.0 and 1.0. "},
        {CheckCorrelation, 1.5, false, "1.500  )\rThe correlation must lie between  -1.0 and 1.0. "},
        {CheckCorrelation, 0.999, true, r},
        {CheckCorrelation, -0.999, true, r},
        {CheckSampleSize, 3.0, false, "3.000  )\rThe value for sample size must be an integer greater than 3."},
        {CheckSampleSize, 3.5, false, "3.500  )\rThe value for sample size must be an integer greater than 3."},
        {CheckSampleSize, 4.5, false, "4.500  )\rThe value for sample size must be an integer greater than 3."},
        {CheckSampleSize, 4.0, true, n},
        {CheckSampleSize, 2147483647.0, true, n},
        // Beyond the 32-bit range the sample size would wrap: refused in its own words.
        {CheckSampleSize, 2147483648.0, false,
         "2147483648.000  )\rThe value for sample size must be an integer greater than 3 and not greater than "
         "2147483647."},
    };
    for (const auto& c : cases) {
        RecordingMessenger messenger;
        EXPECT_EQ(c.check("Caption:", c.value, messenger), c.accepted) << c.value;
        if (c.accepted)
            EXPECT_TRUE(messenger.messages.empty());
        else
            EXPECT_EQ(
                messenger.Boxes(),
                (std::vector<RecordedMessage>{{"warning", std::string("INPUT ERROR\r(  Caption:  ") + c.message}}));
    }
}

}  // namespace
}  // namespace brindle
