// brindle-cli --summary: the analysis with several predictors from a summary file, for one individual
// or a batch of them. The numbers are checked against least squares on raw rows (Eigen's QR), whose
// means, SDs and correlations the test itself writes to the summary file.
#include <gtest/gtest.h>

#include <algorithm>

#include <Eigen/Dense>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "formats/csv.h"
#include "casework/multiple_report.h"
#include "tests/cli/cli_support.h"

namespace brindle::cli::testing {
namespace {

// A small control sample of raw rows: two predictors (age, education) and the criterion (memory).
const std::vector<std::array<double, 3>> kRows = {
    {34, 12, 29}, {51, 10, 24}, {45, 16, 33}, {62, 9, 21}, {29, 14, 31}, {57, 12, 26}, {40, 11, 27},
    {68, 15, 25}, {38, 17, 35}, {49, 13, 28}, {55, 8, 20}, {44, 12, 30}, {60, 14, 27}, {31, 10, 28},
};
// In the column order of kRows, and the same names as in the header that SummaryOfRows writes.
// memory stands last and is the criterion in the tests that pass no --criterion.
const std::array<std::string, 3> kNames = {"age", "education", "memory"};

// 17 significant digits are enough for any double to read back unchanged, so the summary file
// loses nothing that would count against the 1e-9 tolerance. Whole numbers print bare, such as 60.
// The longest output, with sign and exponent, is 24 characters and fits the buffer.
std::string Shortest(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The sample's summary file, from the raw rows (SDs with n - 1), with or without the n column.
std::string SummaryOfRows(bool withN) {
    const std::size_t n = kRows.size();
    std::array<long double, 3> mean{}, sd{};
    // Each value is divided by n before it is added, so mean[j] is right once the loop ends. The
    // products below need the finished means, hence a second pass over the rows.
    for (const auto& row : kRows)
        for (int j = 0; j < 3; ++j) mean[j] += row[j] / static_cast<long double>(n);
    std::array<std::array<long double, 3>, 3> cross{};
    for (const auto& row : kRows)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) cross[i][j] += (row[i] - mean[i]) * (row[j] - mean[j]);
    // The diagonal of `cross` holds the sums of squared deviations. With 14 rows the divisor is
    // 13.
    for (int j = 0; j < 3; ++j) sd[j] = std::sqrt(cross[j][j] / (n - 1));
    std::string text = "variable,mean,sd,age,education,memory" + std::string(withN ? ",n" : "") + "\n";
    for (int i = 0; i < 3; ++i) {
        text += kNames[i] + "," + Shortest(double(mean[i])) + "," + Shortest(double(sd[i]));
        // The diagonal is written as exactly 1 instead of a quotient that might round. The two
        // halves of the matrix come from the same products with the factors swapped, so they agree
        // to the last digit; a file whose halves differ is refused.
        for (int j = 0; j < 3; ++j)
            text += "," + Shortest(i == j ? 1.0 : double(cross[i][j] / std::sqrt(cross[i][i] * cross[j][j])));
        // The sample size is repeated on each variable's row.
        text += withN ? "," + std::to_string(n) + "\n" : "\n";
    }
    return text;
}

// What the program should report for one individual, worked out by LeastSquares. pOneTailed is a
// proportion; ExpectMatches turns it into the two-tailed value and the percentage. The order of
// the fields matters, because LeastSquares fills them by position.
struct Reference {
    double rSquared, intercept, bAge, bEducation, seEstimate, predicted, seNewCase, t, pOneTailed;
    int df;
};

// Ordinary least squares of memory on age and education over the raw rows, applied to one individual.
Reference LeastSquares(double age, double education, double memory) {
    const Eigen::Index n = static_cast<Eigen::Index>(kRows.size());
    Eigen::MatrixXd x(n, 3);
    Eigen::VectorXd y(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        // The leading 1 is the intercept's column, so b(0) is the intercept, b(1) the slope for
        // age and b(2) the slope for education. x0 below follows the same order.
        x.row(i) << 1, kRows[i][0], kRows[i][1];
        y(i) = kRows[i][2];
    }
    // Solves from the raw rows and never forms a mean, SD or correlation for the coefficients, so
    // it shares no arithmetic with a solution from the summary file.
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(x);
    const Eigen::VectorXd b = qr.solve(y);
    const double sse = (y - x * b).squaredNorm();
    const double sst = (y.array() - y.mean()).matrix().squaredNorm();
    // 14 rows less three coefficients, the intercept and two slopes, leave 11 degrees of freedom.
    const int df = static_cast<int>(n) - 3;
    const double se = std::sqrt(sse / df);
    const Eigen::Vector3d x0(1, age, education);
    const Eigen::Matrix3d inverse = (x.transpose() * x).inverse();
    // The 1 under the root stands for the scatter of a single new case. The other term is the
    // uncertainty of the equation at this person's predictors, and it grows as they move away from
    // the sample means.
    const double seNew = se * std::sqrt(1 + x0.dot(inverse * x0));
    const double predicted = x0.dot(b);
    const double t = (memory - predicted) / seNew;
    // The negated absolute value picks the lower tail whatever the sign of t, so p is at most 0.5
    // and describes the side on which the individual lies.
    const double p = boost::math::cdf(boost::math::students_t(df), -std::fabs(t));
    return {1 - sse / sst, b(0), b(1), b(2), se, predicted, seNew, t, p, df};
}

// Ties a file to a scope: it is written in the constructor and removed in the destructor, even
// when a fatal check leaves the test early. Two live objects with one name would share a file, so
// each use has its own name. Copying one would remove the file while the other still needs it.
struct TempFile {
    explicit TempFile(const std::string& name, const std::string& content) : path(::testing::TempDir() + name) {
        // The stream is a temporary, so the file is closed before the constructor returns. Binary
        // mode keeps the line breaks as written.
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

// Turns CSV output into one map per record, keyed by the header's names, so that tests do not
// depend on column positions. If a name came twice, the later column would replace the earlier,
// and a short record leaves its last columns out, so at() throws for them.
std::vector<std::map<std::string, std::string>> Table(const std::string& csv) {
    std::istringstream stream(csv);
    CsvReader reader(stream);
    CsvRecord header, record;
    std::vector<std::map<std::string, std::string>> rows;
    // Output with no header gives an empty table, which the callers' size checks then report.
    if (!reader.Next(header)) return rows;
    while (reader.Next(record)) {
        auto& row = rows.emplace_back();
        for (std::size_t i = 0; i < header.fields.size() && i < record.fields.size(); ++i)
            row[header.fields[i]] = record.fields[i];
    }
    return rows;
}

double Number(const std::map<std::string, std::string>& row, const std::string& column) {
    const std::string& text = row.at(column);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end must be the end of the text.
    // The empty case is tested separately, because there strtod also stops at the terminator and
    // would give 0.
    EXPECT_TRUE(!text.empty() && *end == '\0') << column << " = '" << text << "'";
    return value;
}

// Compares one computed row with the reference. It reads both limits, so it fits two-sided rows
// alone; with a one-sided limit the other column is blank and Number would fail.
void ExpectMatches(const std::map<std::string, std::string>& row, const Reference& ref) {
    const std::pair<const char*, double> expected[] = {
        {"r_squared", ref.rSquared},
        {"intercept", ref.intercept},
        {"b_age", ref.bAge},
        {"b_education", ref.bEducation},
        {"se_estimate", ref.seEstimate},
        {"predicted", ref.predicted},
        {"se_new_case", ref.seNewCase},
        {"t_statistic", ref.t},
        {"p_one_tailed", ref.pOneTailed},
        {"p_two_tailed", 2 * ref.pOneTailed},
        {"percent_beyond", 100 * ref.pOneTailed},
    };
    for (const auto& [column, value] : expected)
        EXPECT_NEAR(Number(row, column), value, 1e-9 * std::max(1.0, std::fabs(value))) << column;
    EXPECT_EQ(row.at("df"), std::to_string(ref.df));
    // The limits themselves have no reference value here, so the test requires just that they
    // enclose the estimate.
    EXPECT_LT(Number(row, "lower_percent"), Number(row, "percent_beyond"));
    EXPECT_GT(Number(row, "upper_percent"), Number(row, "percent_beyond"));
    EXPECT_EQ(row.at("error"), "");
}

// The scores come first, predictors in file order and the criterion last, then the results. The
// two b_ columns are named after the predictors.
const std::string kColumns =
    "age,education,memory,limits,r_squared,intercept,b_age,b_education,se_estimate,predicted,discrepancy,"
    "se_new_case,t_statistic,df,p_one_tailed,p_two_tailed,percent_beyond,lower_percent,upper_percent,z,z_lower,z_upper,caution,error";

TEST(Summary, OneCaseMatchesLeastSquaresOnTheRawRowsInEveryFormat) {
    const TempFile summary("brindle-cli-summary.csv", SummaryOfRows(true));
    // The scores are in another order than the file's, so a match by position would give memory's
    // 22 to age.
    const std::vector<std::string> args = {"--summary", summary.path, "--scores", "memory=22,age=60,education=10"};
    const Reference ref = LeastSquares(60, 10, 22);

    std::vector<std::string> csvArgs = args;
    csvArgs.insert(csvArgs.end(), {"--format", "csv"});
    const CliRun csv = RunWith(csvArgs);
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    // at() throws if the run wrote nothing, where an index would read past the end.
    EXPECT_EQ(Lines(csv.out).at(0), kColumns);
    const auto rows = Table(csv.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("age"), "60");
    EXPECT_EQ(rows[0].at("memory"), "22");
    ExpectMatches(rows[0], ref);

    std::vector<std::string> textArgs = args;
    textArgs.insert(textArgs.end(), {"--notes", "a note"});
    const CliRun text = RunWith(textArgs);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    const auto lines = Lines(text.out);
    // The program's report block: its title, and the sample size and the scores as given.
    for (const std::string& expected : {std::string(" User's Notes: a note"), " Sample size= " + std::to_string(kRows.size()),
                                       std::string(" Individual's score on age= 60"),
                                       std::string(" Individual's OBTAINED score on memory= 22"), MultipleProgramTitle()})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    // Built from the least-squares figures with four decimals, so the comparison covers the
    // printed rounding and layout as well as the values. The names inside the brackets are those
    // of the summary file, while the criterion is shown as Y.
    char equation[200];
    std::snprintf(equation, sizeof equation,
                  " Regression equation built from the summary data:  Y =  %3.4f + (%3.4f * age) + (%3.4f * education)",
                  ref.intercept, ref.bAge, ref.bEducation);
    char rSquared[120];
    std::snprintf(rSquared, sizeof rSquared,
                  " R squared (the proportion of the variance of Y the equation accounts for) =  %1.4f", ref.rSquared);
    EXPECT_NE(std::find(lines.begin(), lines.end(), equation), lines.end()) << text.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), rSquared), lines.end()) << text.out;
}

TEST(Summary, CriterionNAndLimitsOptions) {
    // memory as a predictor of age would be another equation; --criterion picks it, --n sets N when the
    // file has none, --limits the one-sided limit.
    const TempFile summary("brindle-cli-summary-no-n.csv", SummaryOfRows(false));
    const CliRun run = RunWith({"--summary", summary.path, "--n", std::to_string(kRows.size()), "--criterion", "memory",
                                "--scores", "age=60,education=10,memory=22", "--limits", "upper", "--format", "csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("limits"), "upper");
    EXPECT_EQ(rows[0].at("lower_percent"), "");
    EXPECT_NEAR(Number(rows[0], "t_statistic"), LeastSquares(60, 10, 22).t, 1e-9);

    // N is again the 14 rows of kRows. With age as the criterion, the other two keep their file
    // order as predictors and age moves behind them, in the score columns as well as in the
    // equation.
    const CliRun age = RunWith({"--summary", summary.path, "--n", "14", "--criterion", "age", "--scores",
                                "age=60,education=10,memory=22", "--format", "csv"});
    EXPECT_EQ(age.status, 0) << age.err;
    EXPECT_TRUE(age.out.starts_with("education,memory,age,limits,r_squared,intercept,b_education,b_memory,"))
        << age.out;
}

TEST(Summary, UsageErrorsAndRefusals) {
    const TempFile good("brindle-cli-summary-good.csv", SummaryOfRows(true));
    const TempFile noN("brindle-cli-summary-none.csv", SummaryOfRows(false));
    const TempFile malformed("brindle-cli-summary-bad.csv", "variable,mean,sd,a,b\na,1,2,1,0.5\nb,3,4,0.5,x\n");
    // a and b correlate at 0.999, which gives a variance inflation of 1 / (1 - 0.998001), about
    // 500. N is 10000 so that the sample size cannot be the reason for the refusal.
    const TempFile collinear("brindle-cli-summary-collinear.csv",
                             "variable,mean,sd,a,b,c,n\na,1,1,1,0.999,0.3,10000\nb,1,1,0.999,1,0.3,10000\n"
                             "c,1,1,0.3,0.3,1,10000\n");
    const TempFile asymmetric("brindle-cli-summary-asymmetric.csv",
                              "variable,mean,sd,a,b,n\na,1,1,1,0.3,40\nb,1,1,0.4,1,40\n");
    // The slope is 0.3 / 1e-300 = 3e299. Multiplied by the mean of 1e300 for the intercept, it
    // goes far beyond the largest double, about 1.8e308, although each figure in the file can be
    // held.
    const TempFile overflowing("brindle-cli-summary-overflowing.csv",
                               "variable,mean,sd,a,b,n\na,1e300,1e-300,1,0.3,40\nb,1,1,0.3,1,40\n");
    const std::string scores = "age=60,education=10,memory=22";
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string fragment;
    };
    // Status 2 marks a mistake in the options or an unusable file, and status 1 statistics that
    // were read but refused. In the row with --n 3, two predictors and an intercept use up all
    // three cases.
    const std::vector<Row> rows = {
        {{"--summary", good.path, "--scores", scores, "--x", "1"}, 2, "--x is for the analysis with one predictor"},
        {{"--summary", good.path, "--scores", scores, "--mean-x", "1"}, 2, "--mean-x is for the analysis with one"},
        {{"--summary", good.path, "--scores", scores, "--r", "0.5"}, 2, "--r is for the analysis with one predictor"},
        {{"--summary", good.path}, 2, "missing required option --scores"},
        {{"--scores", scores}, 2, "--scores is for the analysis with several predictors"},
        {{"--summary", good.path, "--scores", "age=60,education=10"}, 2, "--scores has no score for 'memory'"},
        {{"--summary", good.path, "--scores", scores + ",iq=100"},
         2,
         "--scores names 'iq', which is not a variable of the summary file (age, education, memory)"},
        {{"--summary", good.path, "--scores", "age=60,education=ten,memory=22"},
         2,
         "the score for education ('ten') is not a number"},
        {{"--summary", good.path, "--scores", "age=60,age=61"}, 2, "--scores gives 'age' more than once"},
        {{"--summary", good.path, "--scores", "age60"}, 2, "NAME=VALUE pairs separated by commas; 'age60'"},
        {{"--summary", good.path, "--scores", scores, "--n", "many"}, 2, "--n must be a number, not 'many'"},
        {{"--summary", good.path, "--scores", scores, "--criterion", "iq"},
         2,
         "No variable of the summary is named iq"},
        {{"--summary", noN.path, "--scores", scores}, 2, "has no n column; give the sample size with --n"},
        {{"--summary", malformed.path, "--n", "40", "--scores", "a=1,b=2"}, 2, "Line 3, column 5: expected"},
        {{"--summary", good.path + ".none", "--scores", scores}, 2, "not found"},
        {{"--summary", good.path, "--batch", "-", "--scores", scores}, 2, "drop --scores"},
        {{"--summary", good.path, "--batch", "-", "--chart", "c.png"}, 2, "drop --chart"},
        {{"--summary", good.path, "--scores", scores, "--n", "3"}, 1, "The sample size (N = 3) must be"},
        {{"--summary", collinear.path, "--scores", "a=3,b=-1,c=1"}, 1, "variance inflation"},
        {{"--summary", asymmetric.path, "--scores", "a=1,b=1"}, 1, "row a, column b holds 0.3 but row b, column a holds 0.4"},
        {{"--summary", overflowing.path, "--scores", "a=1,b=1"},
         1,
         "leaves the range of numbers a computer holds (Floating point overflow). Check the means, standard "
         "deviations and scores"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fragment);
        const CliRun run = RunWith(row.args);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.fragment), std::string::npos) << run.err;
    }
}

