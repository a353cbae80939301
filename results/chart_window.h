// The chart of the last case in a window of its own, beside the results: it is not modal, shows each
// new Compute's case, and saves the chart as PNG, SVG or PDF.
#pragma once

#include <QWidget>

#include "casework/case_chart_model.h"
#include "platform/desktop.h"

class QPushButton;

namespace brindle {

// Paints the chart over its whole area with the same function that writes the files.
class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);
    void SetModel(const CaseChartModel& model);
    const CaseChartModel& Model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaseChartModel model_;
};

class ChartWindow : public QWidget {
    Q_OBJECT
public:
    ChartWindow(Desktop& desktop, QWidget* parent = nullptr);

    void ShowCase(const CaseChartModel& model);
    const CaseChartModel& Model() const { return chartView_->Model(); }

private:
    void CreateControls();
    void ConnectHandlers();
    void OnSaveChartClicked();
    void OnCloseClicked();

    Desktop& desktop_;
    QString saveName_ = QStringLiteral("chart.png");
    ChartView* chartView_ = nullptr;
    QPushButton* saveChartButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace brindle
