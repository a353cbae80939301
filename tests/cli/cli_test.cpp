// brindle-cli for one case: the report, the refusals and the command-line errors. Reference figures are
// the published worked example (mean X 100, SD X 15, mean Y 105, SD Y 15, r 0.8, N 40, X 120, Y 100).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "cli/options.h"
#include "tests/cli/cli_support.h"

namespace brindle::cli::testing {
namespace {

using Option = std::pair<std::string, std::string>;

// These eight pairs are the base that the tests vary through With, Without and Args. The call
// returns a new vector, so a change made for one test reaches no other. The order matters to
// TValueExample, which replaces an entry by its index.
std::vector<Option> WorkedExample() {
    return {{"--mean-x", "100"}, {"--sd-x", "15"}, {"--mean-y", "105"}, {"--sd-y", "15"},
            {"--r", "0.8"},      {"--n", "40"},    {"--x", "120"},      {"--y", "100"}};
}

std::vector<Option> TValueExample() {
    auto options = WorkedExample();
    // Index 4 is the --r pair, so moving entries in WorkedExample would replace another option
    // here. The t value belongs to the same data: the differences have variance 225 + 225 - 2 *
    // 0.8 * 225 = 90, the standard error of their mean is sqrt(90 / 40) = 1.5, and 5 / 1.5 =
    // 3.3333.
    options[4] = {"--t", "3.3333"};
    return options;
}

// The options with one value changed, or the option added when it is not there yet.
std::vector<Option> With(std::vector<Option> options, const Option& change) {
    // The match is on the name alone, and the changed pair keeps its place. A name that is already
    // there is therefore never doubled; a test that wants a repeated option passes it through the
    // extra words of Args.
    const auto it =
        std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.first == change.first; });
    if (it != options.end())
        it->second = change.second;
    else
        options.push_back(change);
    return options;
}

// Removes each pair with this name, and returns the list unchanged when there is none.
std::vector<Option> Without(std::vector<Option> options, const std::string& name) {
    std::erase_if(options, [&](const Option& o) { return o.first == name; });
    return options;
}

