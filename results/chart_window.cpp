/*
 * Shows one case's chart in a window and saves it to a file. ShowCase hands the model to the
 * ChartView, which keeps its own copy and repaints from it. Saving reads that same copy back
 * through Model(), so the file holds the case on display. The controls must be created before the
 * handlers are connected, because the connections need the button pointers.
 */
#include "results/chart_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/case_chart.h"
#include "formats/file_writer.h"
#include "platform/fonts.h"

namespace brindle {

namespace {

constexpr int kWindowFontPixels = 11;
const QSize kChartViewSize(1120, 560);
constexpr const char* kChartFilters = "PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)";
constexpr const char* kUnknownChartFormat =
    "The chart is saved as PNG, SVG or PDF: give the file name the extension .png, .svg or .pdf.";

}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chartView"));
    setMinimumSize(400, 300);
}

void ChartView::SetModel(const CaseChartModel& model) {
    model_ = model;
    update();
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // An empty regression line means no case has been set yet, and the view stays a white sheet.
    if (!model_.regression.line.empty()) RenderCaseChart(model_, painter, rect());
}

ChartWindow::ChartWindow(Desktop& desktop, QWidget* parent) : QWidget(parent, Qt::Window), desktop_(desktop) {
    CreateControls();
    ConnectHandlers();
}

void ChartWindow::CreateControls() {
    setObjectName(QStringLiteral("chartWindow"));
    setWindowTitle(QStringLiteral("Chart of the last case"));
    setFont(SansSerifFont(kWindowFontPixels));
    chartView_ = new ChartView(this);
    chartView_->resize(kChartViewSize);
    saveChartButton_ = new QPushButton(QStringLiteral("Save Chart..."), this);
    saveChartButton_->setObjectName(QStringLiteral("saveChartButton"));
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("closeChartButton"));
    for (QPushButton* button : {saveChartButton_, closeButton_}) {
        button->setFont(SansSerifFont(13, true));
        button->setAutoDefault(false);
        button->setMinimumSize(161, 37);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveChartButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    // The stretch factor 1 gives the chart the extra height when the window grows; the button row
    // keeps its own.
    layout->addWidget(chartView_, 1);
    layout->addLayout(buttons);
    // Leaves room for margins and buttons: 1120 + 24 by 560 + 70 gives 1144 by 630.
    resize(kChartViewSize + QSize(24, 70));
}

void ChartWindow::ConnectHandlers() {
    connect(saveChartButton_, &QPushButton::clicked, this, &ChartWindow::OnSaveChartClicked);
    connect(closeButton_, &QPushButton::clicked, this, &ChartWindow::OnCloseClicked);
}

void ChartWindow::ShowCase(const CaseChartModel& model) {
    chartView_->SetModel(model);
    setWindowTitle(model.title.empty() ? QStringLiteral("Chart of the last case")
                                       : QStringLiteral("Chart: ") + QString::fromStdString(model.title));
}

void ChartWindow::OnSaveChartClicked() {
    const std::optional<QString> chosen = desktop_.ChooseSaveFile(this, saveName_, QString::fromLatin1(kChartFilters));
    if (!chosen) return;
    // Remembered before the format check, so after a refused extension the next dialog starts from
    // the name just typed.
    saveName_ = *chosen;
    const std::string path = QFile::encodeName(*chosen).toStdString();
    // Checked first so that an unknown extension gets a warning and nothing is written.
    if (!ChartFormatForPath(path)) {
        desktop_.Messages().Warning(kUnknownChartFormat);
        return;
    }
    try {
        WriteChartFile(Model(), path);
    } catch (const FileError& error) {
        desktop_.Messages().Error(error.what());
    }
}

// Only hides the window, so its model and the last save name survive until it is shown again.
void ChartWindow::OnCloseClicked() { hide(); }

}  // namespace brindle
