/*
 * Supplies the wording and names that differ between the correlation and t value variants,
 * together with the captions, method reference and version text they share. ProfileFor builds both
 * profiles on first use; their about texts join the opening from BuiltReference, a passage for the
 * variant and AboutClosing. The reference comes from two build-time lines, and when both are empty
 * a description of the method takes its place. Profiles and reference are function-local statics,
 * so neither depends on the order in which source files are initialized.
 */
#include "casework/variant_profile.h"

#include <stdexcept>

#include "casework/reference.h"

namespace brindle {

namespace {

// Indexed by input number minus one. The null entry must not reach a std::string, so InputCaption
// has to deal with input 5 before it reads this array.
const char* const kSharedCaptions[kInputCount] = {
    "Mean for predictor variable (X) in sample used to build the equation:",
    "Standard deviation for predictor variable (X) in sample:",
    "Mean for the criterion variable (Y) in sample:",
    "Standard deviation for the criterion variable (Y) in sample:",
    nullptr,  // input 5 differs by variant
    "Sample size:",
    "Individual's score on the predictor (X) variable :",
    "Individual's OBTAINED score on Y :",
};

const char* const kTValueAbout =
    " The program builds a (bivariate) regression equation from sample summary statistics (mean"
    "s and SDs of the predictor and criterion variables and t value from a paired samples t-tes"
    "t). The equation is then applied to an individual's data. Note that this program is a comp"
    "anion program to brindle.exe.  The latter uses the correlation between the predictor and c"
    "riterion variable to build the equation; the present program provides a fall back option w"
    "hen the correlation is not reported (the square root of F obtained from a repeated measure"
    "s ANOVA can be entered in place of t).   The program, (a) tests whether there is a signifi"
    "cant difference (one-tailed and two-tailed) between the individuals predicted and obtained"
    " score, (b) provides a point estimate of the percentage of the control population that wou"
    "ld exhibit a larger discrepancy, and (c) provides 95% confidence limits on this percentage"
    ". The summary statistics entered by the user are saved to file and read back in to the pro"
    "gram for use with additional individuals.  If you want to enter statistics to build a new "
    "equation then click on \"Clear Data\".";

// The passage starts with blanks because AboutText puts it straight after the reference's opening
// sentence without adding a separator.
const char* const kCorrelationAbout =
    "  The program builds a (bivariate) regression equation from sample summary statistics (mea"
    "ns, SDs, and correlaton between predictor and criterion variables). The equation is then a"
    "pplied to an individual's data.   The program, (a) tests whether there is a significant di"
    "fference (one-tailed and two-tailed) between the individuals predicted and obtained score,"
    " (b) provides a point estimate of the percentage of the control population that would exhi"
    "bit a larger discrepancy, and (c) provides 95% confidence limits on this percentage. The s"
    "ummary statistics entered by the user are saved to file and read back in to the program fo"
    "r use with additional individuals.  If you want to enter statistics to build a new equatio"
    "n then click on \"Clear Data\". Note that, if the correlation between the two variables is n"
    "ot reported, a regression equation can still be built if the t value from a paired samples"
    " t-test is available.  A companion program, brindle_t.exe, performs the necessary calculat"
    "ions.";

// Without a reference the report and the about text say what the method is, naming no paper and no one.
const char* const kMethodLine1 =
    "A regression equation built from the control sample's summary statistics, a t test on the";
const char* const kMethodLine2 =
    "individual's discrepancy from it, and confidence limits from the noncentral t distribution.";

// The three parts are joined as they stand, so each later part has to bring its own leading
// blanks.
std::string AboutText(const char* behindReference) {
    return BuiltReference().aboutOpening + behindReference + AboutClosing();
}

// The values fill VariantProfile by position, so their order here must follow the order of its
// members.
VariantProfile MakeProfile(Variant variant) {
    if (variant == Variant::TValue)
        return {
            Variant::TValue,
            "BRINDLE_T.EXE: Builds a regression equation from summary data and applies it to an individual's scores",
            "brindle_t.txt",
            "brindle_t",
            "t value from a paired samples t-test comparing the X and Y means:",
            false,
            AboutText(kTValueAbout)};
    return {Variant::Correlation,
            "BRINDLE.EXE: Builds a regression equation from summary data and applies it to an individual's scores",
            "brindle.txt",
            "brindle",
            "Correlation between predictor and criterion variable:",
            true,
            AboutText(kCorrelationAbout)};
}

}  // namespace

const VariantProfile& ProfileFor(Variant variant) {
    // Both profiles are built on the first call, whichever variant is asked for, and live until
    // the program ends. Callers may therefore keep the reference.
    static const VariantProfile correlation = MakeProfile(Variant::Correlation);
    static const VariantProfile tValue = MakeProfile(Variant::TValue);
    return variant == Variant::TValue ? tValue : correlation;
}

std::string InputCaption(Variant variant, int k) {
    // The range check comes first because k - 1 is used as an index below; k = 0 would otherwise
    // read before the array.
    if (k < 1 || k > kInputCount) throw std::out_of_range("input number out of range");
    // Input 5 takes its caption from the profile. The others use the shared list, so k = 6 reads
    // index 5, the sample size.
    if (k == 5) return ProfileFor(variant).input5Caption;
    return kSharedCaptions[k - 1];
}

std::array<std::string, kInputCount> InputCaptions(Variant variant) {
    std::array<std::string, kInputCount> captions;
    for (int k = 1; k <= kInputCount; ++k) captions[k - 1] = InputCaption(variant, k);
    return captions;
}

Reference MakeReference(const std::string& line1, const std::string& line2) {
    // The method text is used only when both lines are empty; a single line that is filled counts
    // as a paper. In the opening sentence, substr(1) drops the capital A of kMethodLine1 and the
    // literal supplies a small one, so that line has to go on beginning with the article A.
    if (line1.empty() && line2.empty())
        return {"THIS PROGRAM USES THE FOLLOWING METHOD:",
                {kMethodLine1, kMethodLine2},
                // "This program uses a regression equation built ..., and confidence limits from ...".
                "This program uses a" + std::string(kMethodLine1).substr(1) + " " + kMethodLine2};
    return {"THIS PROGRAM IMPLEMENTS METHODS DEVELOPED IN THE FOLLOWING PAPER:",
            {line1, line2},
            "This program accompanies the paper by " + line1 + " " + line2};
}

const Reference& BuiltReference() {
    // The two lines are macros fixed when the program is built, so the reference cannot change
    // while it runs and one copy serves every caller.
    static const Reference reference = MakeReference(BRINDLE_REFERENCE_LINE1, BRINDLE_REFERENCE_LINE2);
    return reference;
}

const char* BrindleVersion() { return BRINDLE_VERSION; }

std::string VersionLine() { return std::string("Brindle version ") + BRINDLE_VERSION; }

// The leading blanks separate this from the variant's passage, which ends in a full stop without a
// space.
std::string AboutClosing() {
    return std::string("  This is Brindle version ") + BRINDLE_VERSION +
           ". How to cite Brindle and the method: its README, or CITATION.cff in its source.";
}

}  // namespace brindle
