// ReadNumericInput and LimitInputLength on any text a user can type or paste: a number, or a refusal
// told once in the program's words, or the overflow error of a number beyond the double range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casework/input_checks.h"
#include "distrib/floating_point.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/recording_messenger.h"

namespace {

using brindle::fuzzing::Require;

const std::string kCaption = "Mean for predictor variable (X) in sample used to build the equation:";

// The reader's grammar: blanks anywhere, '-' only first, at most one '.', digits.
// Why the reader refuses a text that is not empty, by its grammar (digits and blanks, a leading '-', one
// decimal mark, a point or a comma), the first fault in the text deciding; empty when it accepts it.
std::string RefusalReason(const std::string& text) {
    char mark = '\0';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || (c >= '0' && c <= '9')) continue;
        if (c == '-' && i == 0) continue;
        if (c == '.' || c == ',') {
            if (mark != '\0' && mark != c) return "Use one decimal mark, a point or a comma, and no thousands separator.";
            if (mark == '\0') {
                mark = c;
                continue;
            }
        }
        return "Enter numeric data only.";
    }
    return {};
}

bool ReaderAccepts(const std::string& text) { return !text.empty() && RefusalReason(text).empty(); }

// The same number read by the C library (correctly rounded), its decimals past the 308th passed over as
// the reader passes them over.
double LibraryValue(const std::string& text) {
    std::string compact;
    std::size_t places = 0;
    bool fraction = false;
    for (const char c : text) {
        if (c == ' ') continue;
        if (fraction && places++ >= 308) continue;
        if (c == '.' || c == ',') fraction = true;
        compact += c == ',' ? '.' : c;
    }
    if (compact.find_first_of("0123456789") == std::string::npos) return 0.0;
    return std::strtod(compact.c_str(), nullptr);
}

void CheckReader(const std::string& text) {
    brindle::testing::RecordingMessenger messenger;
    double value = 0.0;
    bool overflowed = false;
    try {
        value = brindle::ReadNumericInput(text, kCaption, messenger);
    } catch (const distrib::OverflowError&) {
        overflowed = true;
    }
    const auto boxes = messenger.Boxes();
    if (overflowed) {
        Require(ReaderAccepts(text) && std::isinf(LibraryValue(text)),
                "only a number beyond the double range overflows", text);
        Require(boxes.empty(), "an overflow is told once, by the error display", text);
        return;
    }
    if (!ReaderAccepts(text)) {
        Require(brindle::InputErrorFlag && value == 0.0, "a refused text reads as 0 with the flag set", text);
        Require(boxes.size() == 1 && boxes[0].kind == "warning", "a refusal is one warning", text);
        const std::string expected =
            text.empty() ? "INPUT ERROR\r\r(  " + kCaption + "  )\r\rData has not been entered in this field."
                         : "INPUT ERROR\r(  " + kCaption + "  " + text + "  )\r\r" + RefusalReason(text);
        Require(boxes[0].text == expected, "the refusal quotes the caption and the text", boxes[0].text);
        return;
    }
    Require(!brindle::InputErrorFlag && boxes.empty(), "an accepted text raises no message", text);
    Require(std::isfinite(value), "an accepted number is finite", text);
    const double reference = LibraryValue(text);
    Require(value == reference, "the number is the double nearest the text's value",
            text + " read as " + std::to_string(value) + ", expected " + std::to_string(reference));
}

void CheckLengthLimit(const std::string& text) {
    brindle::testing::RecordingMessenger messenger;
    const std::string cut = brindle::LimitInputLength(text, messenger);
    Require(text.compare(0, cut.size(), cut) == 0, "the limit keeps a prefix of the text", text);
    int characters = 0;
    for (const char c : cut) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    Require(characters <= brindle::kMaxInputLength, "at most six characters are kept", text);
    Require(messenger.BeepCount() == 1 && messenger.Boxes().size() == 1, "one beep and one warning", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    distrib::ClearFloatingPointFlags();
    CheckReader(text);
    CheckLengthLimit(text);
    return 0;
}
