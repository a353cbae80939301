// The chart of one case drawn with Qt Charts: the regression panel and the discrepancy panel side by
// side (stacked when the picture is taller than wide), under the title. One function draws it onto any
// paint device, so that the window, the PNG, the SVG and the PDF show the same picture. Black, greys
// and hatching only, so that it stays readable in black and white.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>
#include <string>

#include "casework/case_chart_model.h"
#include "chart/chart_format.h"

class QChart;
class QPainter;

namespace brindle {

inline constexpr QSize kChartFileSize(1200, 600);  // PNG, SVG and PDF files, in pixels at 96 dpi

// The two panels as Qt Charts charts. Every series has an objectName (regressionLine, predictionBand,
// obtainedScore, predictedScore, discrepancy; normalCurve, tailBeyond, individualPosition,
// limitInterval), so that a test can read its points.
std::unique_ptr<QChart> RegressionChart(const CaseChartModel& model);
std::unique_ptr<QChart> DiscrepancyChart(const CaseChartModel& model);

// Draws the chart into target. The panels are laid out at layoutSize (in pixels at 96 dpi, which sets
// the size of the text against the panels) and scaled to fill target; an empty layoutSize means the
// target's own size.
void RenderCaseChart(const CaseChartModel& model, QPainter& painter, const QRectF& target,
                     const QSizeF& layoutSize = {});

// The whole file in the given format; size in pixels (PNG), user units (SVG) or points at 96 dpi (PDF).
QByteArray ChartFileBytes(const CaseChartModel& model, ChartFormat format, QSize size = kChartFileSize);

// Writes the file in the format its extension names, replacing it only once the whole file is ready.
// Throws std::invalid_argument for an unknown extension and FileError when the file cannot be written.
void WriteChartFile(const CaseChartModel& model, const std::string& path, QSize size = kChartFileSize);

}  // namespace brindle
