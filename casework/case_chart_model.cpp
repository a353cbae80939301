/*
 * Turns one finished analysis into plain chart data, calling no drawing code. The two
 * BuildCaseChart overloads differ only in the left panel: one predictor gives a sampled line and
 * band over X, several give the obtained score against the predicted one. Both then pass the
 * individual's CaseAnalysis to the same BuildDiscrepancy, which settles the width of the z axis
 * before placing anything on it. MarkPercent serves both steps, first to measure how far out the
 * percentages lie and then to place them. No state is kept between calls.
 */
#include "casework/case_chart_model.h"
#include "casework/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "distrib/normal_distribution.h"
#include "distrib/t_distribution.h"
#include "method/bivariate_regression.h"
#include "method/extended.h"

namespace brindle {

namespace {

constexpr double kPadding = 0.05;  // share of a data range left free beyond it on each side

// The format must consume exactly one double. A result longer than 63 characters is cut short.
std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Written with erfc rather than as 1 minus a value near 1, so that tiny lower-tail areas such as
// the one at z = -6 (about 1e-9) keep their digits.
double StandardNormalCdf(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

double StandardNormalDensity(double z) { return std::exp(-0.5 * z * z) / std::sqrt(2 * std::numbers::pi); }

// When low and high coincide the margin is 1.0, so the axis never has zero length: (5, 5) becomes
// 4 to 6, while (0, 100) becomes -5 to 105.
AxisRange Padded(double low, double high) {
    const double margin = high > low ? kPadding * (high - low) : 1.0;
    return {low - margin, high + margin};
}

// t(0.975; df): the multiplier of the individual's 95% prediction band and interval.
double PredictionT(std::int32_t df) { return static_cast<double>(distrib::TDistribution(df).Quantile(0.975_x)); }

RegressionPanel BuildRegression(const ChartCase& chartCase) {
    const BivariateCase& c = chartCase.numbers;
    const CaseAnalysis& a = chartCase.analysis;
    const double mx = c.meanX, sx = c.sdX, n = c.n, x0 = c.x, y0 = c.y;

    RegressionPanel panel;
    panel.title = "The equation and the individual";
    panel.xTitle = "X (predictor)";
    panel.yTitle = "Y (criterion)";
    panel.lineName = "Regression line";
    panel.bandName = "95% band";
    panel.tCritical = PredictionT(a.df);
    // The sampled range stretches to x0 when the individual lies outside the sample's spread, so
    // the line and band reach the obtained point.
    const double low = std::min(mx - kSampleSpread * sx, x0), high = std::max(mx + kSampleSpread * sx, x0);
    double yLow = y0, yHigh = y0;
    for (int i = 0; i < kChartSamples; ++i) {
        // The last sample takes high itself, since rounding in the division could leave the curve
        // slightly short of it.
        const double x = i + 1 == kChartSamples ? high : low + (high - low) * i / (kChartSamples - 1);
        const double y = a.intercept + a.slope * x;
        const double seNew = StandardErrorForNewCase(a.seEstimate, mx, sx, n, x);
        panel.line.push_back({x, y});
        panel.bandLower.push_back({x, y - panel.tCritical * seNew});
        panel.bandUpper.push_back({x, y + panel.tCritical * seNew});
        // Only the band edges and y0 are tracked; the line runs between the edges, so it needs no
        // check of its own.
        yLow = std::min(yLow, panel.bandLower.back().y);
        yHigh = std::max(yHigh, panel.bandUpper.back().y);
    }
    panel.obtained = {x0, y0};
    panel.predicted = {x0, a.predicted};
    panel.x = Padded(low, high);
    panel.y = Padded(yLow, yHigh);
    return panel;
}

RegressionPanel BuildPrediction(const MultipleChartCase& chartCase) {
    const CaseAnalysis& a = chartCase.analysis.individual;
    // The criterion must be the last variable, and the list must not be empty.
    const SampleVariable& criterion = chartCase.inputs.variables.back();
    const double y0 = chartCase.inputs.obtained;

    RegressionPanel panel;
    panel.title = "The prediction and the individual";
    panel.xTitle = "Predicted score on " + criterion.name;
    panel.yTitle = "Score on " + criterion.name;
    panel.lineName = "No discrepancy";
    panel.bandName = "95% interval";
    panel.tCritical = PredictionT(a.df);
    const double halfWidth = panel.tCritical * a.seNewCase;
    // One range for both axes, so that the line of equal scores runs at 45 degrees.
    const double low = std::min({criterion.mean - kSampleSpread * criterion.sd, a.predicted - halfWidth, y0});
    const double high = std::max({criterion.mean + kSampleSpread * criterion.sd, a.predicted + halfWidth, y0});
    panel.x = panel.y = Padded(low, high);
    panel.line = {{panel.x.min, panel.x.min}, {panel.x.max, panel.x.max}};
    // Half the band's width on each side of the predicted score: on an axis from 0 to 100 that is
    // 2 units, so the band covers 4.
    const double w = kIntervalWidth / 2 * (panel.x.max - panel.x.min);
    for (const double x : {a.predicted - w, a.predicted + w}) {
        panel.bandLower.push_back({x, a.predicted - halfWidth});
        panel.bandUpper.push_back({x, a.predicted + halfWidth});
    }
    panel.obtained = {a.predicted, y0};
    panel.predicted = {a.predicted, a.predicted};
    return panel;
}

DiscrepancyPanel BuildDiscrepancy(const CaseAnalysis& a, LimitChoice limits) {
    DiscrepancyPanel panel;
    // A discrepancy of exactly zero counts as the lower tail.
    panel.side = a.discrepancy > 0 ? Tail::Upper : Tail::Lower;
    // The axis widens beyond +-kUsualZ, up to +-kWidestZ, to show every position that has one there.
    double widest = kUsualZ;
    // Limits the choice leaves out still widen the axis here if the analysis holds them.
    for (const std::optional<double>& percent : {std::optional(a.percentBeyond), a.lowerPercent, a.upperPercent}) {
        if (!percent) continue;
        // The default lower tail is enough, because only the distance from zero is used and the
        // upper tail mirrors it.
        const ZMark mark = MarkPercent(*percent, kWidestZ);
        // Leaves at least half a unit beyond the mark, rounded up to a whole number: 0.01% lies at
        // z = -3.72, giving ceil(4.22) = 5. A mark at 5.8 would give 7, which the next step cuts
        // back to 6.
        widest = std::max(widest, mark.clamped ? kWidestZ : std::ceil(std::fabs(mark.z) + 0.5));
    }
    const double zLimit = std::min(widest, kWidestZ);
    panel.z = {-zLimit, zLimit};
    panel.density = {0, 1.1 * StandardNormalDensity(0)};

    panel.individual = MarkPercent(a.percentBeyond, zLimit, panel.side);
    if (limits != LimitChoice::OneSidedUpper && a.lowerPercent)
        panel.lowerLimit = MarkPercent(*a.lowerPercent, zLimit, panel.side);
    if (limits != LimitChoice::OneSidedLower && a.upperPercent)
        panel.upperLimit = MarkPercent(*a.upperPercent, zLimit, panel.side);
    // A smaller percentage lies further out: the lower limit is the outer end of the interval.
    const std::optional<ZMark>& outer = panel.lowerLimit;
    const std::optional<ZMark>& inner = panel.upperLimit;
    const bool lowerTail = panel.side == Tail::Lower;
    // The outer end is on the left in the lower tail and on the right in the upper one. Limits of
    // 0.5% and 5% span -2.58 to -1.64 in the lower tail, 1.64 to 2.58 in the upper.
    const std::optional<ZMark>& left = lowerTail ? outer : inner;
    const std::optional<ZMark>& right = lowerTail ? inner : outer;
    panel.interval = {left ? left->z : -zLimit, right ? right->z : zLimit, !left, !right};

    for (int i = 0; i < kChartSamples; ++i) {
        const double z = i + 1 == kChartSamples ? zLimit : -zLimit + 2 * zLimit * i / (kChartSamples - 1);
        panel.curve.push_back({z, StandardNormalDensity(z)});
    }
    // The tail starts or ends exactly at the individual's z, which usually falls between two
    // samples. It is added first for the upper tail and last for the lower, keeping the points in
    // ascending z.
    const ChartPoint at{panel.individual.z, StandardNormalDensity(panel.individual.z)};
    if (!lowerTail) panel.tail.push_back(at);
    for (const ChartPoint& point : panel.curve)
        if (lowerTail ? point.x < at.x : point.x > at.x) panel.tail.push_back(point);
    if (lowerTail) panel.tail.push_back(at);

    const auto edgeNote = [zLimit](const ZMark& mark) {
        // zLimit is a whole number, so printing it without decimals loses nothing.
        return mark.clamped ? Formatted("(off the scale: drawn at %+.0f)", mark.z > 0 ? zLimit : -zLimit)
                            : std::string();
    };
    panel.tailLabel =
        Formatted("%1.6f%% of the population\nbeyond the individual", a.percentBeyond) +
        (panel.individual.clamped ? "\n" + edgeNote(panel.individual) : Formatted("\n(normal deviate %.3f)", panel.individual.z));
    switch (limits) {
        case LimitChoice::TwoSided:
            panel.intervalLabel = "95% limits: " + Formatted("%1.7f%%", a.lowerPercent.value_or(0)) + " to " +
                                  Formatted("%1.7f%%", a.upperPercent.value_or(0));
            break;
        case LimitChoice::OneSidedLower:
            panel.intervalLabel = "95% one-sided lower limit: " + Formatted("%1.7f%%", a.lowerPercent.value_or(0));
            break;
        case LimitChoice::OneSidedUpper:
            panel.intervalLabel = "95% one-sided upper limit: " + Formatted("%1.7f%%", a.upperPercent.value_or(0));
            break;
    }
    // The note is added once, for the first clamped limit, even when both are clamped.
    for (const auto& limit : {panel.lowerLimit, panel.upperLimit})
        if (limit && limit->clamped) {
            panel.intervalLabel += " " + edgeNote(*limit);
            break;
        }
    return panel;
}

std::string SourceFootnote(const std::string& source) {
    return source.empty() ? std::string() : kSourceCaption + source;
}

}  // namespace

// The upper tail is solved as the lower one and mirrored: 2.5% gives -1.96, then 1.96.
ZMark MarkPercent(double percent, double zLimit, Tail tail) {
    if (tail == Tail::Upper) {
        ZMark mark = MarkPercent(percent, zLimit, Tail::Lower);
        mark.z = 0.0 - mark.z;  // +0 rather than -0 at 50%
        return mark;
    }
    ZMark mark{percent, 0, false};
    const double p = percent / 100;
    // The negated comparison also sends a NaN percentage to the lower end, marked as clamped, so
    // Quantile receives only probabilities strictly inside the axis.
    if (!(p > StandardNormalCdf(-zLimit))) {
        mark.z = -zLimit;
        mark.clamped = true;
    } else if (!(p < StandardNormalCdf(zLimit))) {
        mark.z = zLimit;
        mark.clamped = true;
    } else {
        mark.z = static_cast<double>(distrib::NormalDistribution(0, 1).Quantile(static_cast<distrib::Extended>(p)));
    }
    return mark;
}

CaseChartModel BuildCaseChart(const ChartCase& chartCase) {
    CaseChartModel model;
    model.title = chartCase.title;
    model.footnote = SourceFootnote(chartCase.source);
    model.limits = chartCase.limits;
    model.regression = BuildRegression(chartCase);
    model.discrepancy = BuildDiscrepancy(chartCase.analysis, chartCase.limits);
    return model;
}

CaseChartModel BuildCaseChart(const MultipleChartCase& chartCase) {
    CaseChartModel model;
    model.title = chartCase.title;
    model.footnote = SourceFootnote(chartCase.source);
    model.limits = chartCase.inputs.limits;
    model.regression = BuildPrediction(chartCase);
    model.discrepancy = BuildDiscrepancy(chartCase.analysis.individual, chartCase.inputs.limits);
    return model;
}

}  // namespace brindle
