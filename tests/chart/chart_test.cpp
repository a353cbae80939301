// The chart's series for the worked example against independent values: the prediction band against
// Boost.Math's t quantile, the individual's position and the shaded tail against the percentage the report
// prints, the interval's ends against the limits it prints (Boost.Math's normal quantile of each). With
// several predictors, the prediction interval against the prediction written out by hand.
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numbers>
#include <tuple>

#include "casework/multiple_compute.h"
#include "chart/case_chart.h"
#include "tests/chart/chart_support.h"

namespace brindle::testing {
namespace {

template <typename Series>
Series* Find(QChart& chart, const char* name) {
    for (QAbstractSeries* series : chart.series())
        if (series->objectName() == QLatin1String(name)) return qobject_cast<Series*>(series);
    ADD_FAILURE() << "no series " << name;
    return nullptr;
}

double NormalQuantile(double p) { return boost::math::quantile(boost::math::normal(), p); }

// The worked example's regression, written out from its inputs.
constexpr double kMeanX = 100, kSdX = 15, kSdY = 15, kR = 0.8, kN = 40;
constexpr double kSlope = kSdY / kSdX * kR, kIntercept = 105 - kSlope * kMeanX;

double NewCaseStandardError(double x) {
    const double seEstimate = kSdY * std::sqrt((1 - kR * kR) * (kN - 1) / (kN - 2));
    return seEstimate * std::sqrt(1 + 1 / kN + (x - kMeanX) * (x - kMeanX) / (kSdX * kSdX * (kN - 1)));
}

TEST(RegressionPanel, PredictionBandIsTheLinePlusMinusBoostsTQuantileTimesTheNewCaseError) {
    const CaseChartModel model = BuildCaseChart(ComputedCase(kWorkedExample));
    const auto chart = RegressionChart(model);
    auto* band = Find<QAreaSeries>(*chart, "predictionBand");
    auto* line = Find<QLineSeries>(*chart, "regressionLine");
    ASSERT_TRUE(band && line);
    const QList<QPointF> upper = band->upperSeries()->points(), lower = band->lowerSeries()->points();
    const QList<QPointF> centre = line->points();
    ASSERT_EQ(upper.size(), centre.size());
    ASSERT_EQ(lower.size(), centre.size());

    const double t = boost::math::quantile(boost::math::students_t(kN - 2), 0.975);  // 2.024394164...
    EXPECT_NEAR(model.regression.tCritical, t, 1e-10);
    // Both ends, the mean of X, the individual and points between.
    for (const int i : {0, 13, 60, 87, 100, static_cast<int>(centre.size()) - 1}) {
        const double x = centre[i].x();
        SCOPED_TRACE("x = " + std::to_string(x));
        EXPECT_EQ(upper[i].x(), x);
        EXPECT_EQ(lower[i].x(), x);
        EXPECT_NEAR(centre[i].y(), kIntercept + kSlope * x, 1e-9);
        EXPECT_NEAR(upper[i].y(), kIntercept + kSlope * x + t * NewCaseStandardError(x), 1e-8);
        EXPECT_NEAR(lower[i].y(), kIntercept + kSlope * x - t * NewCaseStandardError(x), 1e-8);
    }
}

TEST(RegressionPanel, ObtainedAndPredictedScoresAndTheDiscrepancyBetweenThem) {
    const auto chart = RegressionChart(BuildCaseChart(ComputedCase(kWorkedExample)));
    const QPointF obtained = Find<QScatterSeries>(*chart, "obtainedScore")->at(0);
    const QPointF predicted = Find<QScatterSeries>(*chart, "predictedScore")->at(0);
    EXPECT_EQ(obtained, QPointF(120, 100));
    EXPECT_DOUBLE_EQ(predicted.x(), 120);
    EXPECT_NEAR(predicted.y(), kIntercept + kSlope * 120, 1e-12);  // 121
    const QList<QPointF> segment = Find<QLineSeries>(*chart, "discrepancy")->points();
    ASSERT_EQ(segment.size(), 2);
    EXPECT_EQ(segment[0], predicted);
    EXPECT_EQ(segment[1], obtained);
}

// The line covers the mean of X +- 3 SD and the individual's X, wherever that lies.
TEST(RegressionPanel, LineCoversTheSampleAndTheIndividual) {
    struct Row {
        const char* x;
        double from, to;
    };
    for (const Row& row : {Row{"120", 55, 145}, Row{"230", 55, 230}, Row{"-10", -10, 145}}) {
        auto texts = kWorkedExample;
        texts[6] = row.x;
        const CaseChartModel model = BuildCaseChart(ComputedCase(texts));
        SCOPED_TRACE(row.x);
        EXPECT_DOUBLE_EQ(model.regression.line.front().x, row.from);
        EXPECT_DOUBLE_EQ(model.regression.line.back().x, row.to);
        EXPECT_LT(model.regression.x.min, row.from);
        EXPECT_GT(model.regression.x.max, row.to);
    }
}

TEST(DiscrepancyPanel, PositionAndShadedTailMatchThePrintedPercentage) {
    const ComputedChartCase chartCase = ComputedCase(kWorkedExample);
    const std::vector<double> printed = PrintedNumbers(chartCase, kPercentLine);
    ASSERT_EQ(printed.size(), 1u);  // 1.601049
    const auto chart = DiscrepancyChart(BuildCaseChart(chartCase));

    const QList<QPointF> position = Find<QLineSeries>(*chart, "individualPosition")->points();
    const double z = NormalQuantile(printed[0] / 100);  // -2.1444...
    // The report rounds to 1e-6 percent, which moves z by at most 5e-9 / phi(z) = 1.3e-7.
    EXPECT_NEAR(position[0].x(), z, 2e-7);
    EXPECT_EQ(position[0].x(), position[1].x());

    // The hatched area: under the standard normal density from the left end of the axis to z.
    const QList<QPointF> tail = Find<QAreaSeries>(*chart, "tailBeyond")->upperSeries()->points();
    EXPECT_NEAR(tail.back().x(), z, 2e-7);
    double area = 0;
    for (int i = 1; i < tail.size(); ++i) {
        EXPECT_NEAR(tail[i].y(), std::exp(-tail[i].x() * tail[i].x() / 2) / std::sqrt(2 * std::numbers::pi), 1e-15);
        area += (tail[i].x() - tail[i - 1].x()) * (tail[i].y() + tail[i - 1].y()) / 2;
    }
    const double leftOfAxis = boost::math::cdf(boost::math::normal(), tail.front().x());
    EXPECT_NEAR(area + leftOfAxis, printed[0] / 100, 0.01 * printed[0] / 100);  // the trapezoids' error
}

// Two-sided limits are a closed interval; a one-sided limit runs on to the end of the axis, where an
// arrowhead points outwards. Below the line the lower limit on the percentage is the left end; above the
// line everything is mirrored, so the lower limit is the right end.
TEST(DiscrepancyPanel, IntervalEndsAreThePrintedLimitsOnTheSideOfTheDiscrepancy) {
    struct Row {
        LimitChoice limits;
        const char* y;
        bool leftClosed, rightClosed;
    };
    for (const Row& row :
         {Row{LimitChoice::TwoSided, "100", true, true}, Row{LimitChoice::OneSidedLower, "100", true, false},
          Row{LimitChoice::OneSidedUpper, "100", false, true}, Row{LimitChoice::TwoSided, "140", true, true},
          Row{LimitChoice::OneSidedLower, "140", false, true}, Row{LimitChoice::OneSidedUpper, "140", true, false}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.limits)) + ", Y " + row.y);
        auto texts = kWorkedExample;
        texts[7] = row.y;
        const bool above = std::string(row.y) == "140";
        const ComputedChartCase chartCase = ComputedCase(texts, row.limits);
        const std::vector<double> printed = PrintedNumbers(chartCase, kLimitsLine);
        ASSERT_EQ(printed.size(), row.leftClosed && row.rightClosed ? 2u : 1u);
        const CaseChartModel model = BuildCaseChart(chartCase);
        const auto chart = DiscrepancyChart(model);
        const QList<QPointF> interval = Find<QLineSeries>(*chart, "limitInterval")->points();
        ASSERT_EQ(interval.size(), 2);

