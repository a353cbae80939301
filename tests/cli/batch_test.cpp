// brindle-cli --batch: one CSV row of results per case, refusals in the error column, header and file
// errors ending the run. Reference figures are the published worked example.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "formats/csv.h"
#include "tests/cli/cli_support.h"

namespace brindle::cli::testing {
namespace {

// Feeds small CSV inputs to the command line through RunWith and reads the answers back as rows
// keyed by column name, so a check doesn't depend on a field's position. Two kinds of failure are
// kept apart. A bad row leaves the exit status at 0, fills its error field and lets later rows
// compute, while a bad header or an absent file gives status 2 with nothing on standard output.
// The list below is the exact text and order of the result columns that follow the input columns
// in the header.
const std::string kResultColumns =
    "limits,correlation,slope,intercept,se_estimate,predicted,discrepancy,se_new_case,t_statistic,df,p_one_tailed,"
    "p_two_tailed,percent_beyond,lower_percent,upper_percent,z,z_lower,z_upper,error";

// The output rows, each as column name -> field.
std::vector<std::map<std::string, std::string>> Table(const std::string& csv) {
    // One reader serves both dialects here: the semicolon output also passes through this function
    // and must split into the same columns. Output with no header gives an empty vector, so
    // callers check the row count before indexing.
    std::istringstream stream(csv);
    CsvReader reader(stream);
    CsvRecord header, record;
    std::vector<std::map<std::string, std::string>> rows;
    if (!reader.Next(header)) return rows;
    while (reader.Next(record)) {
        // A refused row must be as wide as the header too, with empty fields in place of results.
        EXPECT_EQ(record.fields.size(), header.fields.size()) << "line " << record.line;
        auto& row = rows.emplace_back();
        // The width check above is non-fatal, so the loop stops at the shorter of the two lists. A
        // field missing at the end then has no key in the map, and at() throws for it.
        for (std::size_t i = 0; i < header.fields.size() && i < record.fields.size(); ++i)
            row[header.fields[i]] = record.fields[i];
    }
    return rows;
}

// Reads a field as a double and fails the test unless strtod consumes the whole text. The empty
// field needs its own check: strtod stops at once and *end is already '\0'. A number such as
// "15,5" stops at the comma in the C locale, so this suits the comma dialect.
double Number(const std::map<std::string, std::string>& row, const std::string& column) {
    const std::string& text = row.at(column);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(!text.empty() && *end == '\0') << column << " = '" << text << "'";
    return value;
}

// Samples result columns from the start, middle and end of the computation; at() throws if one is
// absent, so a missing column can't pass as an empty one.
void ExpectNoResults(const std::map<std::string, std::string>& row) {
    for (const char* column :
         {"correlation", "slope", "t_statistic", "df", "percent_beyond", "lower_percent", "upper_percent"})
        EXPECT_EQ(row.at(column), "") << column;
}

TEST(Batch, RefusedRowInTheMiddleAndTheBatchGoesOn) {
    const CliRun run = RunWith({"--batch", "-"},
                               "id,mean_x,sd_x,mean_y,sd_y,r,n,x,y\n"
                               "first,100,15,105,15,0.8,40,120,100\n"
                               "second,100,15,105,15,0.8,3,120,100\n"
                               "third,100,15,105,15,0.8,40,120,100\n");
    // The second row has n = 3 and is refused, yet the run succeeds: a refusal is reported in the
    // row and not through the status or standard error.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("id,mean_x,sd_x,mean_y,sd_y,r,n,x,y," + kResultColumns + "\n"));
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), 3u);