// The extra words go in last and unpaired, so they can hold what an Option cannot express: a
// repeated option, a name with no value after it, or the --name=value form.
std::vector<std::string> Args(const std::vector<Option>& options, std::vector<std::string> extra = {}) {
    std::vector<std::string> args;
    for (const auto& [name, value] : options) args.insert(args.end(), {name, value});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The first number after `prefix` in the line that starts with it.
double NumberAfter(const std::vector<std::string>& lines, const std::string& prefix, std::size_t skip = 0) {
    for (const auto& line : lines) {
        if (!line.starts_with(prefix)) continue;
        const char* text = line.c_str() + prefix.size();
        // Each skip moves to just past the next "% to ", whose length is the 5 added here. In a
        // line ending "0.123% to 5.911%", skip 0 reads 0.123 and skip 1 reads 5.911. The line must
        // hold at least `skip` of these separators.
        for (std::size_t i = 0; i < skip; ++i) text = std::strstr(text, "% to ") + 5;
        return std::strtod(text, nullptr);
    }
    // ADD_FAILURE marks the test as failed but lets it go on, so the caller still gets a number to
    // compare.
    ADD_FAILURE() << "no line starts with '" << prefix << "'";
    return 0;
}

// The expected figures follow from the inputs. The slope is 0.8 * 15 / 15 = 0.8 and the intercept
// 105 - 0.8 * 100 = 25, so the predicted score is 121 and the discrepancy -21. The standard error
// of estimate is 15 * sqrt(0.36 * 39 / 38) = 9.1177. For a new case it grows by sqrt(1 + 1/40 +
// 400 / (225 * 39)) to 9.4339, and -21 / 9.4339 = -2.2260.
TEST(SingleCase, WorkedExamplePrintsTheReportWithTwoSidedLimits) {
    const CliRun run = RunWith(Args(WorkedExample(), {"--notes", "first line", "--notes", "second line"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = Lines(run.out);
    // Fatal, unlike the checks around it, because the next lines index into the vector.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "") << "the first block of a run has no separator line";
    EXPECT_TRUE(lines[1].starts_with("BRINDLE.EXE: "));
    EXPECT_TRUE(Contains(lines, " User's Notes: first line"));
    // The second note has no label of its own. It is indented by 15 spaces, the length of " User's
    // Notes: ", so that it lines up under the first.
    EXPECT_TRUE(Contains(lines, std::string(15, ' ') + "second line"));
    EXPECT_TRUE(Contains(lines, " Sample size= 40"));
    EXPECT_TRUE(Contains(lines, " Regression equation built from the summary data:  Y =  25.0000 + (0.8000 * X)"));
    EXPECT_TRUE(Contains(lines, " Standard error of estimate for regression equation =  9.1177 "));
    EXPECT_TRUE(Contains(lines,
                         " Standardized discrepancy between individual's obtained and predicted scores =  "
                         "-2.2260"));
    EXPECT_TRUE(Contains(lines,
                         " Estimated percentage of population obtaining a discrepancy more extreme than "
                         "individual = 1.601049%"));
    const std::string limits = " 95% confidence limits on the percentage = ";
    // The tolerance is half a unit in the third decimal, the precision of the published limits.
    EXPECT_NEAR(NumberAfter(lines, limits), 0.123, 0.0005);
    EXPECT_NEAR(NumberAfter(lines, limits, 1), 5.911, 0.0005);
    // NumberAfter would accept other spellings of the same value, such as 1.23e-1. This looks at
    // the printed characters, which must start with 0.12.
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(limits + "0.12"); }));
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

TEST(SingleCase, TValueVariantEstimatesTheCorrelation) {
    const CliRun run = RunWith(Args(TValueExample()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = Lines(run.out);
    EXPECT_TRUE(lines.at(1).starts_with("BRINDLE_T.EXE: "));
    EXPECT_TRUE(Contains(lines, " t value from a paired samples t-test comparing the X and Y means= 3.3333"));
    EXPECT_TRUE(Contains(lines, " Estimated correlation between X and Y =  0.8000 "));
    // This percentage differs from the 1.601049 of the --r run because 3.3333 is a rounded t. It
    // gives a variance of differences of 90.0018 in place of 90, and so a correlation of about
    // 0.799996, which still prints as 0.8000.
    EXPECT_TRUE(Contains(lines,
                         " Estimated percentage of population obtaining a discrepancy more extreme than "
                         "individual = 1.601151%"));
}

// A one-sided limit puts the whole 5% in one tail, so each lies nearer the estimate of 1.601 than
// its two-sided counterpart: 0.182 against 0.123 below, and 4.675 against 5.911 above.
TEST(SingleCase, OneSidedLimits) {
    struct Row {
        const char* word;
        const char* linePrefix;
        double published;  // percent, to three decimals
    };
    for (const Row& row : {Row{"lower", " 95% (one-sided) lower confidence limit on the percentage = ", 0.182},
                           Row{"upper", " 95% (one-sided) upper confidence limit on the percentage = ", 4.675}}) {
        SCOPED_TRACE(row.word);
        const CliRun run = RunWith(Args(With(WorkedExample(), {"--limits", row.word})));
        EXPECT_EQ(run.status, 0);
        const auto lines = Lines(run.out);
        EXPECT_NEAR(NumberAfter(lines, row.linePrefix), row.published, 0.0005);
        // The one-sided lines have "(one-sided)" straight after "95%", so this prefix matches just
        // the two-sided line, which must be absent.
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.starts_with(" 95% confidence limits"); }));
    }
}

TEST(SingleCase, ValuesMayBeNegativeAndGivenWithEquals) {
    // Moving X by -200 leaves the individual 20 above the X mean, so nothing changes but the equation.
    auto options = With(With(WorkedExample(), {"--mean-x", "-100"}), {"--x", "-80"});
    // --y is taken out before it is added in the one-word form, since an option given twice is a
    // usage error. The intercept becomes 105 + 0.8 * 100 = 185, and 185 - 0.8 * 80 is again 121.
    const CliRun run = RunWith(Args(Without(options, "--y"), {"--y=100"}));
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    EXPECT_TRUE(Contains(lines, " Individual's score on the predictor (X) variable = -80"));
    EXPECT_TRUE(Contains(lines,
                         " Estimated percentage of population obtaining a discrepancy more extreme than "
                         "individual = 1.601049%"));
}

// A refusal means that the command line was understood but the figures cannot be analysed. It ends
// with status 1, where a usage error ends with 2, and it leaves standard output empty.
TEST(SingleCase, RefusalsGoToStandardErrorInTheProgramsOwnWords) {
    struct Row {
        std::vector<Option> options;
        std::vector<std::string> fragments;
    };
    // Values that parse are echoed with three decimals (3 as 3.000), while text that is not a
    // usable number, including 1e400 which no double can hold, is echoed as typed. An empty --y
    // counts as a field left blank, not as an option lacking its value. With equal means a t of
    // 3.3333 is impossible, because a zero mean difference cannot give a nonzero t.
    const std::vector<Row> rows = {
        {With(WorkedExample(), {"--n", "3"}),
         {"INPUT ERROR\n", "(  Sample size:  3.000  )\n",
          "The value for sample size must be an integer greater than 3."}},
        {With(WorkedExample(), {"--r", "1"}),
         {"(  Correlation between predictor and criterion variable:  1.000  )",
          "The correlation must lie between  -1.0 and 1.0."}},
        {With(WorkedExample(), {"--sd-x", "15x"}),
         {"(  Standard deviation for predictor variable (X) in sample:  15x  )\n\nEnter numeric data only."}},
        {With(WorkedExample(), {"--sd-x", "1e400"}),
         {"(  Standard deviation for predictor variable (X) in sample:  1e400  )\n\nEnter numeric data only."}},
        {With(WorkedExample(), {"--y", ""}),
         {"(  Individual's OBTAINED score on Y :  )\n\nData has not been entered in this field."}},
        {With(TValueExample(), {"--mean-y", "100"}),
         {"The t value entered is impossible given the other statistics; analysis cannot proceed."}},
        {With(TValueExample(), {"--t", "0"}), {"Floating point division by zero"}},
    };
    for (const Row& row : rows) {
        const CliRun run = RunWith(Args(row.options));
        // Set after the run because the trace carries the error text, which then appears with any
        // failed check below.
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        for (const auto& fragment : row.fragments) EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment;
        EXPECT_EQ(run.err.find('\r'), std::string::npos);
    }
}

// These runs end with status 2 before any result is written, and the usage text comes with the
// specific message.
TEST(CommandLine, UsageErrorsSayWhatWasWrong) {
    struct Row {
        std::vector<std::string> args;
        std::string fragment;
    };
    // The row for a missing value removes --y and puts the bare name last, so that no word follows
    // which could be taken as its value. The --jobs rows take the nearest values outside the
    // range, 0 and 1025, and 2x, which starts with a digit but is not a whole number.
    const std::vector<Row> rows = {
        {{}, "no case given"},
        {{"stray"}, "unexpected argument 'stray'"},
        {Args(WorkedExample(), {"--bogus", "1"}), "unknown option '--bogus'"},
        {Args(Without(WorkedExample(), "--y"), {"--y"}), "option '--y' needs a value"},
        {Args(Without(WorkedExample(), "--sd-y")), "missing required option --sd-y"},
        {Args(Without(WorkedExample(), "--r")), "missing required option --r or --t"},
        {Args(WorkedExample(), {"--t", "3"}), "either --r or --t, not both"},
        {Args(WorkedExample(), {"--n", "41"}), "'--n' is given more than once"},
        {Args(WorkedExample(), {"--limits", "sideways"}), "--limits must be two-sided, lower or upper, not 'sideways'"},
        {Args(WorkedExample(), {"--batch", "cases.csv"}), "--batch takes the individuals from the file; drop --x"},
        {{"--mean-x", "100", "--n", "40", "--batch", "-"},
         "an equation for --batch needs all six summary statistics; missing --sd-x, --mean-y, --sd-y, --r or --t"},
        {{"--batch", "-", "--notes", "a"}, "drop --notes"},
        {{"--batch", "-", "--format", "text"}, "--format text is for one case"},
        {Args(WorkedExample(), {"--format", "xml"}), "--format must be text, csv or json, not 'xml'"},
        {Args(WorkedExample(), {"--jobs", "2"}), "--jobs is for --batch"},
        {{"--batch", "-", "--jobs", "0"}, "--jobs must be a whole number from 1 to 1024, not '0'"},
        {{"--batch", "-", "--jobs", "2x"}, "--jobs must be a whole number"},
        {{"--batch", "-", "--jobs", "1025"}, "--jobs must be a whole number from 1 to 1024, not '1025'"},
    };
    for (const Row& row : rows) {
        const CliRun run = RunWith(row.args);
        SCOPED_TRACE(row.fragment);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.fragment), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: brindle-cli"), std::string::npos);
    }
}

