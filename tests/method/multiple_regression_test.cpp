// The analysis with several predictors: with one predictor the same doubles as the bivariate Compute; with
// three the coefficients, R squared, the standard error of estimate and the leverage of ordinary least
// squares fitted to raw rows by Eigen's QR; the refusals; the rounding of the correlations below the
// collinearity limit.
#include "method/multiple_regression.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "casework/compute.h"
#include "casework/multiple_compute.h"
#include "casework/multiple_worksheet.h"
#include "casework/input_checks.h"
#include "tests/support/recording_messenger.h"
#include "tests/support/validation_record.h"

namespace brindle {
namespace {

using testing::RecordingMessenger;

struct TypedCase {
    const char* name;
    std::array<std::string, kInputCount> texts;  // mean X, SD X, mean Y, SD Y, r, N, X, Y
    LimitChoice limits;
};

// The inputs of the analysis with one predictor, read by the same number reader as Compute.
MultipleInputs OnePredictor(const TypedCase& c) {
    SilentMessenger silent;
    double v[kInputCount];
    for (int i = 0; i < kInputCount; ++i) v[i] = ReadNumber(c.texts[i], "input", silent).value;
    MultipleInputs in;
    in.n = v[5];
    in.variables = {{"x", v[0], v[1]}, {"y", v[2], v[3]}};
    in.correlations = {{1.0, v[4]}, {v[4], 1.0}};
    in.scores = {v[6]};
    in.obtained = v[7];
    in.limits = c.limits;
    return in;
}

TEST(MultipleRegression, OnePredictorGivesTheBivariateDoubles) {
    const std::vector<TypedCase> cases = {
        {"worked example", {"100", "15", "105", "15", "0.8", "40", "120", "100"}, LimitChoice::TwoSided},
        {"negative r", {"50.3", "9.7", "31.25", "6.1", "-0.457", "25", "38.5", "41.75"}, LimitChoice::OneSidedLower},
        {"large sample", {"20.5", "3.25", "7.75", "1.5", "0.123", "1000", "13.37", "9.99"}, LimitChoice::OneSidedUpper},
        {"smallest sample", {"10", "2", "12", "3", "0.61", "4", "11", "9"}, LimitChoice::TwoSided},
        {"far from the line", {"100", "15", "100", "15", "0.6", "30", "100", "-40"}, LimitChoice::TwoSided},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComputeInputs bivariate;
        bivariate.texts = c.texts;
        bivariate.captions = InputCaptions(Variant::Correlation);
        bivariate.limits = c.limits;
        RecordingMessenger messenger;
        const auto expected = RunCompute(bivariate, messenger, nullptr);
        ASSERT_EQ(expected.outcome, ComputeOutcome::Success);
        const auto inputs = OnePredictor(c);
        const auto result = RunMultipleCompute(inputs, messenger);
        ASSERT_EQ(result.outcome, ComputeOutcome::Success) << (result.refusal ? result.refusal->text : "");
        EXPECT_TRUE(messenger.messages.empty());

        // The 1 x 1 Cholesky solve gives beta = r and the inverse 1, exactly.
        EXPECT_EQ(result.analysis.standardized, std::vector<double>{inputs.correlations[0][1]});
        EXPECT_EQ(result.analysis.varianceInflation, std::vector<double>{1.0});
        EXPECT_EQ(result.analysis.rSquared, inputs.correlations[0][1] * inputs.correlations[0][1]);
        const CaseAnalysis& e = expected.analysis;
        const CaseAnalysis& a = result.analysis.individual;
        EXPECT_EQ(result.analysis.coefficients, std::vector<double>{e.slope});
        EXPECT_EQ(a.intercept, e.intercept);
        EXPECT_EQ(a.seEstimate, e.seEstimate);
        EXPECT_EQ(a.predicted, e.predicted);
        EXPECT_EQ(a.discrepancy, e.discrepancy);
        EXPECT_EQ(a.seNewCase, e.seNewCase);
        EXPECT_EQ(a.tStatistic, e.tStatistic);
        EXPECT_EQ(a.df, e.df);
        EXPECT_EQ(a.pOneTailed, e.pOneTailed);
        EXPECT_EQ(a.pTwoTailed, e.pTwoTailed);
        EXPECT_EQ(a.percentBeyond, e.percentBeyond);
        EXPECT_EQ(a.leverage, e.leverage);
        EXPECT_EQ(a.limitStatistic, e.limitStatistic);
        EXPECT_EQ(a.lowerPercent, e.lowerPercent);
        EXPECT_EQ(a.upperPercent, e.upperPercent);
    }
}

// Twelve raw rows of three predictors and a criterion.
constexpr int kRows = 12, kK = 3;
constexpr double kRaw[kRows][kK + 1] = {
    {34, 12, 101, 27.5}, {51, 16, 96, 31.0},  {45, 10, 110, 24.5}, {62, 14, 88, 22.0},
    {29, 18, 120, 36.5}, {57, 11, 103, 25.0}, {40, 13, 92, 29.5},  {68, 9, 99, 18.0},
    {36, 15, 115, 33.0}, {48, 12, 85, 23.5},  {55, 17, 107, 30.0}, {43, 8, 97, 21.5},
};

TEST(MultipleRegression, AgreesWithLeastSquaresOnRawRows) {
    testing::RecordValidation("least squares on the raw rows (Eigen's Householder QR) and the new case's leverage from R",
                              "1e-10 relative");
    // The summary statistics of the rows.
    MultipleInputs in;
    in.n = kRows;
    double mean[kK + 1] = {}, sd[kK + 1] = {};
    for (int j = 0; j <= kK; ++j) {
        for (const auto& row : kRaw) mean[j] += row[j] / kRows;
        for (const auto& row : kRaw) sd[j] += (row[j] - mean[j]) * (row[j] - mean[j]) / (kRows - 1);
        sd[j] = sqrt(sd[j]);
        in.variables.push_back({"v" + std::to_string(j), mean[j], sd[j]});
    }
    in.correlations.assign(kK + 1, std::vector<double>(kK + 1));
    for (int i = 0; i <= kK; ++i)
        for (int j = 0; j <= kK; ++j) {
            double sum = 0;
            for (const auto& row : kRaw) sum += (row[i] - mean[i]) * (row[j] - mean[j]);
            in.correlations[i][j] = i == j ? 1.0 : sum / ((kRows - 1) * sd[i] * sd[j]);
        }
    for (int i = 0; i <= kK; ++i)
        for (int j = 0; j < i; ++j) in.correlations[i][j] = in.correlations[j][i];  // symmetric to the bit
    in.scores = {70, 7, 125};
    in.obtained = 15;
    const MultipleAnalysis result = AnalyseMultiple(in);

    // Least squares on the rows, with a column of ones for the intercept.
    Eigen::MatrixXd X(kRows, kK + 1);
    Eigen::VectorXd y(kRows);
    for (int r = 0; r < kRows; ++r) {
        X(r, 0) = 1.0;
        for (int j = 0; j < kK; ++j) X(r, j + 1) = kRaw[r][j];
        y(r) = kRaw[r][kK];
    }
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(X);
    const Eigen::VectorXd coefficients = qr.solve(y);
    const double sse = (y - X * coefficients).squaredNorm();
    const double sst = (y.array() - y.mean()).matrix().squaredNorm();
    Eigen::VectorXd x0(kK + 1);
    x0 << 1.0, 70, 7, 125;
    const Eigen::MatrixXd R = qr.matrixQR().topRows(kK + 1).triangularView<Eigen::Upper>();
    const Eigen::VectorXd u = R.transpose().triangularView<Eigen::Lower>().solve(x0);  // h = |R^-T x0|^2
    const auto near = [](double actual, double expected) {
        testing::CountValidationCase();
        EXPECT_NEAR(actual, expected, 1e-10 * fabs(expected));
    };

    for (int j = 0; j < kK; ++j) near(result.coefficients[j], coefficients(j + 1));
    near(result.individual.intercept, coefficients(0));
    near(result.rSquared, 1.0 - sse / sst);
    near(result.individual.seEstimate, sqrt(sse / (kRows - kK - 1)));
    near(result.individual.leverage, u.squaredNorm());
    near(result.individual.predicted, x0.dot(coefficients));
    EXPECT_EQ(result.individual.df, kRows - kK - 1);
}

// Two predictors and a criterion that pass every check.
MultipleInputs Valid(int k = 2) {
    MultipleInputs in;
    in.n = 40;
    const std::vector<SampleVariable> all = {{"age", 45, 12}, {"education", 12, 3}, {"speed", 50, 10}};
    in.variables.assign(all.begin(), all.begin() + k);
    in.variables.push_back({"memory", 30, 6});
    in.correlations.assign(k + 1, std::vector<double>(k + 1, 0.2));
    for (int i = 0; i <= k; ++i) in.correlations[i][i] = 1.0;
    in.scores.assign(k, 40.0);
    in.obtained = 20;
    return in;
}

TEST(MultipleRegression, RefusesWhatCannotBeAnalysedNamingTheField) {
    struct Case {
        const char* name;
        MultipleInputs inputs;
        std::string expected;
        std::vector<std::string> mentions;  // what the message must name for the user
        Field field;                        // rows are the variables' places
    };
    const auto with = [](auto change, int k = 2) {
        MultipleInputs in = Valid(k);
        change(in);
        return in;
    };
    MultipleInputs many = Valid();
    for (int j = 0; j < 19; ++j) {
        many.variables.insert(many.variables.begin(), {"x" + std::to_string(j), 0, 1});
        many.scores.push_back(0);
    }
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        {"no predictor",
         with([](auto& in) { in.variables.erase(in.variables.begin(), in.variables.begin() + 2); }),
         refusal::PredictorCount(0),
         {"at least one predictor"},
         {}},
        {"21 predictors", many, refusal::PredictorCount(21), {"at most 20", "21"}, {}},
        {"a score missing", with([](auto& in) { in.scores.pop_back(); }), refusal::ShapeMismatch(), {}, {}},
        {"a mean not a number",
         with([&](auto& in) { in.variables[1].mean = nan; }),
         refusal::NotFinite("mean of education"),
         {"mean of education"},
         Field::GridCell(1, kMeanColumn)},
        {"an infinite score",
         with([](auto& in) { in.scores[0] = INFINITY; }),
         refusal::NotFinite("individual's score on age"),
         {"score on age"},
         Field::GridCell(0, kScoreColumn)},
        {"N too small for two predictors",
         with([](auto& in) { in.n = 3; }),
         refusal::SampleSize(3, 2),
         {"N = 3", "from 4"},
         Field::SampleSize()},
        {"N not whole", with([](auto& in) { in.n = 40.5; }), refusal::SampleSize(40.5, 2), {"40.5"}, Field::SampleSize()},
        {"N beyond 32 bits", with([](auto& in) { in.n = 3e9; }), refusal::SampleSize(3e9, 2), {"2147483647"},
         Field::SampleSize()},
        {"an SD of 0",
         with([](auto& in) { in.variables[1].sd = 0; }),
         refusal::StandardDeviation("education", 0),
         {"education (0)"},
         Field::GridCell(1, kSdColumn)},
        {"a diagonal cell",
         with([](auto& in) { in.correlations[2][2] = 0.9; }),
         refusal::Diagonal("memory", 0.9),
         {"memory with itself", "0.9"},
         Field::MatrixCell(2, 2)},
        {"a correlation of 1",
         with([](auto& in) { in.correlations[0][2] = in.correlations[2][0] = 1.0; }),
         refusal::Correlation("age", "memory", 1.0),
         {"between age and memory"},
         Field::MatrixCell(0, 2)},
        {"asymmetric",
         with([](auto& in) { in.correlations[1][0] = 0.25; }),
         refusal::Asymmetry("age", "education", 0.2, 0.25),
         {"row age, column education holds 0.2", "row education, column age holds 0.25"},
         Field::MatrixCell(0, 1)},
        {"no sample has these correlations",
         with([](auto& in) {
             in.correlations[0][1] = in.correlations[1][0] = 0.9;
             in.correlations[0][2] = in.correlations[2][0] = 0.9;
             in.correlations[1][2] = in.correlations[2][1] = -0.9;
         }),
         refusal::NotPositiveDefinite(),
         {"cannot all hold in one sample"},
         Field::Correlations()},
        {"two of three predictors so collinear that rounding moves the prediction too far",
         with(
             [](auto& in) {
                 in.correlations[0][2] = in.correlations[2][0] = 0.999;
                 in.correlations[1][2] = in.correlations[2][1] = 0.0;
                 in.correlations[0][1] = in.correlations[1][0] = 0.0;
                 in.scores = {69, 12, 30};
                 in.n = 10000;
             },
             3),
         "",  // the movement's figures are held to a brute-force measurement below
         {"predictors age and speed are", "more than half its standard error for a new case"},
         Field::Correlations()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MultipleProblem> problem = CheckMultipleInputs(c.inputs);
        ASSERT_TRUE(problem);
        const std::string expected = c.expected.empty() ? MultipleRefusal(*problem, c.inputs).text : c.expected;
        EXPECT_EQ(MultipleRefusal(*problem, c.inputs).text, expected);
        RecordingMessenger messenger;
        const auto result = RunMultipleCompute(c.inputs, messenger);
        EXPECT_EQ(result.outcome, ComputeOutcome::InputRefused);
        ASSERT_TRUE(result.refusal);
        EXPECT_EQ(result.refusal->text, expected);
        EXPECT_EQ(result.refusal->field, c.field);
        EXPECT_EQ(messenger.Boxes(), (std::vector<testing::RecordedMessage>{{"warning", expected}}));
        for (const auto& text : c.mentions) EXPECT_NE(expected.find(text), std::string::npos) << text;
        EXPECT_THROW(AnalyseMultiple(c.inputs), std::invalid_argument);
    }
    EXPECT_EQ(CheckMultipleInputs(Valid(3)), std::nullopt);
}

// The equal correlation rho among three predictors that gives each the variance inflation factor vif,
// (1 + rho) / ((1 - rho)(1 + 2 rho)), by bisection.
double EqualCorrelationForVif(double vif) {
    double lo = 0, hi = 0.999;
    for (int i = 0; i < 100; ++i) {
        const double rho = (lo + hi) / 2;
        ((1 + rho) / ((1 - rho) * (1 + 2 * rho)) < vif ? lo : hi) = rho;
    }
    return lo;
}

// The 64 matrices of three predictors and a criterion with every correlation moved by +-0.0005.
std::vector<MultipleInputs> RoundedCorners(const MultipleInputs& in) {
    std::vector<MultipleInputs> corners;
    const int cells[6][2] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
    for (int signs = 0; signs < 64; ++signs) {
        MultipleInputs moved = in;
        for (int c = 0; c < 6; ++c) {
            const auto [i, j] = cells[c];
            moved.correlations[i][j] = moved.correlations[j][i] += (signs >> c & 1) ? 0.0005 : -0.0005;
        }
        corners.push_back(std::move(moved));
    }
    return corners;
}

// The measurement behind kMaxVarianceInflation, at the limit: three predictors with equal correlations
// among them (VIF 9.5, so that the moved ones stay below the limit) and 0.7 with Y; every correlation moved by +-0.0005 in every combination moves the
// predicted score of an individual with z scores in {-2, ..., 2} by less than 0.1 standard error.
TEST(MultipleRegression, RoundingMovesThePredictionLittleBelowTheCollinearityLimit) {
    const double vif = 9.5;
    const double lo = EqualCorrelationForVif(vif);
    MultipleInputs in = Valid(3);
    in.n = 1000;
    for (auto& v : in.variables) v.mean = 0, v.sd = 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) in.correlations[i][j] = i == j ? 1.0 : lo;
    for (int j = 0; j < 3; ++j) in.correlations[j][3] = in.correlations[3][j] = 0.7;
    const MultipleAnalysis base = AnalyseMultiple(in);
    EXPECT_NEAR(base.varianceInflation[0], vif, 1e-9);

