// The summary file: the forms of the matrix it takes, R's write.csv output, the refusals with their line
// and column, the writer's round trip, and the arrangement for a chosen criterion.
#include "formats/summary_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brindle {
namespace {

// The reading, writing and arranging tests share these statistics, so a changed number here has to
// be changed in the texts and matrices below as well. The last two members are n and the source.
// They stay nullopt unless a file gives them, and the equality checks tell an absent n from any
// number.
const SummaryStatistics kExpected = {
    {{"age", 45.25, 12.1}, {"education", 12.4, 2.9}, {"memory", 31, 6.2}},
    {{1, 0.31, -0.22}, {0.31, 1, 0.4}, {-0.22, 0.4, 1}},
    std::nullopt,
    std::nullopt,
};

// Works on a copy, so kExpected keeps its missing n for the cases that have no n column.
SummaryStatistics WithN(double n) {
    SummaryStatistics s = kExpected;
    s.n = n;
    return s;
}

TEST(SummaryFile, ReadsEveryFormOfTheMatrix) {
    struct Case {
        const char* name;
        std::string text;
        SummaryStatistics expected;
    };
    // The texts spell the same three variables in different forms and must come out equal, apart
    // from n and source. In the lower triangle, for example, the age row leaves education blank
    // and the education row gives 0.31 under age. The expected matrix has 0.31 in both places, so
    // the reader has to fill a blank cell from its mirror and a blank diagonal with 1.
    const std::vector<Case> cases = {
        {"whole",
         "variable,mean,sd,age,education,memory\n"
         "age,45.25,12.1,1,0.31,-0.22\neducation,12.4,2.9,0.31,1,0.4\nmemory,31,6.2,-0.22,0.4,1\n",
         kExpected},
        {"lower triangle, empty diagonal, CRLF, blanks around fields",
         "variable, mean, sd, age, education, memory\r\n"
         "age, 45.25, 12.1,,,\r\neducation,12.4,2.9,0.31,,\r\nmemory,31,6.2,-0.22,0.4,\r\n",
         kExpected},
        {"upper triangle, byte order mark, capitals in the column names",
         "\xEF\xBB\xBFVariable,Mean,SD,age,education,memory\n"
         "age,45.25,12.1,1,0.31,-0.22\neducation,12.4,2.9,,1,0.4\nmemory,31,6.2,,,1\n",
         kExpected},
        {"R's write.csv of cbind: row labels, every field quoted",
         "\"\",\"variable\",\"mean\",\"sd\",\"age\",\"education\",\"memory\"\n"
         "\"age\",\"age\",\"45.25\",\"12.1\",\"1\",\"0.31\",\"-0.22\"\n"
         "\"education\",\"education\",\"12.4\",\"2.9\",\"0.31\",\"1\",\"0.4\"\n"
         "\"memory\",\"memory\",\"31\",\"6.2\",\"-0.22\",\"0.4\",\"1\"\n",
         kExpected},
        {"an n column",
         "variable,mean,sd,age,education,memory,n\n"
         "age,45.25,12.1,1,0.31,-0.22,40\neducation,12.4,2.9,0.31,1,0.4,40\nmemory,31,6.2,-0.22,0.4,1,40\n",
         WithN(40)},
        {"semicolons and decimal commas, as spreadsheets save them where the comma is the decimal mark",
         "variable;mean;sd;age;education;memory\r\n"
         "age;45,25;12,1;1;0,31;-0,22\r\neducation;12,4;2,9;0,31;1;0,4\r\nmemory;31;6,2;-0,22;0,4;1\r\n",
         kExpected},
        {"a source column, given in the first row alone",
         "variable,mean,sd,age,education,memory,source\n"
         "age,45.25,12.1,1,0.31,-0.22,\"Smith (2001), Table 2\"\neducation,12.4,2.9,0.31,1,0.4,\n"
         "memory,31,6.2,-0.22,0.4,1,\n",
         [] {
             // Only the first row names the source and the later rows leave the field blank, which
             // must not count as a different source. The text is quoted because it holds a comma.
             SummaryStatistics s = kExpected;
             s.source = "Smith (2001), Table 2";
             return s;
         }()},
        {"an N column, as a spreadsheet may capitalise it",
         "variable,mean,sd,age,education,memory,N\n"
         "age,45.25,12.1,1,0.31,-0.22,40\neducation,12.4,2.9,0.31,1,0.4,40\nmemory,31,6.2,-0.22,0.4,1,40\n",
         WithN(40)},
        {"an n column before the names, no line end at the end",
         "variable,mean,sd,n,age,education,memory\n"
         "age,45.25,12.1,40,1,0.31,-0.22\neducation,12.4,2.9,40,0.31,1,0.4\nmemory,31,6.2,40,-0.22,0.4,1",
         WithN(40)},
    };
    for (const auto& c : cases) {
        // The loop runs many texts through the same checks, so a failure has to print the name of
        // its case.
        SCOPED_TRACE(c.name);
        const SummaryReading reading = ReadSummaryText(c.text);
        // EXPECT lets the loop go on to the other cases after a failure. The error is compared
        // first because a refused text also comes back with empty statistics, and the message then
        // says why.
        EXPECT_EQ(reading.error, "");
        EXPECT_EQ(reading.statistics, c.expected);
    }
    // R writes 15 significant digits.
    const auto r = ReadSummaryText(
        "\"\",\"variable\",\"mean\",\"sd\",\"a\",\"b\"\n"
        "\"a\",\"a\",\"45.2512345678901\",\"12.1\",\"1\",\"0.312345678901234\"\n"
        "\"b\",\"b\",\"1.5e-05\",\"2.9\",\"0.312345678901234\",\"1\"\n");
    // This has to stop the test on failure: a refused text gives empty statistics, and the
    // indexing below would then run past the end of the vectors.
    ASSERT_EQ(r.error, "");
    // The three comparisons are exact, with no tolerance. The reader must arrive at the same
    // double as the compiler does for the literal, also for 1.5e-05 with its exponent.
    EXPECT_EQ(r.statistics.variables[0].mean, 45.2512345678901);
    EXPECT_EQ(r.statistics.variables[1].mean, 1.5e-05);
    EXPECT_EQ(r.statistics.correlations[1][0], 0.312345678901234);
}

TEST(SummaryFile, RefusesMalformedFilesWithLineAndColumn) {
    const std::string header = "variable,mean,sd,age,memory\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Line 1: the file is empty; expected the header variable,mean,sd followed by the variables' names."},
        {"variable,mean,age,memory\n",
         "Line 1, column 3: expected the column name \"sd\" (the header begins variable,mean,sd), found \"age\"."},
        {"variable,mean,sd,age\nage,1,2,1\n",
         "Line 1: expected the names of at least two variables (the predictors and the criterion) after "
         "variable,mean,sd."},
        {"variable,mean,sd,age,2nd\n",
         "Line 1, column 5: expected a variable's name: the name \"2nd\" does not start with a letter."},
        {"variable,mean,sd,age,mean\n",
         "Line 1, column 5: expected a variable's name: the name \"mean\" is reserved for a column of the file."},
        {"variable,mean,sd,age,re call\n",
         "Line 1, column 5: expected a variable's name: the name \"re call\" holds a character other than "
         "letters, digits, '_' and '.'."},
        {"variable,mean,sd,age,memory,age\n",
         "Line 1, column 6: expected a new name, found age, the name of column 4 too."},
        {"variable,mean,sd,n,age,memory,n\n", "Line 1, column 7: expected one column n at most, found a second one."},
        {"variable,mean,sd,age,memory,source\nage,45,12,1,0.3,A\nmemory,30,6,0.3,1,B\n",
         "Line 3, column 6: expected the same source in every row (or in the first row alone), found \"B\"."},
        {header + "age,45,12,1,0.3\n", "Line 3: expected the row of the variable memory, but the file ends."},
        {header + "memory,30,6,0.3,1\nage,45,12,1,0.3\n",
         "Line 2, column 1: expected the row of the variable age (the rows follow the order of the header's "
         "columns), found \"memory\"."},
        {header + "age,45,12,1\n", "Line 2, column 5: expected 5 fields, as in the header, but the line ends after 4."},
        {header + "age,45,12,1,0.3,7\n",
         "Line 2, column 6: expected the line to end after 5 fields, as the header does."},
        {header + "age,45,twelve,1,0.3\n",
         "Line 2, column 3: expected a number for the standard deviation of age, found \"twelve\"."},
        {header + "age,NA,12,1,0.3\n", "Line 2, column 2: expected a number for the mean of age, found \"NA\"."},
        {header + "age,45,12,1,inf\n",
         "Line 2, column 5: expected a number for the correlation between age and memory, found \"inf\"."},
        {header + "age,45,12,1,\nmemory,30,6,,1\n",
         "Line 3, column 4: expected the correlation between memory and age, which is given neither here nor in "
         "the mirror cell."},
        {header + "age,45,12,0.5,0.3\nmemory,30,6,0.3,1\n",
         "Line 2, column 4: expected 1 or an empty cell on the diagonal (the correlation of age with itself), "
         "found 0.5."},
        {header + "age,45,12,1,0.3\nmemory,30,6,0.3,1\nspeed,1,1,1,1\n",
         "Line 4: expected the end of the file after the row of the last variable, memory, found another row."},
        {"variable,mean,sd,age,memory,n\nage,45,12,1,0.3,40\nmemory,30,6,0.3,1,41\n",
         "Line 3, column 6: expected the same n in every row (40 above), found 41."},
        {header + "age,45,12,1,\"0.3\nmemory,30,6,0.3,1\n",
         "Line 2: a quoted field is not closed (expected a closing \" before the end of the file)."},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto reading = ReadSummaryText(text);
        EXPECT_EQ(reading.error, expected);
        EXPECT_EQ(reading.statistics, SummaryStatistics{});
    }
    // A file that does not exist is reported through the same error string, without a line or
    // column, and not by an exception.
    EXPECT_EQ(ReadSummaryFile("/nonexistent/summary.csv").error, "File not found: /nonexistent/summary.csv");
}

