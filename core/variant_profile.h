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
    int label5Width;         // pixels
    bool checksCorrelation;  // range check on input 5
    std::string aboutText;   // begins with the bibliographic reference
};

const VariantProfile& ProfileFor(Variant variant);

inline constexpr int kInputCount = 8;
inline constexpr int kSavedInputCount = 6;

// The caption of input k (1 to 8) in the given variant.
std::string InputCaption(Variant variant, int k);
std::array<std::string, kInputCount> InputCaptions(Variant variant);

// The two lines of the bibliographic reference that head every report and the about text; set when
// the programs are built.
std::array<std::string, 2> ReferenceLines();

}  // namespace brindle
