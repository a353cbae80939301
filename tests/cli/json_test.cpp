// --format json, read back with Qt's JSON parser (not the library that writes it): one object per case
// with the CSV's columns, numbers as numbers, null for a result not computed and "error" on a refusal.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>

#include "tests/cli/cli_support.h"

namespace brindle::cli::testing {
namespace {

// The checks do not stop the test. When the text is not a JSON object, document.object() gives an
// empty one, and the caller's lookups then find undefined values and fail in turn.
QJsonObject Parsed(const std::string& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << line;
    EXPECT_TRUE(document.isObject()) << line;
    return document.object();
}

QStringList Keys(const QJsonObject& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.append(it.key());
    return keys;
}

// The tests change copies of this list by position: back() is the value of --format and index 11
// the value of --n. New options therefore go at the end of a copy, not in here.
const std::vector<std::string> kWorkedExample = {"--mean-x", "100", "--sd-x", "15",  "--mean-y", "105",
                                                 "--sd-y",   "15",  "--r",    "0.8", "--n",      "40",
                                                 "--x",      "120", "--y",    "100", "--format", "json"};

TEST(Json, OneCaseIsOneObjectWithTheCsvColumns) {
    const CliRun run = RunWith(kWorkedExample);
    EXPECT_EQ(run.status, 0);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject object = Parsed(lines[0]);

    std::vector<std::string> csvArgs = kWorkedExample;
    // The same case is run again as CSV, so the expected keys come from the program's own header
    // and a column added to one format alone shows up here.
    csvArgs.back() = "csv";
    const QString csvHeader = QString::fromStdString(Lines(RunWith(csvArgs).out).at(0));
    // Splitting at commas is enough because no column name in this header is quoted or holds a
    // comma.
    QStringList expectedKeys = csvHeader.split(u',');
    // The CSV has an error column whether or not the case was refused; the JSON object has the key
    // just for a refusal.
    expectedKeys.removeAll("error");
    expectedKeys.append("brindle_version");  // once in each object, not a column of the CSV
    QStringList keys = Keys(object);
    // QJsonObject keeps its keys sorted, so compare the sets.
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys) << "no error key for a case that was computed";

    EXPECT_TRUE(object["mean_x"].isDouble());
    EXPECT_EQ(object["mean_x"].toDouble(), 100.0);
    EXPECT_EQ(object["r"].toDouble(), 0.8);
    EXPECT_EQ(object["limits"].toString(), "two-sided");
    EXPECT_EQ(object["brindle_version"].toString(), QString(PROJECT_VERSION_TEXT));
    // 40 cases less the two estimated coefficients, intercept and slope.
    EXPECT_EQ(object["df"].toDouble(), 38.0);
    EXPECT_EQ(object["predicted"].toDouble(), 121.0);
    // Half a unit in the sixth decimal, which is how far the reference value is given.
    EXPECT_NEAR(object["t_statistic"].toDouble(), -2.226004, 5e-7);
    EXPECT_NEAR(object["percent_beyond"].toDouble(), 1.601049, 5e-7);
    EXPECT_NEAR(object["lower_percent"].toDouble(), 0.123, 5e-4);
    EXPECT_NEAR(object["upper_percent"].toDouble(), 5.911, 5e-4);
    // z = -21 / 9.1177; below the line the lower limit on the percentage is the lower one on z.
    EXPECT_NEAR(object["z"].toDouble(), -2.3032, 5e-5);
    EXPECT_NEAR(object["z_lower"].toDouble(), -3.0284, 5e-4);
    EXPECT_NEAR(object["z_upper"].toDouble(), -1.5623, 5e-4);