TEST(Summary, RefusalAsARowInCsv) {
    const TempFile summary("brindle-cli-summary-row.csv", SummaryOfRows(true));
    // The file has an n column of 14, so this also shows that --n takes its place.
    const CliRun run = RunWith(
        {"--summary", summary.path, "--n", "3", "--scores", "age=60,education=10,memory=22", "--format", "csv"});
    // The CSV row is written to standard output, but the exit status still tells the caller that
    // the case was refused.
    EXPECT_EQ(run.status, 1);
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("r_squared"), "");
    EXPECT_TRUE(rows[0].at("error").starts_with("The sample size (N = 3) must be")) << rows[0].at("error");
}

TEST(Summary, BatchCarriesColumnsRefusesABadRowAndKeepsTheOrderWhateverTheJobs) {
    const TempFile summary("brindle-cli-summary-batch.csv", SummaryOfRows(true));
    // The columns are in another order than in the summary file and are mixed with three that are
    // just carried along. The limits cells are left blank for the good rows, which then get the
    // two-sided default that ExpectMatches needs.
    std::string input = "\"\",id,memory,group,age,education,limits\n";
    const std::vector<std::array<double, 3>> individuals = {{60, 10, 22}, {35, 16, 34}, {50, 12, 27}};
    int line = 0;
    for (const auto& [age, education, memory] : individuals) {
        const std::string k = std::to_string(++line);
        // The score order changes here: the array holds age, education, memory, while the row puts
        // memory first. The group is quoted because its text has a comma, as in "g, 1".
        input += "\"" + k + "\",P" + k + "," + Shortest(memory) + ",\"g, " + k + "\"," + Shortest(age) + "," +
                 Shortest(education) + ",\n";
        if (line == 1) input += "\"x\",bad,22,g,60,n/a,\n\"y\",short,22\n";
    }
    std::string first;
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const CliRun run = RunWith({"--summary", summary.path, "--batch", "-", "--jobs", jobs}, input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The carried columns come before the analysis columns, with group ahead of id although
        // the input has id first.
        EXPECT_EQ(Lines(run.out).at(0), ",group,id," + kColumns);
        const auto rows = Table(run.out);
        ASSERT_EQ(rows.size(), 5u);
        const std::vector<std::string> ids = {"P1", "bad", "short", "P2", "P3"};
        // Results must keep the input order even when three jobs share the work and the bad rows
        // need no computing.
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].at("id"), ids[i]);
        EXPECT_EQ(rows[0].at("group"), "g, 1");
        EXPECT_EQ(rows[0].at(""), "1");
        EXPECT_EQ(rows[1].at("error"), "Line 3: the score for education ('n/a') is not a number.");
        EXPECT_EQ(rows[1].at("b_age"), "");
        EXPECT_EQ(rows[2].at("error"), "Line 4 has 3 fields where the header has 7.");
        for (const std::size_t i : {0, 3, 4}) {
            // Rows 1 and 2 are the bad ones, so rows 3 and 4 belong to individuals 1 and 2, which
            // is i - 2; row 0 is individual 0.
            const auto& individual = individuals[i == 0 ? 0 : i - 2];
            ExpectMatches(rows[i], LeastSquares(individual[0], individual[1], individual[2]));
        }
        // The first pass stores its output and the second must equal it byte for byte, so the
        // number of jobs cannot show in the result.
        if (first.empty())
            first = run.out;
        else
            EXPECT_EQ(run.out, first);
    }
}