// The bounds that the messages name are accepted.
TEST(CommandLine, TakesTheBoundsItNames) {
    for (const char* jobs : {"1", "1024"}) {
        // The parser is called directly, so nothing runs and no batch is read from standard input.
        // An empty error string is how it reports success.
        const ParsedCommandLine parsed = ParseCommandLine({"--batch", "-", "--jobs", jobs});
        EXPECT_EQ(parsed.error, "") << jobs;
        EXPECT_EQ(parsed.options.jobs, std::stoul(jobs));
    }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    const CliRun help = RunWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: brindle-cli"));
    EXPECT_NE(help.out.find("--batch FILE"), std::string::npos);

    const CliRun version = RunWith({"--version"});
    EXPECT_EQ(version.status, 0);
    // BRINDLE_VERSION has to be a macro for a string literal: the compiler joins it to the text on
    // both sides.
    EXPECT_EQ(version.out, "brindle-cli " BRINDLE_VERSION "\n");
}

// The built program, with its real standard streams.
CliRun RunProgram(const std::vector<std::string>& args, const std::string& standardInput = "") {
    // Single quotes stop the shell from interpreting anything inside them. A quote in the text
    // closes the string, adds an escaped quote and opens a new string, so it's becomes 'it'\''s'.
    auto quoted = [](const std::string& text) {
        std::string q = "'";
        for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    // A writable array, not a pointer to a literal, because mkstemp replaces the X characters in
    // place.
    char errPath[] = "/tmp/brindle-cli-test-XXXXXX";
    const int fd = mkstemp(errPath);
    EXPECT_GE(fd, 0);
    // Just the name is needed from here on; the shell opens the file itself through the
    // redirection.
    close(fd);
    // printf '%s' sends the input as it stands, with no newline added and no escapes expanded.
    // brindle-cli is last in the pipeline, so the shell's exit status is that of the program, and
    // its standard input ends after the given text.
    std::string command = "printf '%s' " + quoted(standardInput) + " | " + quoted(BRINDLE_CLI_PATH);
    for (const auto& arg : args) command += " " + quoted(arg);
    // The redirection belongs to the last command of the pipeline, so the file receives the
    // program's error text and not that of printf.
    command += " 2>" + quoted(errPath);

    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    // The check above does not stop the function, so a null pipe has to be turned away before
    // fread uses it.
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer;
    // Reads to the end before pclose, because a program with more output than the pipe holds would
    // otherwise wait for a reader. Appending by count also keeps any zero bytes.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code. A shell ended by a signal has no exit code
    // and is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Opened after pclose has waited for the shell, when the error text is complete.
    std::ifstream err(errPath, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    std::remove(errPath);
    return run;
}

TEST(Program, WorkedExampleAndARefusalEndToEnd) {
    const CliRun good = RunProgram(Args(WorkedExample()));
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err, "");
    EXPECT_NE(good.out.find("\n Regression equation built from the summary data:  Y =  25.0000 + (0.8000 * X)\n"),
              std::string::npos);

    const CliRun refused = RunProgram(Args(With(WorkedExample(), {"--n", "3"})));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "INPUT ERROR\n(  Sample size:  3.000  )\n"
              "The value for sample size must be an integer greater than 3.\n");
}

// The data row has no limits column, so the "lower" in the output comes from the option. After the
// inputs come results that can be worked by hand: 25 = 105 - 0.8 * 100, 121 = 25 + 0.8 * 120 and
// -21 = 100 - 121.
TEST(Program, BatchFromStandardInput) {
    const CliRun run = RunProgram({"--batch", "-", "--limits", "lower"},
                                  "mean_x,sd_x,mean_y,sd_y,r,n,x,y\n100,15,105,15,0.8,40,120,100\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    // Each number in its shortest form that reads back as the same double.
    EXPECT_TRUE(lines[1].starts_with("100,15,105,15,0.8,40,120,100,lower,0.8,0.8,25,9.1176520523306,121,-21,"))
        << lines[1];
}

}  // namespace
}  // namespace brindle::cli::testing