    std::vector<std::string> lowerOnly = kWorkedExample;
    lowerOnly.insert(lowerOnly.end(), {"--limits", "lower"});
    const QJsonObject lower = Parsed(Lines(RunWith(lowerOnly).out).at(0));
    // isNull is true for a JSON null but false for a key that is absent, so this also proves that
    // the key is still written.
    EXPECT_TRUE(lower["upper_percent"].isNull()) << "a limit not asked for";
    EXPECT_NEAR(lower["lower_percent"].toDouble(), 0.182, 5e-4);
    EXPECT_TRUE(lower["z_upper"].isNull()) << "a one-sided limit bounds z on one side";
    EXPECT_LT(lower["z_lower"].toDouble(), lower["z"].toDouble());
}

// In this format a refusal still writes its object to standard output, with the inputs kept and
// the results null. The exit status is 1, as it is for the text report.
TEST(Json, ARefusedCaseHasItsReasonAndNoResults) {
    std::vector<std::string> args = kWorkedExample;
    args[11] = "3";  // --n
    const CliRun run = RunWith(args);
    EXPECT_EQ(run.status, 1);
    const QJsonObject object = Parsed(Lines(run.out).at(0));
    // This is the message of the text report with its line breaks turned into spaces, so the
    // reason fits in one line.
    EXPECT_EQ(object["error"].toString(),
              "INPUT ERROR (  Sample size:  3.000  ) The value for sample size must be an integer greater than 3.");
    EXPECT_EQ(object["n"].toDouble(), 3.0);
    for (const char* key : {"correlation", "t_statistic", "df", "percent_beyond", "lower_percent"})
        EXPECT_TRUE(object[key].isNull()) << key;
}

TEST(Json, ABatchWritesOneObjectPerInputRow) {
    // Three columns are not part of the analysis: the unnamed first one, id and group. They must
    // come through as text, even the 0 that looks like a number. The quoted "p, 1" shows that its
    // comma does not split the field.
    const CliRun run = RunWith({"--batch", "-", "--format", "json"},
                               ",id,mean_x,sd_x,mean_y,sd_y,r,n,x,y,group\n"
                               "0,a,100,15,105,15,0.8,40,120,100,\"p, 1\"\n"
                               "1,b,100,15,105,15,0.8,40,12x,100,c\n");
    // The second row is refused because of 12x, yet the batch as a whole succeeds; the refusal is
    // reported in that row's own object.
    EXPECT_EQ(run.status, 0);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << "no header line";
    const QJsonObject first = Parsed(lines[0]), second = Parsed(lines[1]);
    EXPECT_EQ(first[""].toString(), "0") << "the row names, as text";
    EXPECT_EQ(first["group"].toString(), "p, 1");
    EXPECT_EQ(first["id"].toString(), "a");
    EXPECT_FALSE(first.contains("error"));
    EXPECT_NEAR(first["percent_beyond"].toDouble(), 1.601049, 5e-7);
    EXPECT_EQ(second["x"].toString(), "12x") << "an input that is not a number stays as given";
    EXPECT_TRUE(second["correlation"].isNull());
    EXPECT_NE(second["error"].toString().indexOf("Enter numeric data only"), -1);
}

// The analysis with several predictors, given one predictor through a summary file, is the analysis with
// one predictor: the same doubles in every result the two share.
TEST(Json, OnePredictorThroughASummaryFileGivesTheBivariateNumbers) {
    const std::string path = ::testing::TempDir() + "brindle-cli-json-summary.csv";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // any run reads it. No --criterion is passed below, and Y, the last variable, is the one
    // predicted.
    std::ofstream(path) << "variable,mean,sd,X,Y\nX,100,15,1,0.8\nY,105,15,0.8,1\n";
    for (const char* limits : {"two-sided", "lower"}) {
        SCOPED_TRACE(limits);
        std::vector<std::string> bivariateArgs = kWorkedExample;
        bivariateArgs.insert(bivariateArgs.end(), {"--limits", limits});
        const QJsonObject bivariate = Parsed(Lines(RunWith(bivariateArgs).out).at(0));
        // The scores are given as Y then X, the reverse of the file, to show that they are matched
        // by name.
        const CliRun run = RunWith(
            {"--summary", path, "--n", "40", "--scores", "Y=100,X=120", "--format", "json", "--limits", limits});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 1u);
        const QJsonObject multiple = Parsed(lines[0]);
        QStringList expectedKeys = {"X",
                                    "Y",
                                    "limits",
                                    "r_squared",
                                    "intercept",
                                    "b_X",
                                    "se_estimate",
                                    "predicted",
                                    "discrepancy",
                                    "se_new_case",
                                    "t_statistic",
                                    "df",
                                    "p_one_tailed",
                                    "p_two_tailed",
                                    "percent_beyond",
                                    "lower_percent",
                                    "upper_percent",
                                    "z",
                                    "z_lower",
                                    "z_upper",
                                    "caution",
                                    "brindle_version"};
        expectedKeys.sort();  // QJsonObject keeps its keys sorted
        EXPECT_EQ(Keys(multiple), expectedKeys) << lines[0];
        EXPECT_EQ(multiple["X"].toDouble(), 120.0);
        EXPECT_EQ(multiple["limits"].toString(), limits);
        // Compared for exact equality, here and in the loop below, because both analyses must
        // arrive at the same doubles and not merely close ones.
        EXPECT_EQ(multiple["b_X"].toDouble(), bivariate["slope"].toDouble());
        // Squaring 0.8 in doubles does not give exactly the double nearest to 0.64, so this check
        // allows a few units in the last place.
        EXPECT_DOUBLE_EQ(multiple["r_squared"].toDouble(), 0.64);
        for (const char* key :
             {"intercept", "se_estimate", "predicted", "discrepancy", "se_new_case", "t_statistic", "df",
              "p_one_tailed", "p_two_tailed", "percent_beyond", "lower_percent", "upper_percent", "z", "z_lower",
              "z_upper"}) {
            EXPECT_EQ(multiple[key].isNull(), bivariate[key].isNull()) << key;
            EXPECT_EQ(multiple[key].toDouble(), bivariate[key].toDouble()) << key;
        }
    }

    // Two cases less the intercept and one slope leave 0 degrees of freedom, so the equation is
    // refused. Its results are null, and the score names stay as keys.
    const CliRun refused = RunWith({"--summary", path, "--n", "2", "--scores", "X=120,Y=100", "--format", "json"});
    EXPECT_EQ(refused.status, 1);
    const QJsonObject object = Parsed(Lines(refused.out).at(0));
    EXPECT_TRUE(object["r_squared"].isNull());
    EXPECT_TRUE(object["b_X"].isNull());
    EXPECT_NE(object["error"].toString().indexOf("sample size (N = 2)"), -1)
        << object["error"].toString().toStdString();
    // Removed last because the refused run above reads the file too.
    std::remove(path.c_str());
}

}  // namespace
}  // namespace brindle::cli::testing