TEST(Summary, BatchHeaderAndEquationErrorsEndTheRun) {
    const TempFile summary("brindle-cli-summary-batch-errors.csv", SummaryOfRows(true));
    struct Row {
        std::vector<std::string> extra;
        std::string input;
        int status;
        std::string fragment;
    };
    // These errors concern the whole batch, so nothing is written, not even a header. The first
    // three lie in the header row. In the last the shared equation fails for N = 3, which gives
    // status 1 and no separate refusal for each row.
    const std::vector<Row> rows = {
        {{}, "age,memory\n60,22\n", 2, "column 'education' is missing from the header row"},
        {{}, "age,education,memory,age\n1,2,3,4\n", 2, "column 'age' appears twice"},
        {{}, "age,education,memory,b_age\n1,2,3,4\n", 2, "column 'b_age' has the name of a result column"},
        {{"--n", "3"}, "age,education,memory\n1,2,3\n", 1, "the equation is refused: The sample size (N = 3)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fragment);
        std::vector<std::string> args = {"--summary", summary.path, "--batch", "-"};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const CliRun run = RunWith(args, row.input);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.fragment), std::string::npos) << run.err;
    }
}

// Where the statistics came from, through every output: the report's line after the inputs, a source
// column after limits in CSV and JSON, the batch's every row; from --source, or from the summary file's own
// source column, which --source replaces.
TEST(Summary, TheSourceOfTheStatisticsGoesIntoEveryOutput) {
    // The text has a comma and a semicolon, so the CSV output has to quote it for Table to read it
    // back whole.
    const std::string cited = "Smith & Jones (2001), Table 3; UK adults, 60-79";
    // The source stands on the X row and is blank on the Y row, so one row is enough to set it for
    // the file.
    const TempFile withSource("brindle-cli-summary-source.csv",
                              "variable,mean,sd,X,Y,n,source\nX,100,15,1,0.8,40,\"" + cited +
                                  "\"\nY,105,15,0.8,1,40,\n");
    const std::vector<std::string> one = {"--mean-x", "100", "--sd-x", "15", "--mean-y", "105", "--sd-y", "15",
                                          "--r",      "0.8", "--n",    "40", "--x",      "120", "--y",    "100"};
    // Takes the list by value, so the additions go into a copy and `one` can be used again.
    const auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };
    const std::string line = " Source of the control sample's statistics: " + cited;
    // The same checks run for both ways of giving a source: the option on a case with one
    // predictor, and the summary file's own column.
    for (const auto& args :
         {with(one, {"--source", cited}), std::vector<std::string>{"--summary", withSource.path, "--scores", "X=120,Y=100"}}) {
        const CliRun run = RunWith(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto lines = Lines(run.out);
        const auto at = std::find(lines.begin(), lines.end(), line);
        ASSERT_NE(at, lines.end()) << run.out;
        EXPECT_TRUE(at[-1].starts_with(" Individual's OBTAINED score on")) << "right after the inputs: " << at[-1];

        const auto table = Table(RunWith(with(args, {"--format", "csv"})).out);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].at("source"), cited);
        // Searched as raw text because a parsed object would lose the order of the keys; source
        // must come straight after limits.
        EXPECT_NE(RunWith(with(args, {"--format", "json"})).out.find("\"limits\":\"two-sided\",\"source\":\"" + cited + "\""),
                  std::string::npos);
    }
    const auto replaced = Table(RunWith({"--summary", withSource.path, "--scores", "X=120,Y=100", "--source", "mine",
                                         "--format", "csv"})
                                    .out);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].at("source"), "mine");

    // Twelve words are six options with their values, from --mean-x to --n. The batch supplies x
    // and y.
    const std::vector<std::string> equation(one.begin(), one.begin() + 12);  // the statistics without x and y
    const auto batch =
        Table(RunWith(with(equation, {"--batch", "-", "--source", cited}), "x,y\n120,100\n110,90\n").out);
    ASSERT_EQ(batch.size(), 2u);
    for (const auto& row : batch) EXPECT_EQ(row.at("source"), cited);
    // The input has a header and no data, so the refusal comes from the column name alone.
    const CliRun clash = RunWith({"--batch", "-", "--source", cited}, "source,mean_x,sd_x,mean_y,sd_y,r,n,x,y\n");
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find("the file has a column 'source' of its own"), std::string::npos) << clash.err;
    // Without a source the column is left out altogether, which is different from being there and
    // empty.
    EXPECT_EQ(Table(RunWith(with(one, {"--format", "csv"})).out).at(0).count("source"), 0u) << "none when not given";
}

}  // namespace
}  // namespace brindle::cli::testing