    // The list holds pointers because an initializer list of maps would copy both rows.
    for (const auto* row : {&rows[0], &rows[2]}) {
        const auto& r = *row;
        EXPECT_EQ(r.at("n"), "40");
        // The numbers read back to the very double: these are exact in binary.
        EXPECT_EQ(Number(r, "correlation"), 0.8);
        EXPECT_EQ(Number(r, "slope"), 0.8);
        // Worked through: slope 0.8 * 15 / 15 = 0.8, intercept 105 - 0.8 * 100 = 25, predicted 25
        // + 0.8 * 120 = 121, discrepancy 100 - 121 = -21.
        EXPECT_EQ(Number(r, "intercept"), 25.0);
        EXPECT_EQ(Number(r, "predicted"), 121.0);
        EXPECT_EQ(Number(r, "discrepancy"), -21.0);
        // Reference figures with six decimals get a tolerance of half a unit in the sixth place,
        // and the percentages with three decimals further down get 5e-4. Here 15 * sqrt((1 - 0.64)
        // * 39 / 38) = 9.117652, and -21 / 9.433946 gives the t of -2.226004.
        EXPECT_NEAR(Number(r, "se_estimate"), 9.117652, 5e-7);
        EXPECT_NEAR(Number(r, "se_new_case"), 9.433946, 5e-7);
        EXPECT_NEAR(Number(r, "t_statistic"), -2.226004, 5e-7);
        // Compared as text, so the degrees of freedom, 40 - 2, must be written without a decimal
        // point.
        EXPECT_EQ(r.at("df"), "38");
        EXPECT_NEAR(Number(r, "p_one_tailed"), 0.016010, 5e-7);
        EXPECT_NEAR(Number(r, "p_two_tailed"), 0.032021, 5e-7);
        EXPECT_NEAR(Number(r, "percent_beyond"), 1.601049, 5e-7);
        EXPECT_NEAR(Number(r, "lower_percent"), 0.123, 5e-4);
        EXPECT_NEAR(Number(r, "upper_percent"), 5.911, 5e-4);
        EXPECT_EQ(r.at("error"), "");
    }
    EXPECT_EQ(rows[0].at("id"), "first");
    EXPECT_EQ(rows[2].at("id"), "third");
    EXPECT_EQ(rows[1].at("id"), "second");
    EXPECT_EQ(rows[1].at("n"), "3");
    ExpectNoResults(rows[1]);
    EXPECT_EQ(rows[1].at("error"),
              "INPUT ERROR (  Sample size:  3.000  ) The value for sample size must be an integer greater than 3.");
}

// R's write.csv writes 100000 as 1e+05 and 0.0001 as 1e-04: such a row computes as its plain form does.
TEST(Batch, NumbersInExponentNotationAsRWritesThem) {
    // JSON output has one line per case and no header line, so the three getline calls below match
    // the three data rows in order.
    const CliRun run = RunWith({"--batch", "-", "--format", "json"},
                               "mean_x,sd_x,mean_y,sd_y,r,n,x,y\n"
                               "1e+02,15,105,1.5e1,8e-01,1e+05,120,1.2E2\n"
                               "100,15,105,15,0.8,100000,120,120\n"
                               "100,15,105,15,0.8,1e400,120,120\n");
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::string exponents, plain, beyond;
    std::getline(lines, exponents);
    std::getline(lines, plain);
    std::getline(lines, beyond);
    // Equal text for the whole line also shows that the inputs are echoed as parsed numbers: 1e+05
    // and 100000 both come out as 100000.0.
    EXPECT_EQ(exponents, plain);
    EXPECT_NE(exponents.find("\"n\":100000.0"), std::string::npos) << exponents;
    // 1e400 is well formed but beyond the range of a double, and is refused with the message for
    // text that isn't a number.
    EXPECT_NE(beyond.find("Enter numeric data only."), std::string::npos) << beyond;
}

// A file saved by a spreadsheet where the decimal mark is a comma: ";" between fields, "," in the numbers.
// Its results are those of the same file in the comma dialect, written back in the file's own dialect; the
// JSON output is the same whatever the input's dialect.
TEST(Batch, ASemicolonFileIsReadAndAnsweredInItsDialect) {
    const std::string comma =
        "id,group,mean_x,sd_x,mean_y,sd_y,r,n,x,y,limits\n"
        "first,\"a;b\",100,15,105,15.5,0.8,40,120,100.25,two-sided\n"
        "second,c,100,15,105,15,0.8,3,120,100,lower\n"
        "third,d,100.5,15,105,15,-0.25,1e+05,120,100,upper\n";
    const std::string semicolon =
        "id;group;mean_x;sd_x;mean_y;sd_y;r;n;x;y;limits\r\n"
        "first;a;b;100;15;105;15,5;0,8;40;120;100,25;two-sided\r\n"
        "second;c;100;15;105;15;0,8;3;120;100;lower\r\n"
        "third;d;100,5;15;105;15;-0,25;1e+05;120;100;upper\r\n";
    std::string semicolonFixed = semicolon;  // the group "a;b" quoted, as a spreadsheet writes it
    // The 10 is the length of "first;a;b;". Without the quotes the row would have 12 fields
    // against a header of 11 and be refused for its width.
    semicolonFixed.replace(semicolonFixed.find("first;a;b;"), 10, "first;\"a;b\";");
    const CliRun byComma = RunWith({"--batch", "-"}, comma);
    const CliRun bySemicolon = RunWith({"--batch", "-"}, semicolonFixed);
    ASSERT_EQ(byComma.status, 0);
    ASSERT_EQ(bySemicolon.status, 0);
    EXPECT_TRUE(bySemicolon.out.starts_with("group;id;mean_x;sd_x;")) << bySemicolon.out;
    const auto expected = Table(byComma.out), rows = Table(bySemicolon.out);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), expected[i].size());
        for (const auto& [column, field] : expected[i]) {
            // These columns hold text, where a full stop isn't a decimal mark. The refusal in the
            // second row contains "3.000", and swapping its stops for commas would make the
            // comparison fail.
            const bool text = column == "id" || column == "group" || column == "limits" || column == "error";
            std::string written = field;
            if (!text) std::replace(written.begin(), written.end(), '.', ',');
            EXPECT_EQ(rows[i].at(column), written) << "row " << i << ", " << column;
        }
    }
    EXPECT_EQ(rows[0].at("group"), "a;b");
    EXPECT_NE(rows[1].at("error"), "");
    EXPECT_EQ(RunWith({"--batch", "-", "--format", "json"}, semicolonFixed).out,
              RunWith({"--batch", "-", "--format", "json"}, comma).out);
}

