// The chart's series for the worked example against independent values: the prediction band against
// Boost.Math's t quantile, the individual's position and the shaded tail against the percentage the report
// prints, the interval's ends against the limits it prints (Boost.Math's normal quantile of each).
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
    const ChartCase chartCase = ComputedCase(kWorkedExample);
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

// Two-sided limits are a closed interval; one-sided limits run on to the end of the axis.
TEST(DiscrepancyPanel, IntervalEndsAreThePrintedLimits) {
    struct Row {
        LimitChoice limits;
        bool lowerEnd, upperEnd;
    };
    for (const Row& row : {Row{LimitChoice::TwoSided, true, true}, Row{LimitChoice::OneSidedLower, true, false},
                           Row{LimitChoice::OneSidedUpper, false, true}}) {
        SCOPED_TRACE(static_cast<int>(row.limits));
        const ChartCase chartCase = ComputedCase(kWorkedExample, row.limits);
        const std::vector<double> printed = PrintedNumbers(chartCase, kLimitsLine);
        ASSERT_EQ(printed.size(), row.lowerEnd && row.upperEnd ? 2u : 1u);
        const CaseChartModel model = BuildCaseChart(chartCase);
        const auto chart = DiscrepancyChart(model);
        const QList<QPointF> interval = Find<QLineSeries>(*chart, "limitInterval")->points();
        ASSERT_EQ(interval.size(), 2);

        // The report rounds to 1e-7 percent: z moves by at most 5e-10 / phi(z), below 1e-6 here.
        const double lower = row.lowerEnd ? NormalQuantile(printed.front() / 100) : model.discrepancy.z.min;
        const double upper = row.upperEnd ? NormalQuantile(printed.back() / 100) : model.discrepancy.z.max;
        EXPECT_NEAR(interval[0].x(), lower, 1e-6);
        EXPECT_NEAR(interval[1].x(), upper, 1e-6);
        EXPECT_LT(interval[0].x(), NormalQuantile(1.601049 / 100));
        EXPECT_NE(Find<QLineSeries>(*chart, row.lowerEnd ? "lowerLimitEnd" : "openLowerEnd"), nullptr);
        EXPECT_NE(Find<QLineSeries>(*chart, row.upperEnd ? "upperLimitEnd" : "openUpperEnd"), nullptr);

        const QString label = QString::fromStdString(model.discrepancy.intervalLabel);
        char text[32];
        for (const double limit : printed) {
            std::snprintf(text, sizeof text, "%1.7f%%", limit);
            EXPECT_TRUE(label.contains(QLatin1String(text))) << label.toStdString();
        }
    }
}

// An individual far from the line: the percentage and both limits are (nearly) 0, their positions far
// beyond any axis. Every point of every series stays finite and on the axes, at the end of the z axis,
// and the labels say so.
TEST(DiscrepancyPanel, PositionsBeyondTheAxisAreClampedToItsEnd) {
    auto texts = kWorkedExample;
    texts[7] = "400";
    const ChartCase chartCase = ComputedCase(texts);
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
    EXPECT_EQ(Find<QLineSeries>(*chart, "individualPosition")->at(0).x(), -kWidestZ);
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
        const ZMark mark = MarkPercent(row.percent, 4);
        SCOPED_TRACE(row.percent);
        EXPECT_NEAR(mark.z, row.z, 1e-9);
        EXPECT_EQ(mark.clamped, row.clamped);
    }
}

// The t-value variant draws from its own analysis: the correlation estimated from t.
TEST(DiscrepancyPanel, TValueVariantMarksItsOwnPercentage) {
    auto texts = kWorkedExample;
    texts[4] = "3.3333";
    const ChartCase chartCase = ComputedCase(texts, LimitChoice::TwoSided, Variant::TValue);
    const std::vector<double> printed = PrintedNumbers(chartCase, kPercentLine);  // 1.601151
    ASSERT_EQ(printed.size(), 1u);
    const CaseChartModel model = BuildCaseChart(chartCase);
    EXPECT_NEAR(model.discrepancy.individual.z, NormalQuantile(printed[0] / 100), 2e-7);
    EXPECT_NEAR(model.regression.line.front().y, chartCase.analysis.intercept + chartCase.analysis.slope * 55, 1e-9);
}

}  // namespace
}  // namespace brindle::testing