        // The report rounds to 1e-7 percent: z moves by at most 5e-10 / phi(z), below 1e-6 here. The
        // printed limits come lower first; below the line the lower one lies left, above it right.
        const auto position = [above](double percent) { return (above ? -1 : 1) * NormalQuantile(percent / 100); };
        const double left = !row.leftClosed ? model.discrepancy.z.min
                            : above         ? position(printed.back())
                                            : position(printed.front());
        const double right = !row.rightClosed ? model.discrepancy.z.max
                             : above          ? position(printed.front())
                                              : position(printed.back());
        EXPECT_NEAR(interval[0].x(), left, 1e-6);
        EXPECT_NEAR(interval[1].x(), right, 1e-6);
        EXPECT_LT(interval[0].x(), interval[1].x());
        const double individual = Find<QLineSeries>(*chart, "individualPosition")->at(0).x();
        EXPECT_LT(interval[0].x(), individual);
        EXPECT_GT(interval[1].x(), individual);

        // A closed end is a tick at the limit; an open one an arrowhead whose tip is the end of the axis,
        // its two barbs inside it.
        const auto* leftEnd = Find<QLineSeries>(*chart, row.leftClosed ? "leftLimitEnd" : "openLeftEnd");
        const auto* rightEnd = Find<QLineSeries>(*chart, row.rightClosed ? "rightLimitEnd" : "openRightEnd");
        ASSERT_TRUE(leftEnd && rightEnd);
        for (const auto& [end, closed, tip, inward] : {std::tuple(leftEnd, row.leftClosed, interval[0].x(), 1.0),
                                                       std::tuple(rightEnd, row.rightClosed, interval[1].x(), -1.0)}) {
            const QList<QPointF> points = end->points();
            if (closed) {
                ASSERT_EQ(points.size(), 2);
                EXPECT_EQ(points[0].x(), tip);
                EXPECT_EQ(points[1].x(), tip);
            } else {
                ASSERT_EQ(points.size(), 3);
                EXPECT_EQ(points[1].x(), tip);
                EXPECT_GT(inward * (points[0].x() - tip), 0);
                EXPECT_GT(inward * (points[2].x() - tip), 0);
            }
        }

