// The numbers of the chart of one case, before anything is drawn: the regression panel (the line, the
// 95% prediction band for a new case, the individual's obtained and predicted scores; with several
// predictors, which have no single line to draw, the obtained score against the predicted score with
// the individual's 95% prediction interval) and the
// discrepancy panel (the standard normal curve of the control population's standardized discrepancies,
// the individual's position with the tail beyond it, and the 95% limits on that position). Qt-free, so
// that the numbers can be checked without drawing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "method/bivariate_regression.h"
#include "method/case_analysis.h"
#include "method/multiple_regression.h"

namespace brindle {

struct ChartPoint {
    double x = 0;
    double y = 0;
};

// What the chart is drawn from: the inputs of one successful Compute and its analysis.
struct ChartCase {
    BivariateCase numbers;  // the sample and the individual, as Compute read them
    LimitChoice limits = LimitChoice::TwoSided;
    CaseAnalysis analysis;
    std::string title;   // the first line of the user's notes, or empty
    std::string source;  // where the control sample's statistics were published, or empty
};

// The same for the analysis with several predictors.
struct MultipleChartCase {
    MultipleInputs inputs;
    MultipleAnalysis analysis;
    std::string title;
    std::string source;
};

struct AxisRange {
    double min = 0;
    double max = 0;
};

// With one predictor the panel shows Y against X: the regression line and the band around it. With
// several it shows the obtained score against the predicted score: the line where they are equal, and
// the individual's prediction interval as a narrow band at the predicted score.
struct RegressionPanel {
    std::string title;
    std::string xTitle;
    std::string yTitle;
    std::string lineName;
    std::string bandName;
    double tCritical = 0;  // t(0.975; df), which scales the standard error of a new case to the band
    std::vector<ChartPoint> line;
    std::vector<ChartPoint> bandLower;  // predicted - tCritical * s_new, at the x of the band's ends
    std::vector<ChartPoint> bandUpper;
    ChartPoint obtained;   // (x0, y0)
    ChartPoint predicted;  // (x0, predicted y0); the discrepancy runs from here to `obtained`
    AxisRange x;
    AxisRange y;
};

// Which tail of the control population the individual lies in: the upper one when the obtained score
// lies above the predicted one.
enum class Tail { Lower, Upper };

// A position on the z axis of the discrepancy panel: the z with `percent` of the population beyond it in
// the tail. A percentage of 0 or 100 has no finite position, and one very close to them lies far outside
// the useful range: either is drawn at the end of the axis, and `clamped` says so.
struct ZMark {
    double percent = 0;  // as the report prints it, in percent
    double z = 0;        // Phi^-1(percent / 100) in the lower tail, -Phi^-1(percent / 100) in the upper one
    bool clamped = false;
};

// The limits along the z axis, left to right. An end that the limits choice leaves open runs on to the end
// of the axis (`leftOpen`, `rightOpen`): on the lower tail's side a one-sided lower limit on the percentage
// is open to the right, on the upper tail's side to the left.
struct ZInterval {
    double left = 0;
    double right = 0;
    bool leftOpen = false;
    bool rightOpen = false;
};

struct DiscrepancyPanel {
    std::vector<ChartPoint> curve;  // the standard normal density over the axis
    Tail side = Tail::Lower;
    std::vector<ChartPoint> tail;  // the curve from the individual's z to the end of the axis on its side
    ZMark individual;
    std::optional<ZMark> lowerLimit;  // only the limits the choice asked for
    std::optional<ZMark> upperLimit;
    ZInterval interval;
    AxisRange z;
    AxisRange density;
    std::string tailLabel;      // the estimated percentage, as the report prints it
    std::string intervalLabel;  // the limits in percent, as the report prints them
};

struct CaseChartModel {
    std::string title;
    std::string footnote;  // "Source of the control sample's statistics: ...", or empty
    LimitChoice limits = LimitChoice::TwoSided;
    RegressionPanel regression;
    DiscrepancyPanel discrepancy;
};

inline constexpr int kChartSamples = 121;       // points along each curve
inline constexpr double kSampleSpread = 3;      // the regression panel covers the mean of X +- 3 SD
inline constexpr double kUsualZ = 4;            // the z axis runs over at least +-4 ...
inline constexpr double kWidestZ = 6;           // ... and at most +-6, beyond which positions are clamped
inline constexpr double kIntervalWidth = 0.04;  // the prediction interval's band, as a share of the x axis

// Throws std::invalid_argument when the inputs do not read as numbers (the chart is only drawn after a
// successful Compute, whose inputs always do).
CaseChartModel BuildCaseChart(const ChartCase& chartCase);
CaseChartModel BuildCaseChart(const MultipleChartCase& chartCase);

// The z with percent / 100 of the standard normal beyond it in `tail`, on the axis [-zLimit, zLimit],
// clamped at its ends.
ZMark MarkPercent(double percent, double zLimit, Tail tail = Tail::Lower);

}  // namespace brindle