TEST(SummaryFile, WriterRoundTripsEveryDouble) {
    // The values strain the number format: 0.1 + 0.2 needs 17 significant digits, 1e-300 and 1e17
    // are far apart in size, and the thirds and sevenths have no finite decimal form. The source
    // holds commas, a semicolon and quotes, which the writer has to quote so that they stay in one
    // field.
    SummaryStatistics s = {
        {{"x1", 0.1 + 0.2, 1e-300}, {"x.2", -123456.789, 3.0 / 7}, {"Y_score", 1e17, 2.5}},
        {{1, 1.0 / 3, -0.2}, {1.0 / 3, 1, 0.7071067811865476}, {-0.2, 0.7071067811865476, 1}},
        40,
        "Smith & Jones (2001), Table 3; \"UK adults\", 60-79",
    };
    const std::string text = SummaryText(s);
    // The optional columns n and source come after the matrix, in that order.
    EXPECT_EQ(text.substr(0, text.find('\n')), "variable,mean,sd,x1,x.2,Y_score,n,source");
    // The leading and closing line ends in the searched text pin down the whole row. A number
    // takes just the digits needed to read back as the same double, so 0.1 + 0.2 becomes
    // 0.30000000000000004 while -0.2 stays short. Quotes inside the source are doubled.
    EXPECT_NE(text.find("\nx1,0.30000000000000004,1e-300,1,0.3333333333333333,-0.2,40,"
                        "\"Smith & Jones (2001), Table 3; \"\"UK adults\"\", 60-79\"\n"),
              std::string::npos);

    // The process id keeps test runs in parallel apart. The folder must belong to this test alone,
    // because its entries are counted below.
    const std::string folder = ::testing::TempDir() + "brindle-summary-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/summary.csv";
    // Both summaries go to the same path, so the second write also replaces an existing file. The
    // first has n and a source and the second has neither. The order matters later: after the loop
    // the file holds kExpected.
    for (const auto& summary : {s, kExpected}) {
        WriteSummaryFile(path, summary);
        const auto reading = ReadSummaryFile(path);
        EXPECT_EQ(reading.error, "");
        EXPECT_EQ(reading.statistics, summary);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary left behind

    SummaryStatistics badName = s;
    // The name n is reserved for a column, so a file with this variable could not be read back.
    // The writer must refuse it by throwing.
    badName.variables[1].name = "n";
    EXPECT_THROW(WriteSummaryFile(path, badName), std::invalid_argument);
    EXPECT_EQ(ReadSummaryFile(path).statistics, kExpected);  // the file written before is intact
    std::filesystem::remove_all(folder);
}

TEST(SummaryFile, ArrangesTheCriterionLast) {
    // Without a named criterion the order of the file stands, and its last variable, memory, is
    // the criterion.
    const MultipleInputs last = InputsFromSummary(WithN(40));
    EXPECT_EQ(last.n, 40);
    EXPECT_EQ(last.variables, kExpected.variables);
    EXPECT_EQ(last.correlations, kExpected.correlations);

    const MultipleInputs named = InputsFromSummary(kExpected, "age");
    // The summary has no n, which comes through as 0 and not as an exception.
    EXPECT_EQ(named.n, 0);
    EXPECT_EQ(named.variables,
              (std::vector<SampleVariable>{kExpected.variables[1], kExpected.variables[2], kExpected.variables[0]}));
    // Rows and columns move together. The new order is the old positions 1, 2, 0, so the last
    // entry of the first row is education with age, 0.31, and the last of the second is memory
    // with age, -0.22.
    EXPECT_EQ(named.correlations,
              (std::vector<std::vector<double>>{{1, 0.4, 0.31}, {0.4, 1, -0.22}, {0.31, -0.22, 1}}));
    // A criterion that is not among the variables is refused by an exception and not replaced by
    // the last one.
    EXPECT_THROW(InputsFromSummary(kExpected, "speed"), std::invalid_argument);
}

}  // namespace
}  // namespace brindle