        const QString label = QString::fromStdString(model.discrepancy.intervalLabel);
        char text[32];
        for (const double limit : printed) {
            std::snprintf(text, sizeof text, "%1.7f%%", limit);
            EXPECT_TRUE(label.contains(QLatin1String(text))) << label.toStdString();
        }
    }
}

// Above the line (the report's standardized discrepancy 2.0140) the individual lies in the upper tail:
// at z = -Phi^-1(percentage / 100), with the tail beyond it hatched to the right and the sign in its label.
TEST(DiscrepancyPanel, AnIndividualAboveTheLineLiesInTheUpperTail) {
    auto texts = kWorkedExample;
    texts[7] = "140";
    const ComputedChartCase chartCase = ComputedCase(texts);
    const std::vector<double> printed = PrintedNumbers(chartCase, kPercentLine);
    ASSERT_EQ(printed.size(), 1u);  // 2.556439
    const CaseChartModel model = BuildCaseChart(chartCase);
    const auto chart = DiscrepancyChart(model);
    const double z = -NormalQuantile(printed[0] / 100);  // 1.950
    EXPECT_EQ(model.discrepancy.side, Tail::Upper);
    EXPECT_NEAR(Find<QLineSeries>(*chart, "individualPosition")->at(0).x(), z, 2e-7);
    const QList<QPointF> tail = Find<QAreaSeries>(*chart, "tailBeyond")->upperSeries()->points();
    EXPECT_NEAR(tail.front().x(), z, 2e-7);
    EXPECT_EQ(tail.back().x(), model.discrepancy.z.max);
    for (int i = 1; i < tail.size(); ++i) EXPECT_GT(tail[i].x(), tail[i - 1].x());
    EXPECT_NE(model.discrepancy.tailLabel.find("(normal deviate 1.950)"), std::string::npos) << model.discrepancy.tailLabel;
    EXPECT_EQ(chart->axes(Qt::Horizontal).front()->titleText(),
              QStringLiteral("Normal deviate of the percentage beyond the individual"));
}

// An individual far above the line: the percentage and both limits are (nearly) 0, their positions far
// beyond any axis. Every point of every series stays finite and on the axes, at the upper end of the z
// axis, and the labels say so.
TEST(DiscrepancyPanel, PositionsBeyondTheAxisAreClampedToItsEnd) {
    auto texts = kWorkedExample;
    texts[7] = "400";
    const ComputedChartCase chartCase = ComputedCase(texts);
    EXPECT_LT(chartCase.analysis.percentBeyond, 1e-10);
    const CaseChartModel model = BuildCaseChart(chartCase);
    const auto chart = DiscrepancyChart(model);
    for (QAbstractSeries* series : chart->series()) {
        QList<QPointF> points;
        if (auto* area = qobject_cast<QAreaSeries*>(series))
            points = area->upperSeries()->points() + area->lowerSeries()->points();
        else
            points = qobject_cast<QXYSeries*>(series)->points();
        for (const QPointF& p : points) {
            EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << series->objectName().toStdString();
            EXPECT_GE(p.x(), model.discrepancy.z.min);
            EXPECT_LE(p.x(), model.discrepancy.z.max);
        }
    }
    EXPECT_TRUE(model.discrepancy.individual.clamped);
    EXPECT_EQ(Find<QLineSeries>(*chart, "individualPosition")->at(0).x(), kWidestZ);
    EXPECT_NE(model.discrepancy.tailLabel.find("off the scale"), std::string::npos);
    EXPECT_NE(model.discrepancy.intervalLabel.find("off the scale"), std::string::npos);
}

