// brindle-cli's tables as other tools write and read them: the row names and extra columns of R and
// pandas carried through, one equation for a series of individuals, rows computed side by side in input
// order, and one case as a one-row table.
#include <gtest/gtest.h>

#include "formats/csv.h"
#include "tests/cli/cli_support.h"

namespace brindle::cli::testing {
namespace {

// Parses CSV text with the reader from formats/csv.h, so quoted fields come back unquoted. The
// header row is record 0 and the first data row is record 1; the tests below index on that basis.
std::vector<std::vector<std::string>> Records(const std::string& csv) {
    std::istringstream stream(csv);
    CsvReader reader(stream);
    std::vector<std::vector<std::string>> records;
    for (CsvRecord record; reader.Next(record);) records.push_back(record.fields);
    return records;
}

// The output columns in order, 27 in all. The tests address fields by position here, counted from
// 0: limits is 8, correlation 9, lower_percent 21, upper_percent 22 and error is last. Each
// carried column shifts these by one, so adding or moving a column means revising those indices.
const std::string kOurColumns =
    "mean_x,sd_x,mean_y,sd_y,r,n,x,y,limits,correlation,slope,intercept,se_estimate,predicted,discrepancy,"
    "se_new_case,t_statistic,df,p_one_tailed,p_two_tailed,percent_beyond,lower_percent,upper_percent,z,z_lower,z_upper,error";

TEST(Tables, ColumnsThatAreNotOursAreCarriedToTheOutputFirstInTheirOrder) {
    struct Case {
        const char* tool;
        std::string input;
        std::string header;                     // the output's header row
        std::vector<std::string> firstCarried;  // the first row's carried fields
    };
    // Values for mean_x, sd_x, mean_y, sd_y, r, n, x and y, in the order the input headers below
    // name them.
    const std::string data = "100,15,105,15,0.8,40,120,100";
    const Case cases[] = {
        {"R write.csv",
         "\"\",\"mean_x\",\"sd_x\",\"mean_y\",\"sd_y\",\"r\",\"n\",\"x\",\"y\",\"age\"\n\"1\"," + data + ",71\n\"2\"," +
             data + ",64\n",
         ",age," + kOurColumns,
         {"1", "71"}},
        {"pandas to_csv",
         ",mean_x,sd_x,mean_y,sd_y,r,n,x,y\n0," + data + "\n1," + data + "\n",
         "," + kOurColumns,
         {"0"}},
        {"extra columns around ours",
         "group,mean_x,sd_x,mean_y,sd_y,r,n,x,y,Study Code\npatients," + data + ",\"A, 2\"\ncontrols," + data + ",B\n",
         "group,Study Code," + kOurColumns,
         {"patients", "A, 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const CliRun run = RunWith({"--batch", "-"}, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const auto records = Records(run.out);
        // An assertion rather than an expectation, since the lines below index records 1 and 2.
        ASSERT_EQ(records.size(), 3u);
        // Compares the raw line, not parsed fields, so the quoting counts too: the unnamed first
        // column of R and pandas must come out as nothing before the first comma.
        EXPECT_EQ(Lines(run.out)[0], c.header);
        const auto& first = records[1];
        EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + c.firstCarried.size()), c.firstCarried);
        EXPECT_EQ(first[c.firstCarried.size()], "100") << "mean_x follows the carried columns";
        EXPECT_EQ(first.back(), "") << "no error";
        // The second row must be as wide as the header, or its fields would no longer line up with
        // their names.
        EXPECT_EQ(records[2].size(), records[0].size());
    }
}

TEST(Tables, OneEquationForASeriesOfIndividuals) {
    const std::vector<std::string> equation = {"--mean-x", "100", "--sd-x", "15",  "--mean-y", "105",
                                               "--sd-y",   "15",  "--r",    "0.8", "--n",      "40"};
    std::vector<std::string> args = equation;
    // The command line's limits serve rows whose own limits field is empty. Row a therefore takes
    // lower, while row b's two-sided overrides it.
    for (const char* a : {"--batch", "-", "--limits", "lower"}) args.emplace_back(a);
    const CliRun run = RunWith(args,
                               "id,y,x,limits,mean_x\n"
                               "a,100,120,,\n"
                               "b,80,90,two-sided,\n"
                               "c,100,120,,99\n");
    // Row c is refused, yet the status stays 0: a bad row is reported in its own error field and
    // does not fail the batch.
    EXPECT_EQ(run.status, 0) << run.err;
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(Lines(run.out)[0], "id," + kOurColumns) << "the same columns as a batch of whole cases";

    // Each individual's row equals that individual's case given whole.
    const std::vector<std::vector<std::string>> single = {{"--x", "120", "--y", "100", "--limits", "lower"},
                                                          {"--x", "90", "--y", "80", "--limits", "two-sided"}};
    for (std::size_t i = 0; i < single.size(); ++i) {
        std::vector<std::string> whole = equation;
        whole.insert(whole.end(), single[i].begin(), single[i].end());
        whole.emplace_back("--format");
        whole.emplace_back("csv");
        const CliRun alone = RunWith(whole);
        ASSERT_EQ(alone.status, 0) << alone.err;
        const auto aloneRecords = Records(alone.out);
        ASSERT_EQ(aloneRecords.size(), 2u);
        const auto& row = records[i + 1];
        // Skipping the carried id leaves the 27 columns of a case given alone. They are compared
        // as text, so the printed digits must match exactly, not just to a tolerance.
        EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()), aloneRecords[1]) << "row " << i;
    }
    // With id in front, lower_percent moves from 21 to 22. The margin of 5e-4 is half a unit in
    // the third decimal, the precision of the reference value.
    EXPECT_NEAR(std::stod(records[1][22]), 0.182, 5e-4) << "the published one-sided lower limit";

