#include "cli/options.h"

#include <algorithm>

#include "cli/text.h"

namespace brindle::cli {

namespace {

enum class Kind { Input, Limits, Notes, Batch };

struct OptionSpec {
    const char* name;
    Kind kind;
    int input;  // 1 to 8 for Kind::Input
    Variant variant = Variant::Correlation;
};

constexpr OptionSpec kOptions[] = {
    {"--mean-x", Kind::Input, 1},
    {"--sd-x", Kind::Input, 2},
    {"--mean-y", Kind::Input, 3},
    {"--sd-y", Kind::Input, 4},
    {"--r", Kind::Input, 5, Variant::Correlation},
    {"--t", Kind::Input, 5, Variant::TValue},
    {"--n", Kind::Input, 6},
    {"--x", Kind::Input, 7},
    {"--y", Kind::Input, 8},
    {"--limits", Kind::Limits, 0},
    {"--notes", Kind::Notes, 0},
    {"--batch", Kind::Batch, 0},
};

const OptionSpec* FindOption(const std::string& name) {
    for (const auto& entry : kOptions)
        if (name == entry.name) return &entry;
    return nullptr;
}

}  // namespace

std::optional<LimitChoice> ParseLimits(const std::string& word) {
    const std::string w = Lower(Trimmed(word));
    if (w == "two-sided") return LimitChoice::TwoSided;
    if (w == "lower") return LimitChoice::OneSidedLower;
    if (w == "upper") return LimitChoice::OneSidedUpper;
    return std::nullopt;
}

std::string ShortUsage() {
    // The GNU form ("  or:" before each further use), which help2man turns into the manual page's synopsis.
    return "Usage: brindle-cli --mean-x M --sd-x S --mean-y M --sd-y S (--r R | --t T) --n N --x X --y Y [OPTION]...\n"
           "  or:  brindle-cli --batch FILE|- [--limits two-sided|lower|upper]\n"
           "  or:  brindle-cli --help | --version\n";
}

std::string Help() {
    return ShortUsage() +
           "\n"
           "Compares one individual with a control sample known only from its summary statistics: builds the\n"
           "regression of Y on X, tests the individual's discrepancy from the predicted Y, and gives 95%\n"
           "confidence limits on the percentage of the population with a more extreme discrepancy.\n"
           "\n"
           "One case (the report goes to standard output):\n"
           "  --mean-x, --sd-x    mean and standard deviation of the predictor X in the sample\n"
           "  --mean-y, --sd-y    mean and standard deviation of the criterion Y in the sample\n"
           "  --r                 correlation between X and Y, or\n"
           "  --t                 t of a paired-samples t test comparing the X and Y means\n"
           "  --n                 sample size\n"
           "  --x, --y            the individual's X score and obtained Y score\n"
           "  --limits            two-sided (default), lower or upper\n"
           "  --notes             one line of notes for the report; repeat for more lines\n"
           "\n"
           "Many cases:\n"
           "  --batch FILE        CSV file (- for standard input) whose header names the columns\n"
           "                      mean_x,sd_x,mean_y,sd_y,r (or t),n,x,y in any order, optionally id and\n"
           "                      limits; one CSV row of results per input row goes to standard output\n"
           "\n"
           "Exit status: 0 done, 1 an input or the analysis was refused (message on standard error),\n"
           "2 bad command line or unreadable batch file.\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    Options& options = parsed.options;
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    std::vector<std::string> seen;
    std::optional<Variant> variant;
    std::array<bool, kInputCount> given{};
    bool batch = false;
    std::string firstCaseOption;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.mode = Mode::Help;
            return parsed;
        }
        if (arg == "--version") {
            options.mode = Mode::Version;
            return parsed;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const OptionSpec* entry = FindOption(name);
        if (entry == nullptr) {
            if (!arg.starts_with("-") || arg == "-") return fail("unexpected argument '" + arg + "'");
            return fail("unknown option '" + name + "'");
        }
        // The next argument is the value whatever it looks like, so that negative numbers need no quoting.
        if (!value) {
            if (i + 1 == args.size()) return fail("option '" + name + "' needs a value");
            value = args[++i];
        }
        if (entry->kind != Kind::Notes) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return fail("option '" + name + "' is given more than once");
            seen.push_back(name);
        }
        switch (entry->kind) {
            case Kind::Input:
                if (entry->input == 5 && variant && *variant != entry->variant)
                    return fail("give either --r or --t, not both");
                if (entry->input == 5) variant = entry->variant;
                options.texts[entry->input - 1] = *value;
                given[entry->input - 1] = true;
                if (firstCaseOption.empty()) firstCaseOption = name;
                break;
            case Kind::Limits: {
                const auto limits = ParseLimits(*value);
                if (!limits) return fail("--limits must be two-sided, lower or upper, not '" + *value + "'");
                options.limits = *limits;
                break;
            }
            case Kind::Notes:
                options.notes.push_back(*value);
                if (firstCaseOption.empty()) firstCaseOption = name;
                break;
            case Kind::Batch:
                batch = true;
                options.batchFile = *value;
                break;
        }
    }

    if (batch) {
        if (!firstCaseOption.empty()) return fail("--batch takes its cases from the file; drop " + firstCaseOption);
        options.mode = Mode::Batch;
        return parsed;
    }
    if (args.empty()) return fail("no case given");
    options.mode = Mode::SingleCase;
    options.variant = variant.value_or(Variant::Correlation);
    std::vector<std::string> missing;
    for (const auto& entry : kOptions)
        if (entry.kind == Kind::Input && !given[entry.input - 1] && entry.variant == Variant::Correlation)
            missing.push_back(entry.input == 5 ? "--r or --t" : entry.name);
    if (!missing.empty()) {
        std::string list = missing.front();
        for (std::size_t i = 1; i < missing.size(); ++i) list += ", " + missing[i];
        return fail((missing.size() == 1 ? "missing required option " : "missing required options ") + list);
    }
    return parsed;
}

}  // namespace brindle::cli