TEST(DiscrepancyPanel, MarkPercentClampsOnlyWhatLiesBeyondTheAxis) {
    struct Row {
        double percent, z;
        bool clamped;
    };
    for (const Row& row : {Row{0, -4, true}, Row{100, 4, true}, Row{50, 0, false}, Row{1e-300, -4, true},
                           Row{0.01, NormalQuantile(1e-4), false}, Row{99.99, NormalQuantile(1 - 1e-4), false}}) {
        SCOPED_TRACE(row.percent);
        const ZMark lower = MarkPercent(row.percent, 4, Tail::Lower), upper = MarkPercent(row.percent, 4, Tail::Upper);
        EXPECT_NEAR(lower.z, row.z, 1e-9);
        EXPECT_NEAR(upper.z, -row.z, 1e-9);
        EXPECT_EQ(lower.clamped, row.clamped);
        EXPECT_EQ(upper.clamped, row.clamped);
    }
}

// The t-value variant draws from its own analysis: the correlation estimated from t.
TEST(DiscrepancyPanel, TValueVariantMarksItsOwnPercentage) {
    auto texts = kWorkedExample;
    texts[4] = "3.3333";
    const ComputedChartCase chartCase = ComputedCase(texts, LimitChoice::TwoSided, Variant::TValue);
    const std::vector<double> printed = PrintedNumbers(chartCase, kPercentLine);  // 1.601151
    ASSERT_EQ(printed.size(), 1u);
    const CaseChartModel model = BuildCaseChart(chartCase);
    EXPECT_NEAR(model.discrepancy.individual.z, NormalQuantile(printed[0] / 100), 2e-7);
    EXPECT_NEAR(model.regression.line.front().y, chartCase.analysis.intercept + chartCase.analysis.slope * 55, 1e-9);
}

// With several predictors the first panel is the obtained score against the predicted one. The README's
// two-predictor example (age, education -> memory, N 120; an individual of 71 with 10 years and 22),
// with the prediction written out from the summary statistics (the 2 x 2 inverse by hand).
MultipleChartCase TwoPredictorCase(LimitChoice limits = LimitChoice::TwoSided) {
    MultipleInputs inputs;
    inputs.n = 120;
    inputs.variables = {{"age", 45, 12}, {"education", 12, 3}, {"memory", 31, 6.2}};
    inputs.correlations = {{1, -0.2, -0.45}, {-0.2, 1, 0.4}, {-0.45, 0.4, 1}};
    inputs.scores = {71, 10};
    inputs.obtained = 22;
    inputs.limits = limits;
    RecordingMessenger messenger;
    const MultipleComputeResult result = RunMultipleCompute(inputs, messenger);
    EXPECT_EQ(result.outcome, ComputeOutcome::Success);
    return {inputs, result.analysis, "Two predictors", "Smith (2001), Table 2"};
}

