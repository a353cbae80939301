/*
 * Turns a CaseChartModel into Qt Charts objects and then into a picture. RegressionChart and
 * DiscrepancyChart each build a titled pair of axes with NewChart and hang their series on it
 * through Add. RenderCaseChart puts both charts in a temporary scene under the title, lays them
 * out, adds the two labels and paints the scene through the caller's painter. ChartFileBytes runs
 * that same drawing on a PNG, SVG or PDF device in memory, and WriteChartFile stores the bytes.
 * The order matters inside the drawing: the labels are placed from plot positions that exist only
 * after the layout.
 */
#include "chart/case_chart.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <cmath>
#include <stdexcept>

#include "formats/file_writer.h"
#include "platform/qt_text.h"

namespace brindle {

namespace {

// Density units: the limits run above the curve's peak (0.399), their label above them, and the
// percentage beyond in the top right corner, above everything else.
constexpr double kIntervalHeight = 0.45;
constexpr double kIntervalLabelHeight = 0.49;
constexpr double kTailLabelHeight = 0.555;
// The ticks at the limits therefore run from 0.435 to 0.465, centred on the interval line at 0.45.
constexpr double kTickHalfHeight = 0.015;
constexpr double kArrowLength = 0.25;  // z units
// Leaves about 0.2 above the curve's peak for the interval and its labels. A label height raised
// above this value would be pulled back by the clamping in Annotate.
constexpr double kDensityTop = 0.6;
const QColor kBandGrey(215, 215, 215);

// The series has no owner yet: the caller must hand it to a chart through Add or make it the child
// of an area series.
QLineSeries* NewLine(const std::vector<ChartPoint>& points) {
    auto* series = new QLineSeries;
    for (const ChartPoint& p : points) series->append(p.x, p.y);
    return series;
}

QPen Pen(qreal width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(Qt::black, width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A step of 1, 2 or 5 times a power of ten that cuts the range into about six parts or fewer.
double NiceStep(double range) {
    // A range of 8 gives rough 1.33 and power 1, so the step is 2 and there are four parts. An
    // empty range counts as rough 1, which keeps the logarithm finite.
    const double rough = range > 0 ? range / 6 : 1;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough) return factor * power;
    // Reached when rough lies between 5 and 10 times the power: a range of 40 gives rough 6.67,
    // and the step is 10.
    return 10 * power;
}

// Borrowed pointers: the chart owns both axes once NewChart has added them, so they must not be
// used after the chart is gone.
struct Axes {
    QValueAxis* x;
    QValueAxis* y;
};

std::unique_ptr<QChart> NewChart(const QString& title, const QString& xTitle, const QString& yTitle, AxisRange x,
                                 AxisRange y, Axes& axes) {
    auto chart = std::make_unique<QChart>();
    chart->setTheme(QChart::ChartThemeLight);
    // The picture is painted right after the chart is built, so an animation would be caught
    // before its end.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(11);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(Qt::black);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setLabelColor(Qt::black);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);  // a line's sample shows its dashes
    QFont legendFont = chart->legend()->font();
    legendFont.setPointSizeF(8);
    chart->legend()->setFont(legendFont);
    axes.x = new QValueAxis;
    axes.y = new QValueAxis;
    for (auto [axis, text, range] : {std::tuple(axes.x, xTitle, x), std::tuple(axes.y, yTitle, y)}) {
        axis->setTitleText(text);
        axis->setRange(range.min, range.max);
        axis->setLabelsColor(Qt::black);
        axis->setTitleBrush(Qt::black);
        axis->setLinePenColor(Qt::black);
        axis->setGridLineColor(QColor(225, 225, 225));
        // Dynamic ticks sit at multiples of the step counted from the anchor 0, not from the edge
        // of the range. A range from 7 to 43 gets the step 10 and ticks at 10, 20, 30 and 40.
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        axis->setTickInterval(NiceStep(range.max - range.min));
        axis->setLabelFormat(QStringLiteral("%g"));
    }
    chart->addAxis(axes.x, Qt::AlignBottom);
    chart->addAxis(axes.y, Qt::AlignLeft);
    return chart;
}

// Hands the series over to the chart, which owns it from then on. The chart must know the series
// before axes can be attached to it and before the legend has a marker for it, so addSeries comes
// ahead of both. Without the attached axes the points would not be scaled to the ranges set in
// NewChart.
void Add(QChart& chart, const Axes& axes, QAbstractSeries* series, const char* objectName, const QString& name,
         bool inLegend = true) {
    series->setObjectName(QString::fromLatin1(objectName));
    series->setName(name);
    chart.addSeries(series);
    series->attachAxis(axes.x);
    series->attachAxis(axes.y);
    for (QLegendMarker* marker : chart.legend()->markers(series)) {
        marker->setVisible(inLegend);
        // Qt Charts 6.4 cuts the label of an area drawn as its own shape; a rectangle shows its fill.
        if (series->type() == QAbstractSeries::SeriesTypeArea) marker->setShape(QLegend::MarkerShapeRectangle);
    }
}

// A scatter series of a single point. The black outline keeps a white marker visible against the
// white plot and sets it off from the grey band.
QScatterSeries* NewPoint(ChartPoint point, QScatterSeries::MarkerShape shape, const QColor& fill) {
    auto* series = new QScatterSeries;
    series->append(point.x, point.y);
    series->setMarkerShape(shape);
    series->setMarkerSize(12);
    series->setColor(fill);
    series->setBorderColor(Qt::black);
    series->setPen(Pen(2));
    return series;
}

// A text on a white ground in the plot, its left end or right end (alignRight) at a point given in the
// chart's values, moved inside the plot area when it would stick out.
void Annotate(QChart& chart, const QString& text, QPointF value, bool alignRight) {
    // The chart is the parent of the ground and the ground is the parent of the text, so both move
    // with the chart and are deleted with it.
    auto* ground = new QGraphicsRectItem(&chart);
    auto* label = new QGraphicsSimpleTextItem(text, ground);
    QFont font = label->font();
    font.setPointSizeF(8.5);
    label->setFont(font);
    label->setBrush(Qt::black);
    // The margin of 3 at the sides and 1 above and below makes the white ground reach past the
    // letters.
    const QRectF box = label->boundingRect().adjusted(-3, -1, 3, 1);
    ground->setRect(box);
    ground->setBrush(Qt::white);
    ground->setPen(Qt::NoPen);
    // Takes the chosen edge of the box off the mapped point, so that this edge, not the text's
    // origin, lands there; vertically the box is centred on the point. The mapping uses the
    // current plot area, so the chart must have been laid out before.
    QPointF at = chart.mapToPosition(value) - QPointF(alignRight ? box.right() : box.left(), box.center().y());
    const QRectF plot = chart.plotArea();
    at.setX(std::clamp(at.x(), plot.left() + 2 - box.left(), std::max(plot.left(), plot.right() - box.right() - 2)));
    at.setY(std::clamp(at.y(), plot.top() + 2 - box.top(), std::max(plot.top(), plot.bottom() - box.bottom() - 2)));
    ground->setPos(at);
    ground->setZValue(1000);  // above the grid and the series
}

}  // namespace

// Series added later are drawn over earlier ones: the band lies at the bottom, then the lines, and
// the two points cover the ends of the discrepancy line.
std::unique_ptr<QChart> RegressionChart(const CaseChartModel& model) {
    const RegressionPanel& panel = model.regression;
    Axes axes{};
    auto chart = NewChart(FromStd(panel.title), FromStd(panel.xTitle), FromStd(panel.yTitle), panel.x, panel.y, axes);

    auto* upper = NewLine(panel.bandUpper);
    auto* lower = NewLine(panel.bandLower);
    auto* band = new QAreaSeries(upper, lower);
    // An area series does not take ownership of its two edge lines. As its children they live
    // exactly as long as the band does.
    upper->setParent(band);
    lower->setParent(band);
    band->setBrush(kBandGrey);
    band->setPen(Pen(1, Qt::DotLine));
    Add(*chart, axes, band, "predictionBand", FromStd(panel.bandName));

    auto* line = NewLine(panel.line);
    line->setPen(Pen(2));
    Add(*chart, axes, line, "regressionLine", FromStd(panel.lineName));

    auto* discrepancy = NewLine({panel.predicted, panel.obtained});
    discrepancy->setPen(Pen(2.5, Qt::DashLine));
    Add(*chart, axes, discrepancy, "discrepancy", QStringLiteral("Discrepancy"));

    auto* predicted = NewPoint(panel.predicted, QScatterSeries::MarkerShapeRectangle, Qt::white);
    Add(*chart, axes, predicted, "predictedScore", QStringLiteral("Predicted"));
    auto* obtained = NewPoint(panel.obtained, QScatterSeries::MarkerShapeCircle, Qt::black);
    Add(*chart, axes, obtained, "obtainedScore", QStringLiteral("Obtained"));
    return chart;
}

std::unique_ptr<QChart> DiscrepancyChart(const CaseChartModel& model) {
    const DiscrepancyPanel& panel = model.discrepancy;
    Axes axes{};
    auto chart = NewChart(QStringLiteral("How unusual the discrepancy is"),
                          QStringLiteral("Normal deviate of the percentage beyond the individual"), QStringLiteral("Density"),
                          panel.z, {0, kDensityTop}, axes);
    axes.x->setRange(panel.z.min, panel.z.max);     // the positions are clamped to exactly this range
    axes.y->setRange(0, kDensityTop * (1 + 1e-9));  // so that the top tick is labelled

    // The tail is hatched over a light grey: SVG viewers that know no patterns still show it shaded.
    std::vector<ChartPoint> baseline;
    // The tail's own x values at density 0, so that the area's lower edge spans the same stretch
    // as the curve above it.
    for (const ChartPoint& p : panel.tail) baseline.push_back({p.x, 0});
    // Builds fresh edge lines on each call, because each area owns and deletes its own pair.
    const auto newTail = [&](const QBrush& brush) {
        auto* top = NewLine(panel.tail);
        auto* bottom = NewLine(baseline);
        auto* area = new QAreaSeries(top, bottom);
        top->setParent(area);
        bottom->setParent(area);
        area->setBrush(brush);
        area->setPen(Pen(1));
        return area;
    };
    // The ground goes in first so that the hatching lies over it, and it stays out of the legend,
    // where the hatched area stands for both.
    Add(*chart, axes, newTail(kBandGrey), "tailGround", QString(), false);
    Add(*chart, axes, newTail(QBrush(Qt::black, Qt::BDiagPattern)), "tailBeyond",
        QStringLiteral("Beyond the individual"));

    auto* curve = NewLine(panel.curve);
    curve->setPen(Pen(2));
    Add(*chart, axes, curve, "normalCurve", QStringLiteral("Controls N(0,1)"));

    const double z = panel.individual.z;
    // The line stops at 0.405, just above the curve's peak and clear of the ticks, which begin at
    // 0.435.
    auto* position = NewLine({{z, 0}, {z, kIntervalHeight - 3 * kTickHalfHeight}});
    position->setPen(Pen(2, Qt::DashDotLine));
    Add(*chart, axes, position, "individualPosition", QStringLiteral("Individual"));

    // The limits: a closed end is a tick at the limit; a one-sided interval runs on to the end of the
    // axis and ends there in an arrowhead.
    const ZInterval& limits = panel.interval;
    auto* interval = NewLine({{limits.left, kIntervalHeight}, {limits.right, kIntervalHeight}});
    interval->setPen(Pen(3));
    Add(*chart, axes, interval, "limitInterval", QStringLiteral("95% limits"));
    // The ends are separate series only because of their shape. They are kept out of the legend,
    // and their name serves as the object name too.
    const auto addEnd = [&](const std::vector<ChartPoint>& points, const char* name) {
        auto* end = NewLine(points);
        end->setPen(Pen(2));
        Add(*chart, axes, end, name, QString::fromLatin1(name), false);
    };
    const double low = kIntervalHeight - kTickHalfHeight, high = kIntervalHeight + kTickHalfHeight;
    const double left = limits.left, right = limits.right;
    // The arrowhead's tip is the end of the line itself and its two arms open inwards: with left
    // at -4 they start at -3.75, at heights 0.465 and 0.435.
    if (limits.leftOpen)
        addEnd({{left + kArrowLength, high}, {left, kIntervalHeight}, {left + kArrowLength, low}}, "openLeftEnd");
    else
        addEnd({{left, low}, {left, high}}, "leftLimitEnd");
    if (limits.rightOpen)
        addEnd({{right - kArrowLength, high}, {right, kIntervalHeight}, {right - kArrowLength, low}}, "openRightEnd");
    else
        addEnd({{right, low}, {right, high}}, "rightLimitEnd");
    return chart;
}

void RenderCaseChart(const CaseChartModel& model, QPainter& painter, const QRectF& target, const QSizeF& layoutSize) {
    // A layout size with a zero or negative side counts as empty too.
    const QSizeF size = layoutSize.isEmpty() ? target.size() : layoutSize;
    QGraphicsScene scene(0, 0, size.width(), size.height());
    scene.setBackgroundBrush(Qt::white);

    // top and bottom close in on the strip left for the panels; without a title or footnote the
    // panels get that space as well.
    qreal top = 0;
    if (!model.title.empty()) {
        QGraphicsSimpleTextItem* title = scene.addSimpleText(FromStd(model.title));
        QFont font = title->font();
        font.setPointSizeF(13);
        font.setBold(true);
        title->setFont(font);
        const QRectF box = title->boundingRect();
        title->setPos(std::max(0.0, (size.width() - box.width()) / 2), 6);
        top = box.height() + 10;
    }

    qreal bottom = size.height();
    if (!model.footnote.empty()) {
        QGraphicsSimpleTextItem* footnote = scene.addSimpleText(FromStd(model.footnote));
        QFont font = footnote->font();
        font.setPointSizeF(9);
        footnote->setFont(font);
        const QRectF box = footnote->boundingRect();
        bottom -= box.height() + 8;
        footnote->setPos(10, bottom + 2);
    }

    // The scene takes ownership in addItem and deletes both charts when it goes out of scope at
    // the end of this function.
    QChart* regression = RegressionChart(model).release();
    QChart* discrepancy = DiscrepancyChart(model).release();
    scene.addItem(regression);
    scene.addItem(discrepancy);
    const QRectF area(0, top, size.width(), bottom - top);
    // The shape of the remaining area decides, not that of the whole picture, so a picture
    // slightly taller than wide may still have its panels side by side once the title has taken
    // its share.
    if (area.width() >= area.height()) {
        regression->setGeometry(QRectF(area.topLeft(), QSizeF(area.width() / 2, area.height())));
        discrepancy->setGeometry(QRectF(area.center().x(), top, area.width() / 2, area.height()));
    } else {
        regression->setGeometry(QRectF(area.topLeft(), QSizeF(area.width(), area.height() / 2)));
        discrepancy->setGeometry(QRectF(0, area.center().y(), area.width(), area.height() / 2));
    }
    // Qt would otherwise put the layout off until events are processed, and Annotate would read a
    // plot area that does not yet fit the geometry set above.
    for (QChart* chart : {regression, discrepancy}) chart->layout()->activate();

    // The numbers the report prints, written beside what they belong to.
    const DiscrepancyPanel& panel = model.discrepancy;
    // Both labels are anchored to the ends of the z axis, and Annotate shifts them inwards from
    // there.
    Annotate(*discrepancy, FromStd(panel.intervalLabel), {panel.z.min, kIntervalLabelHeight}, false);
    Annotate(*discrepancy, FromStd(panel.tailLabel), {panel.z.max, kTailLabelHeight}, true);

    // Saving and restoring keeps the render hints from leaking into whatever the caller paints
    // next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The whole scene fills the target, so a target with other proportions than the layout
    // stretches the picture.
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
}

QByteArray ChartFileBytes(const CaseChartModel& model, ChartFormat format, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
        case ChartFormat::Png: {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is saved.
                QPainter painter(&image);
                RenderCaseChart(model, painter, QRectF(QPointF(0, 0), QSizeF(size)));
            }
            image.save(&buffer, "PNG");
            break;
        }
        case ChartFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setResolution(96);  // the resolution the panels' text is laid out at
            svg.setTitle(model.title.empty() ? QStringLiteral("Brindle chart") : FromStd(model.title));
            // Declared after the generator, so it is destroyed first, which completes the document
            // in the buffer while the generator still exists. The PDF case relies on the same
            // order.
            QPainter painter(&svg);
            RenderCaseChart(model, painter, QRectF(QPointF(0, 0), QSizeF(size)));
            break;
        }
        case ChartFormat::Pdf: {
            QPdfWriter pdf(&buffer);
            pdf.setResolution(300);
            // Pixels at 96 dpi become points at 72 to the inch: 1200 by 600 gives a page of 900 by
            // 450 points. Portrait keeps width and height as given; Landscape would swap them.
            pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size) * 0.75, QPageSize::Point), QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Point));
            pdf.setTitle(model.title.empty() ? QStringLiteral("Brindle chart") : FromStd(model.title));
            pdf.setCreator(QStringLiteral("Brindle"));
            QPainter painter(&pdf);
            // At 300 dpi the default page is 3750 by 1875 device units. Passing the size in pixels
            // as the layout size keeps the text in the same proportion to the panels as in the
            // PNG, scaled up by 3.125.
            RenderCaseChart(model, painter, QRectF(0, 0, pdf.width(), pdf.height()), QSizeF(size));
            break;
        }
    }
    return bytes;
}

void WriteChartFile(const CaseChartModel& model, const std::string& path, QSize size) {
    const std::optional<ChartFormat> format = ChartFormatForPath(path);
    if (!format) throw std::invalid_argument("a chart file's name ends in .png, .svg or .pdf: " + path);
    // The picture is complete in memory before the file is touched, so an exception while drawing
    // leaves an existing file as it was.
    const QByteArray bytes = ChartFileBytes(model, *format, size);
    ReplaceFile(path, bytes.toStdString());
}

}  // namespace brindle
