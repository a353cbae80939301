/*
 * Turns the argument list into Options or a single error text, and holds the usage and help texts.
 * ParseCommandLine works in two stages: one pass looks each name up in kOptions, takes its value
 * and checks it alone; then the combination is judged as several predictors, a batch or one case,
 * which sets the mode. The first problem found ends the parsing. The case's inputs stay text here,
 * and only --n beside --summary is tested as a number. Whoever receives the result must look at
 * error before using options.
 */
#include "cli/options.h"

#include <algorithm>

#include "chart/chart_format.h"
#include "casework/cell_text.h"

namespace brindle::cli {

namespace {

// Selects the branch of ParseCommandLine's switch. The options that fill a numbered input share
// Input and are told apart by that number.
enum class Kind { Input, Limits, Notes, Source, Batch, Format, Jobs, Chart, Summary, Scores, Criterion };

// The value of an input lands in texts[input - 1], so --n with 6 goes into texts[5]. variant
// matters for number 5, where --r and --t share a place; the other entries keep the default
// Correlation, and the searches for missing options rely on that.
struct OptionSpec {
    const char* name;
    Kind kind;
    int input;  // 1 to 8 for Kind::Input
    Variant variant = Variant::Correlation;
};

// Missing options are listed in this order. Entries that are not inputs hold 0, which must not be
// used as an index, so the kind is tested before input - 1 is formed.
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
    {"--source", Kind::Source, 0},
    {"--batch", Kind::Batch, 0},
    {"--format", Kind::Format, 0},
    {"--jobs", Kind::Jobs, 0},
    {"--chart", Kind::Chart, 0},
    {"--summary", Kind::Summary, 0},
    {"--scores", Kind::Scores, 0},
    {"--criterion", Kind::Criterion, 0},
};

// ParseJobs also limits the text to four characters, so a maximum above 9999 needs that test
// changed as well.
constexpr unsigned kMaxJobs = 1024;

// A whole number from 1 to kMaxJobs, written in digits alone.
std::optional<unsigned> ParseJobs(const std::string& text) {
    // At most four digits reach stoul, so it can neither overflow nor throw. 0008 gives 8; +8
    // fails the digit test, and 0 and 1025 fail the range test.
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned jobs = static_cast<unsigned>(std::stoul(text));
    if (jobs < 1 || jobs > kMaxJobs) return std::nullopt;
    return jobs;
}

// Matches whole names with their case, so --Mean-x or a shortened --mean finds nothing. The result
// points into the constant table and stays valid; null means unknown.
const OptionSpec* FindOption(const std::string& name) {
    for (const auto& entry : kOptions)
        if (name == entry.name) return &entry;
    return nullptr;
}

// items must hold at least one entry, since front() is taken without a test; the callers check for
// an empty list first.
std::string JoinedList(const std::vector<std::string>& items) {
    std::string list = items.front();
    for (std::size_t i = 1; i < items.size(); ++i) list += ", " + items[i];
    return list;
}

// --scores NAME=VALUE,NAME=VALUE,...: the pairs in order, or what is wrong with them.
std::string ParseScores(const std::string& text, std::vector<std::pair<std::string, std::string>>& scores) {
    std::size_t begin = 0;
    for (;;) {
        // min turns the npos after the last item into the text's length, so one comparison ends
        // the loop. For A=1,B=2 comma is 3 and then 7, the length, and the second item begins at
        // 4.
        const std::size_t comma = std::min(text.find(',', begin), text.size());
        const std::string item = text.substr(begin, comma - begin);
        const std::size_t equals = item.find('=');
        // The name stays empty when there is no equals sign, so that case, a blank name, an empty
        // text and a trailing comma all end in the same error.
        const std::string name = equals == std::string::npos ? std::string() : Trimmed(item.substr(0, equals));
        if (name.empty()) return "--scores takes NAME=VALUE pairs separated by commas; '" + item + "' is not one";
        for (const auto& score : scores)
            if (score.first == name) return "--scores gives '" + name + "' more than once";
        // The value is kept as untrimmed text, and MatchScores reads it as a number later. Only
        // the first equals sign divides: A=1=2 gives the name A and the text 1=2.
        scores.emplace_back(name, item.substr(equals + 1));
        if (comma == text.size()) return {};
        begin = comma + 1;
    }
}

}  // namespace