TEST(PredictionPanel, ObtainedAgainstPredictedWithBoostsPredictionInterval) {
    const MultipleChartCase chartCase = TwoPredictorCase();
    const CaseChartModel model = BuildCaseChart(chartCase);
    const double r12 = -0.2, r1y = -0.45, r2y = 0.4, n = 120;
    const double det = 1 - r12 * r12;
    const double beta1 = (r1y - r12 * r2y) / det, beta2 = (r2y - r12 * r1y) / det;
    const double z1 = (71 - 45) / 12.0, z2 = (10 - 12) / 3.0;
    const double predicted = 31 + 6.2 * (beta1 * z1 + beta2 * z2);
    const double rSquared = beta1 * r1y + beta2 * r2y;
    const double seEstimate = 6.2 * std::sqrt((1 - rSquared) * (n - 1) / (n - 3));
    const double h = 1 / n + (z1 * z1 - 2 * r12 * z1 * z2 + z2 * z2) / det / (n - 1);
    const double halfWidth = boost::math::quantile(boost::math::students_t(n - 3), 0.975) * seEstimate * std::sqrt(1 + h);

    const auto chart = RegressionChart(model);
    EXPECT_EQ(chart->title(), "The prediction and the individual");
    EXPECT_EQ(chart->axes(Qt::Horizontal).front()->titleText(), "Predicted score on memory");
    EXPECT_EQ(chart->axes(Qt::Vertical).front()->titleText(), "Score on memory");
    auto* band = Find<QAreaSeries>(*chart, "predictionBand");
    auto* line = Find<QLineSeries>(*chart, "regressionLine");
    ASSERT_TRUE(band && line);
    EXPECT_EQ(band->name(), "95% interval");
    for (const QPointF& p : band->upperSeries()->points()) EXPECT_NEAR(p.y(), predicted + halfWidth, 1e-9);
    for (const QPointF& p : band->lowerSeries()->points()) EXPECT_NEAR(p.y(), predicted - halfWidth, 1e-9);
    const QList<QPointF> ends = band->upperSeries()->points();
    ASSERT_EQ(ends.size(), 2);
    EXPECT_NEAR((ends[0].x() + ends[1].x()) / 2, predicted, 1e-9);
    EXPECT_GT(ends[1].x(), ends[0].x());

    const QPointF obtained = Find<QScatterSeries>(*chart, "obtainedScore")->at(0);
    const QPointF atPrediction = Find<QScatterSeries>(*chart, "predictedScore")->at(0);
    EXPECT_NEAR(obtained.x(), predicted, 1e-9);
    EXPECT_EQ(obtained.y(), 22);
    EXPECT_NEAR(atPrediction.x(), predicted, 1e-9);
    EXPECT_NEAR(atPrediction.y(), predicted, 1e-9);
    // The line of equal scores spans both axes, which share one range around the mean +- 3 SD.
    const QList<QPointF> diagonal = line->points();
    for (const QPointF& p : diagonal) EXPECT_EQ(p.x(), p.y());
    EXPECT_EQ(model.regression.x.min, model.regression.y.min);
    EXPECT_EQ(model.regression.x.max, model.regression.y.max);
    EXPECT_LT(model.regression.x.min, 31 - 3 * 6.2);
    EXPECT_GT(model.regression.x.max, 31 + 3 * 6.2);
    EXPECT_EQ(diagonal.front().x(), model.regression.x.min);
    EXPECT_EQ(diagonal.back().x(), model.regression.x.max);
}

// The discrepancy panel is drawn from the same analysis of the individual: with one predictor, the very
// panel of the bivariate case, for each limits choice.
TEST(PredictionPanel, OnePredictorGivesTheBivariateDiscrepancyPanel) {
    for (const LimitChoice limits : {LimitChoice::TwoSided, LimitChoice::OneSidedLower, LimitChoice::OneSidedUpper}) {
        const ComputedChartCase bivariate = ComputedCase(kWorkedExample, limits);
        MultipleInputs inputs;
        inputs.n = 40;
        inputs.variables = {{"x", 100, 15}, {"y", 105, 15}};
        inputs.correlations = {{1, 0.8}, {0.8, 1}};
        inputs.scores = {120};
        inputs.obtained = 100;
        inputs.limits = limits;
        RecordingMessenger messenger;
        const MultipleComputeResult result = RunMultipleCompute(inputs, messenger);
        ASSERT_EQ(result.outcome, ComputeOutcome::Success);
        const DiscrepancyPanel a = BuildCaseChart(bivariate).discrepancy;
        const DiscrepancyPanel b = BuildCaseChart(MultipleChartCase{inputs, result.analysis, "", ""}).discrepancy;
        EXPECT_EQ(a.individual.z, b.individual.z);
        EXPECT_EQ(a.interval.left, b.interval.left);
        EXPECT_EQ(a.interval.right, b.interval.right);
        EXPECT_EQ(a.interval.leftOpen, b.interval.leftOpen);
        EXPECT_EQ(a.interval.rightOpen, b.interval.rightOpen);
        EXPECT_EQ(a.tailLabel, b.tailLabel);
        EXPECT_EQ(a.intervalLabel, b.intervalLabel);
    }
}

}  // namespace
}  // namespace brindle::testing