    double worst = 0;
    for (const MultipleInputs& moved : RoundedCorners(in)) {
        const MultipleAnalysis m = AnalyseMultiple(moved);
        for (int z = 0; z < 125; ++z) {
            const double zs[3] = {z % 5 - 2.0, z / 5 % 5 - 2.0, z / 25 - 2.0};
            double shift = m.individual.intercept - base.individual.intercept;
            for (int j = 0; j < 3; ++j) shift += (m.coefficients[j] - base.coefficients[j]) * zs[j];
            worst = std::max(worst, fabs(shift) / base.individual.seEstimate);
        }
    }
    EXPECT_LT(worst, 0.1);
    EXPECT_GT(worst, 0.05);  // the limit is not needlessly strict
}

// Above a VIF of 10 the analysis computes with a caution, and refuses only where the rounding of the
// correlations to three decimals could move the predicted score by more than half its standard error for
// the new case. The movement it states is held to the brute-force measurement: every correlation moved by
// +-0.0005 in every combination of signs, the largest movement of the predicted score taken. Three
// predictors with equal correlations among them and 0.7 with Y, an individual with z scores (2, -2, 1).
TEST(MultipleRegression, NearlyCollinearPredictorsComputeWithACautionUnlessTheRoundingMovesThePredictionTooFar) {
    testing::RecordValidation("the largest movement over all 64 matrices with each correlation rounded by +-0.0005, "
                              "solved afresh (Eigen LDLT)",
                              "1% of that movement");
    const auto inputs = [](double rho, double n) {
        MultipleInputs in = Valid(3);
        in.n = n;
        for (auto& v : in.variables) v.mean = 0, v.sd = 1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) in.correlations[i][j] = i == j ? 1.0 : rho;
        for (int j = 0; j < 3; ++j) in.correlations[j][3] = in.correlations[3][j] = 0.7;
        in.scores = {2, -2, 1};
        in.obtained = 0;
        return in;
    };
    const auto predicted = [](const MultipleInputs& in) {  // by the normal equations, solved afresh
        const int k = 3;
        Eigen::Matrix3d r;
        Eigen::Vector3d rxy, z;
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j < k; ++j) r(i, j) = in.correlations[i][j];
            rxy(i) = in.correlations[i][k];
            z(i) = in.scores[i];
        }
        return static_cast<double>(z.dot(r.ldlt().solve(rxy)));
    };
    const auto bruteForce = [&](const MultipleInputs& in) {
        const double base = predicted(in);
        double worst = 0;
        for (const MultipleInputs& moved : RoundedCorners(in)) {
            worst = std::max(worst, std::fabs(predicted(moved) - base));
        }
        return worst;
    };
    struct Row {
        double vif, n;
        bool refused;
    };
    for (const Row& row : {Row{10.3, 40, false}, Row{60, 1000, false}, Row{400, 40, false}, Row{150, 1000, true}}) {
        SCOPED_TRACE(std::to_string(row.vif) + ", N " + std::to_string(row.n));
        const MultipleInputs in = inputs(EqualCorrelationForVif(row.vif), row.n);
        const double measured = bruteForce(in);
        testing::CountValidationCase();
        auto analysed = CheckAndAnalyseMultiple(in);
        if (row.refused) {
            const auto* problem = std::get_if<MultipleProblem>(&analysed);
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->kind, MultipleProblem::Kind::Collinear);
            EXPECT_EQ(problem->variables, (std::vector<std::size_t>{0, 1, 2}));
            EXPECT_GT(measured, problem->limit);
            EXPECT_NEAR(problem->movement, measured, 0.01 * measured);
            continue;
        }
        const auto* analysis = std::get_if<MultipleAnalysis>(&analysed);
        ASSERT_TRUE(analysis);
        ASSERT_TRUE(analysis->caution);
        EXPECT_EQ(analysis->caution->predictors, (std::vector<std::size_t>{0, 1, 2}));
        EXPECT_NEAR(analysis->varianceInflation[0], row.vif, 1e-6 * row.vif);
        EXPECT_NEAR(analysis->caution->movement, measured, 0.01 * measured);
        EXPECT_LT(measured, 0.5 * analysis->individual.seNewCase);
        EXPECT_EQ(CautionText({"a", "b", "c", "y"}, *analysis).rfind("a (VIF ", 0), 0u);
    }
    MultipleInputs below = inputs(EqualCorrelationForVif(9.5), 40);
    EXPECT_FALSE(std::get<MultipleAnalysis>(CheckAndAnalyseMultiple(below)).caution);
}

}  // namespace
}  // namespace brindle