std::string ShortUsage() {
    // The GNU form ("  or:" before each further use), which help2man turns into the manual page's synopsis.
    return "Usage: brindle-cli --mean-x M --sd-x S --mean-y M --sd-y S (--r R | --t T) --n N --x X --y Y [OPTION]...\n"
           "  or:  brindle-cli --batch FILE|- [--limits two-sided|lower|upper] [--format csv|json] [--jobs N]\n"
           "  or:  brindle-cli --mean-x M --sd-x S --mean-y M --sd-y S (--r R | --t T) --n N --batch FILE|- "
           "[OPTION]...\n"
           "  or:  brindle-cli --summary FILE --scores NAME=VALUE,... [--n N] [--criterion NAME] [OPTION]...\n"
           "  or:  brindle-cli --summary FILE --batch FILE|- [--n N] [--criterion NAME] [OPTION]...\n"
           "  or:  brindle-cli --help | --version\n";
}

// Adds the program's name, the short usage and the final line break, so message carries none of
// them and callers write the result as it is.
std::string UsageError(const std::string& message) {
    return "brindle-cli: " + message + "\n" + ShortUsage() + "Try 'brindle-cli --help' for more.\n";
}

// Begins with ShortUsage, so the synopsis is written once. The defaults, accepted values and exit
// statuses told here are set by other code, and a change there has to be repeated in this text.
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
           "  --source TEXT       where the sample's statistics were published (citation, table, sample):\n"
           "                      a line of the report, and a source column in CSV and JSON\n"
           "  --format            text (default): the report; csv: a header and one row of results;\n"
           "                      json: one object with the CSV's columns\n"
           "  --chart FILE        also draw the case's chart into FILE: PNG, SVG or PDF by its extension\n"
           "                      (.png, .svg, .pdf); the first line of notes is its title\n"
           "\n"
           "Many cases:\n"
           "  --batch FILE        CSV file (- for standard input) whose header names the columns\n"
           "                      mean_x,sd_x,mean_y,sd_y,r (or t),n,x,y in any order, optionally id and\n"
           "                      limits; one row of results per input row goes to standard output, in\n"
           "                      input order. Other columns (an unnamed first column of row names, as R\n"
           "                      and pandas write, or your own) are copied to the output, first.\n"
           "  --batch FILE with --mean-x, --sd-x, --mean-y, --sd-y, --r (or --t) and --n\n"
           "                      every row is an individual for that one equation and needs only x and y\n"
           "  --format            csv (default) or json (JSON Lines: one object per input row)\n"
           "  --jobs N            rows computed at once (default: one per processor core)\n"
           "\n"
           "Several predictors (the regression of Y on X1 to Xk):\n"
           "  --summary FILE      the sample's summary file: CSV with the header variable,mean,sd, then the\n"
           "                      variables' names (and optionally n); one row per variable with its name,\n"
           "                      mean, SD and correlations (the whole matrix or one triangle)\n"
           "  --scores NAME=VALUE,...\n"
           "                      the individual's score on every predictor and the criterion, by name\n"
           "  --n N               sample size, when the file has no n column (or to override it)\n"
           "  --criterion NAME    the criterion Y (default: the file's last variable); the others are\n"
           "                      the predictors, in the file's order\n"
           "  --summary FILE with --batch FILE\n"
           "                      every row is an individual, with a column named after each variable\n"
           "  --limits, --notes, --source, --format and --jobs as above (--source in place of the\n"
           "                      file's source column)\n"
           "\n"
           "Exit status: 0 done, 1 an input or the analysis was refused (message on standard error),\n"
           "2 bad command line or unreadable batch file, 3 the chart could not be written (the report was).\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    Options& options = parsed.options;
    // Stores the text and returns a copy of parsed, including the options set up to that point.
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    // seen holds option names without their values, while given holds input places, so --r and --t
    // share one. formatGiven tells a typed --format text from the default. firstCaseOption is the
    // first option that belongs to a case or its equation.
    std::vector<std::string> seen;
    std::optional<Variant> variant;
    std::array<bool, kInputCount> given{};
    bool batch = false, formatGiven = false;
    std::string firstCaseOption;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version end the parsing at once, so later arguments go unchecked, but an error
        // in an earlier one still comes first. In --notes --help the word is taken as the note and
        // does not get here.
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
        // Split at the first equals sign only: --scores=A=1,B=2 gives the name --scores and the
        // value A=1,B=2.
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const OptionSpec* entry = FindOption(name);
        if (entry == nullptr) {
            // A lone - counts as a stray argument and not as an unknown option; it has a meaning
            // only as the value of --batch.
            if (!arg.starts_with("-") || arg == "-") return fail("unexpected argument '" + arg + "'");
            return fail("unknown option '" + name + "'");
        }
        // The next argument is the value whatever it looks like, so that negative numbers need no quoting.
        if (!value) {
            if (i + 1 == args.size()) return fail("option '" + name + "' needs a value");
            // Stepping i keeps the value from being read as an option. In --x -1.5 the value is
            // -1.5; in --n --x 12 it is --x, and 12 is then unexpected.
            value = args[++i];
        }
        // --notes may be repeated and is therefore not entered in seen. For the others both
        // spellings count as one option, so --n=20 --n 30 is refused.
        if (entry->kind != Kind::Notes) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return fail("option '" + name + "' is given more than once");
            seen.push_back(name);
        }
        switch (entry->kind) {
            case Kind::Input:
                // Both options fill texts[4], so without this test the later one would silently
                // replace the earlier. The same option twice was caught above.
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
            case Kind::Source:
                if (Trimmed(*value).empty()) return fail("--source needs the text of the statistics' source");
                options.source = Trimmed(*value);
                break;
            case Kind::Batch:
                batch = true;
                options.batchFile = *value;
                break;
            case Kind::Format:
                if (Lower(*value) == "text")
                    options.format = OutputFormat::Text;
                else if (Lower(*value) == "csv")
                    options.format = OutputFormat::Csv;
                else if (Lower(*value) == "json")
                    options.format = OutputFormat::Json;
                else
                    return fail("--format must be text, csv or json, not '" + *value + "'");
                formatGiven = true;
                break;
            case Kind::Jobs: {
                const auto jobs = ParseJobs(*value);
                if (!jobs)
                    return fail("--jobs must be a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" +
                                *value + "'");
                options.jobs = *jobs;
                break;
            }
            case Kind::Summary:
                if (value->empty()) return fail("--summary needs the name of a summary file");
                options.summaryFile = *value;
                break;
            case Kind::Scores:
                if (std::string problem = ParseScores(*value, options.scores); !problem.empty()) return fail(problem);
                break;
            case Kind::Criterion: options.criterion = Trimmed(*value); break;
            case Kind::Chart:
                // The extension is tested while parsing, so a wrong one is refused before anything
                // is computed.
                if (!ChartFormatForPath(*value))
                    return fail("--chart needs a file name ending in .png, .svg or .pdf, not '" + *value + "'");
                options.chartFile = *value;
                if (firstCaseOption.empty()) firstCaseOption = name;
                break;
        }
    }

    // Asks by the exact option name. It cannot answer for --notes, which is not in seen;
    // options.notes tells that.
    const auto wasGiven = [&seen](const char* name) { return std::find(seen.begin(), seen.end(), name) != seen.end(); };
    if (options.Multiple()) {
        // Of the numbered inputs only --n may stand beside --summary, because it supplies or
        // overrides the file's sample size.
        for (const auto& entry : kOptions)
            if (entry.kind == Kind::Input && entry.input != 6 && wasGiven(entry.name))
                return fail(std::string(entry.name) +
                            " is for the analysis with one predictor; with --summary, give the individual's scores "
                            "with --scores");
        // LoadEquation falls back to the file's n when texts[5] is not a number, so without this
        // test --n abc would go unnoticed.
        if (given[5] && !DecimalNumber(options.texts[5]))
            return fail("--n must be a number, not '" + options.texts[5] + "'");
        if (batch) {
            if (wasGiven("--scores")) return fail("--batch takes the individuals from the file; drop --scores");
            if (!options.chartFile.empty()) return fail("--batch takes its cases from the file; drop --chart");
            if (!options.notes.empty()) return fail("--batch takes the individuals from the file; drop --notes");
            // A batch has no text report: the default becomes CSV without a word, while a typed
            // --format text is refused.
            if (options.format == OutputFormat::Text) {
                if (formatGiven) return fail("--format text is for one case; a batch writes csv or json");
                options.format = OutputFormat::Csv;
            }
            options.mode = Mode::Batch;
            return parsed;
        }
        if (options.jobs != 0) return fail("--jobs is for --batch");
        if (!wasGiven("--scores")) return fail("missing required option --scores");
        options.mode = Mode::SingleCase;
        return parsed;
    }
    for (const char* name : {"--scores", "--criterion"})
        if (wasGiven(name))
            return fail(std::string(name) + " is for the analysis with several predictors; give the --summary file");

    if (batch) {
        // Either the cases come whole from the file, or the file holds individuals for one equation given
        // here: then all six summary statistics and nothing about an individual.
        for (const auto& entry : kOptions) {
            // Inputs above 6 are --x and --y, the individual's own scores, which each row brings.
            const bool individual = entry.kind == Kind::Notes || (entry.kind == Kind::Input && entry.input > 6);
            if (individual && std::find(seen.begin(), seen.end(), entry.name) != seen.end())
                return fail("--batch takes the individuals from the file; drop " + std::string(entry.name));
        }
        if (!options.notes.empty()) return fail("--batch takes the individuals from the file; drop --notes");
        if (!options.chartFile.empty()) return fail("--batch takes its cases from the file; drop --chart");
        // --x, --y, notes and a chart were refused above, so a name left here is a summary
        // statistic, and one is enough to require all six. --batch cases.csv --n 20 is refused
        // with the other five listed; --batch cases.csv alone takes its equations from the rows.
        if (!firstCaseOption.empty()) {
            std::vector<std::string> missing;
            // The Correlation filter skips --t, so place 5 adds one entry for the pair, and none
            // when either of them was given.
            for (const auto& entry : kOptions)
                if (entry.kind == Kind::Input && entry.input <= 6 && !given[entry.input - 1] &&
                    entry.variant == Variant::Correlation)
                    missing.push_back(entry.input == 5 ? "--r or --t" : entry.name);
            if (!missing.empty())
                return fail("an equation for --batch needs all six summary statistics; missing " + JoinedList(missing));
            options.batchEquation = true;
            options.variant = variant.value_or(Variant::Correlation);
        }
        if (options.format == OutputFormat::Text) {
            if (formatGiven) return fail("--format text is for one case; a batch writes csv or json");
            options.format = OutputFormat::Csv;
        }
        options.mode = Mode::Batch;
        return parsed;
    }
    if (options.jobs != 0) return fail("--jobs is for --batch");
    // Gives a short message in place of a list of all eight inputs.
    if (args.empty()) return fail("no case given");
    options.mode = Mode::SingleCase;
    // variant is still empty when neither --r nor --t was given; the fallback then does no harm,
    // because the missing pair ends in an error below.
    options.variant = variant.value_or(Variant::Correlation);
    std::vector<std::string> missing;
    for (const auto& entry : kOptions)
        if (entry.kind == Kind::Input && !given[entry.input - 1] && entry.variant == Variant::Correlation)
            missing.push_back(entry.input == 5 ? "--r or --t" : entry.name);
    // With only --n 20 --x 1 --y 2 the message is plural and lists --mean-x, --sd-x, --mean-y,
    // --sd-y, --r or --t.
    if (!missing.empty())
        return fail((missing.size() == 1 ? "missing required option " : "missing required options ") +
                    JoinedList(missing));
    // Only the presence of the inputs has been tested. Whether each is a usable number is left to
    // the computation, so a bad one ends in kExitRefused and not in kExitUsage.
    return parsed;
}

}  // namespace brindle::cli