    EXPECT_EQ(records[3][0], "c");
    EXPECT_EQ(records[3][1], "100") << "the equation's mean, not the row's";
    EXPECT_EQ(records[3].back(),
              "Line 4 gives mean_x, but the summary statistics come from the command line; leave that column "
              "empty.");
    // Field 10 is correlation (9, plus one for id), the first column after the echoed inputs and
    // limits.
    EXPECT_EQ(records[3][10], "") << "no results for the refused row";
}

// Both failures concern the whole batch, unlike a bad row: a negative standard deviation in the
// equation gives status 1 with no output, not even a header, and an input without a needed column
// gives status 2.
TEST(Tables, AnEquationThatIsRefusedStopsBeforeAnyRow) {
    const CliRun run = RunWith({"--mean-x", "100", "--sd-x", "-15", "--mean-y", "105", "--sd-y", "15", "--r", "0.8",
                                "--n", "40", "--batch", "-"},
                               "x,y\n120,100\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("brindle-cli: the equation is refused: INPUT ERROR")) << run.err;

    // Here the correlation is given through its t value instead of r, and the equation is
    // accepted, so the run gets as far as finding that y is absent.
    const CliRun missing = RunWith({"--mean-x", "100", "--sd-x", "15", "--mean-y", "105", "--sd-y", "15", "--t",
                                    "3.3333", "--n", "40", "--batch", "-"},
                                   "x\n120\n");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("column 'y' is missing"), std::string::npos) << missing.err;
}

// Rows of very different cost (a large sample's series, a far individual's limits, refusals, a short row)
// come out in input order, whatever order the threads finish them in, and each is what it is alone.
TEST(Tables, RowsComputedSideBySideComeOutInInputOrder) {
    std::string input = "id,mean_x,sd_x,mean_y,sd_y,r,n,x,y\n";
    for (int i = 0; i < 120; ++i) {
        const std::string id = std::to_string(i);
        // Cycling through six kinds puts slow and quick rows next to each other, so threads are
        // likely to finish out of order. Case 2 is refused because n must exceed 3, and case 3
        // stops after three of its nine fields.
        switch (i % 6) {
            case 0: input += id + ",100,15,105,15,0.8,40,120," + std::to_string(60 + i % 90) + "\n"; break;
            case 1: input += id + ",0,1,0,1,0.5,4,0,-30\n"; break;
            case 2: input += id + ",100,15,105,15,0.8,3,120,100\n"; break;
            case 3: input += id + ",100,15\n"; break;
            case 4: input += id + ",100,15,105,15,0.8,20000,120,100\n"; break;
            default: input += id + ",50,10,50,10,-0.3,25,40," + std::to_string(40 + i % 30) + "\n"; break;
        }
    }
    // The single-threaded run is the reference; the other must match it byte for byte on both
    // streams.
    const CliRun one = RunWith({"--batch", "-", "--jobs", "1"}, input);
    const CliRun many = RunWith({"--batch", "-", "--jobs", "7"}, input);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
    const auto records = Records(many.out);
    ASSERT_EQ(records.size(), 121u);
    // Equal outputs alone would not show a misordering common to both runs, so the ids are checked
    // against the input order as well.
    for (int i = 0; i < 120; ++i) EXPECT_EQ(records[i + 1][0], std::to_string(i));
}

TEST(Tables, OneCaseAsACsvRow) {
    const std::vector<std::string> example = {"--mean-x", "100", "--sd-x", "15",  "--mean-y", "105",
                                              "--sd-y",   "15",  "--r",    "0.8", "--n",      "40",
                                              "--x",      "120", "--y",    "100", "--format", "csv"};
    const CliRun run = RunWith(example);
    EXPECT_EQ(run.status, 0);
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Lines(run.out)[0], kOurColumns);
    // No limits option was given, so this is the default.
    EXPECT_EQ(records[1][8], "two-sided");
    EXPECT_NEAR(std::stod(records[1][21]), 0.123, 5e-4) << "the published two-sided limits";
    EXPECT_NEAR(std::stod(records[1][22]), 5.911, 5e-4);

    std::vector<std::string> refusedArgs = example;
    // Index 11 is the value after --n, counting each option and its value separately; reordering
    // the example's arguments would change a different one.
    refusedArgs[11] = "3";  // --n
    const CliRun refused = RunWith(refusedArgs);
    // A refused single case fails the run with status 1, whereas a refused row in a batch leaves
    // it at 0. The header and a row carrying the message are still written.
    EXPECT_EQ(refused.status, 1);
    const auto refusedRecords = Records(refused.out);
    ASSERT_EQ(refusedRecords.size(), 2u);
    EXPECT_EQ(refusedRecords[1].back(),
              "INPUT ERROR (  Sample size:  3.000  ) The value for sample size must be an integer greater than 3.");
    EXPECT_NE(refused.err.find("INPUT ERROR"), std::string::npos) << "the message goes to standard error too";
}

}  // namespace
}  // namespace brindle::cli::testing
