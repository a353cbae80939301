// Everything that differs between the correlation program (brindle) and the t-value program
// (brindle_t), in one place.
#pragma once

#include <array>
#include <string>

namespace brindle {

enum class Variant { Correlation, TValue };

struct VariantProfile {
    Variant variant;
    std::string programTitle;  // window caption, results caption and third report line
    std::string dataFileName;  // saved summary statistics, beside the executable
    std::string executableName;
    std::string input5Caption;
    bool checksCorrelation;  // range check on input 5
    std::string aboutText;   // begins with the bibliographic reference, or says what the method is
};

const VariantProfile& ProfileFor(Variant variant);

inline constexpr int kInputCount = 8;
inline constexpr int kSavedInputCount = 6;

// The caption of input k (1 to 8) in the given variant.
std::string InputCaption(Variant variant, int k);
std::array<std::string, kInputCount> InputCaptions(Variant variant);

// What every report names under its heading and the about text opens with: the bibliographic reference
// of the paper that describes the method, when one was set at build time, otherwise a sentence that
// says what the method is.
struct Reference {
    std::string heading;               // the report line above the two lines
    std::array<std::string, 2> lines;  // two report lines; the first may end mid-sentence
    std::string aboutOpening;          // the about text up to the variant's own text
};

// The reference made of two configured lines; both empty means that none was set.
Reference MakeReference(const std::string& line1, const std::string& line2);

// The reference set when the programs were built (BRINDLE_REFERENCE_LINE1 and 2).
const Reference& BuiltReference();

// The version of Brindle that the programs are ("1.0.0").
const char* BrindleVersion();

// The report line that names the version.
std::string VersionLine();

// What every about text ends with: the version, and where to read how to cite Brindle and the method.
std::string AboutClosing();

}  // namespace brindle