TEST(Batch, TColumnSelectsTheTValueVariantWhateverTheColumnOrder) {
    // With t in place of r, the correlation is recovered from the paired t test. The mean
    // difference is 5, so 5 / 3.3333 = 1.500015 is its standard error; squared and multiplied by
    // 40 that is 90.0018 = 450 - 450r, hence r = 0.799996. The second row has equal means, which
    // can't give a t of 3.
    const CliRun run = RunWith({"--batch", "-"},
                               "y,x,n,t,sd_y,mean_y,sd_x,mean_x\n"
                               "100,120,40,3.3333,15,105,15,100\n"
                               "100,120,40,3,15,100,15,100\n");
    EXPECT_EQ(run.status, 0);
    // The output puts the input columns in a fixed order, with t where r would stand, although
    // this input lists them in reverse.
    EXPECT_TRUE(run.out.starts_with("mean_x,sd_x,mean_y,sd_y,t,n,x,y," + kResultColumns + "\n"));
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("t"), "3.3333");
    EXPECT_EQ(rows[0].at("mean_x"), "100");
    EXPECT_NEAR(Number(rows[0], "correlation"), 0.799996, 5e-7);
    EXPECT_NEAR(Number(rows[0], "t_statistic"), -2.225976, 5e-7);
    EXPECT_NEAR(Number(rows[0], "percent_beyond"), 1.601151, 5e-7);
    ExpectNoResults(rows[1]);
    EXPECT_EQ(rows[1].at("error"),
              "The t value entered is impossible given the other statistics; analysis cannot "
              "proceed. Check your data for errors.");
}

TEST(Batch, LimitsColumnOverridesTheDefault) {
    struct Row {
        std::string cell;
        double lower, upper;  // published percentages; 0 where that limit is not asked for
    };
    // An empty cell takes the default from --limits, so the first row expects the same 4.675 as an
    // explicit "upper". A one-sided limit lies nearer the estimate of 1.601 than the two-sided one
    // on its side: 4.675 against 5.911, and 0.182 against 0.123.
    const std::vector<Row> expected = {
        {"", 0, 4.675}, {"lower", 0.182, 0}, {"two-sided", 0.123, 5.911}, {"upper", 0, 4.675}};
    std::string input = "limits,mean_x,sd_x,mean_y,sd_y,r,n,x,y\n";
    for (const auto& row : expected) input += row.cell + ",100,15,105,15,0.8,40,120,100\n";
    input += "sideways,100,15,105,15,0.8,40,120,100\n";

    const CliRun run = RunWith({"--batch", "-", "--limits", "upper"}, input);
    EXPECT_EQ(run.status, 0);
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("limits '" + expected[i].cell + "'");
        EXPECT_EQ(rows[i].at("limits"), expected[i].cell.empty() ? "upper" : expected[i].cell)
            << "every row says which limits were computed";
        for (const auto& [column, published] :
             {std::pair{"lower_percent", expected[i].lower}, std::pair{"upper_percent", expected[i].upper}}) {
            // The exact comparison with 0 is sound because the value is a literal from the table,
            // not a computed one.
            if (published == 0)
                EXPECT_EQ(rows[i].at(column), "");
            else
                EXPECT_NEAR(Number(rows[i], column), published, 5e-4);
        }
        // The choice of limits changes the interval and leaves the point estimate alone.
        EXPECT_NEAR(Number(rows[i], "percent_beyond"), 1.601049, 5e-7);
    }
    // The unknown word comes last in the input, so it is the extra row beyond the expected table.
    // It is echoed as typed and not replaced by the default.
    ExpectNoResults(rows.back());
    EXPECT_EQ(rows.back().at("limits"), "sideways");
    EXPECT_EQ(rows.back().at("error"), "Unknown limits 'sideways'; use two-sided, lower or upper.");
}

TEST(Batch, MalformedRowsAreRefusedAndTheBatchGoesOn) {
    const CliRun run = RunWith({"--batch", "-"},
                               "id,mean_x,sd_x,mean_y,sd_y,r,n,x,y\r\n"
                               "\"Smith, \"\"J\"\"\",100,15,105,15,0.8,40,120,100\r\n"
                               "\r\n"
                               "short,100,15\r\n"
                               "long,100,15,105,15,0.8,40,120,1,000\r\n"
                               "  \r\n"
                               "ok,100,15,105,15,0.8,40,120,100\r\n"
                               "\"open,100,15,105,15,0.8,40,120,100\r\n"
                               "ok again,100,15,105,15,0.8,40,120,100\r\n");
    EXPECT_EQ(run.status, 0);
    // Checked on the raw text because Table would undo the quoting: the field must be quoted again
    // on output, with its inner quotes doubled.
    EXPECT_NE(run.out.find("\n\"Smith, \"\"J\"\"\",100,"), std::string::npos) << run.out;
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].at("id"), "Smith, \"J\"");
    EXPECT_NEAR(Number(rows[0], "percent_beyond"), 1.601049, 5e-7);
    EXPECT_EQ(rows[1].at("id"), "short");
    ExpectNoResults(rows[1]);
    EXPECT_EQ(rows[1].at("error"), "Line 4 has 3 fields where the header has 9.");
    EXPECT_EQ(rows[2].at("id"), "long");  // 1,000 typed with its thousands separator
    ExpectNoResults(rows[2]);
    EXPECT_EQ(rows[2].at("error"), "Line 5 has 10 fields where the header has 9.");
    EXPECT_NEAR(Number(rows[3], "percent_beyond"), 1.601049, 5e-7);
    ExpectNoResults(rows[4]);
    EXPECT_EQ(rows[4].at("error"), "Line 8: a quoted field is not closed before the end of the file.");
}

TEST(Batch, HeaderErrorsEndTheRun) {
    struct Row {
        std::string input;
        std::string fragment;
    };
    // Nine fields, which doesn't fit the shorter headers below. It makes no difference, since the
    // header is checked before a row is read and the run ends there.
    const std::string dataRow = "\n100,15,105,15,0.8,40,120,100,1\n";
    // Input made of blank lines counts as empty. Names are compared without regard to letter case,
    // so "ID" clashes with "id" and "Slope" with the result column slope, while the message quotes
    // the name as typed.
    const std::vector<Row> rows = {
        {"\r\n\n", "standard input is empty"},
        {"mean_x,sd_x,mean_y,r,n,x,y" + dataRow, "column 'sd_y' is missing"},
        {"mean_x,sd_x,mean_y,sd_y,n,x,y" + dataRow, "column 'r' (or 't') is missing"},
        {"mean_x,sd_x,mean_y,sd_y,r,t,n,x,y" + dataRow, "both an 'r' and a 't' column"},
        {"mean_x,sd_x,mean_y,sd_y,r,n,x,y,x" + dataRow, "column 'x' appears twice"},
        {"ID,mean_x,sd_x,mean_y,sd_y,r,n,x,y,id" + dataRow, "column 'id' appears twice"},
        {"mean_x,sd_x,mean_y,sd_y,r,n,x,y,Slope" + dataRow, "column 'Slope' has the name of a result column"},
    };
    for (const Row& row : rows) {
        const CliRun run = RunWith({"--batch", "-"}, row.input);
        SCOPED_TRACE(row.input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.fragment), std::string::npos) << run.err;
    }
}

TEST(Batch, ReadsANamedFileAndSaysWhenThereIsNone) {
    const std::string path = ::testing::TempDir() + "brindle-cli-batch.csv";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the program opens it.
    std::ofstream(path) << "mean_x,sd_x,mean_y,sd_y,r,n,x,y\n100,15,105,15,0.8,40,120,100\n";
    const CliRun run = RunWith({"--batch", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Table(run.out).size(), 1u);
    // Removing the file also sets up the second half, which runs the same path again and expects
    // it not to be found.
    std::remove(path.c_str());

    const CliRun missing = RunWith({"--batch", path});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "brindle-cli: batch file '" + path + "' not found\n");
}

}  // namespace
}  // namespace brindle::cli::testing
