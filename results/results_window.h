// The results window: the reports of every Compute, one after another in one editable text box, with Save
// Output, Print All, Print Selection, Save as PDF, Clear Results, Return to Worksheet and Exit, and the
// chart of the last case in a window of its own.
#pragma once

#include <QMainWindow>
#include <optional>
#include <string>
#include <vector>

#include "casework/case_chart_model.h"
#include "platform/desktop.h"

class QAction;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace brindle {

class ChartWindow;

class ResultsWindow : public QMainWindow {
    Q_OBJECT
public:
    ResultsWindow(Desktop& desktop, QWidget* worksheet, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    // Whether the text box holds at least one line (then the next report opens with a separator).
    bool HasLines() const;
    void AppendLines(const std::vector<std::string>& lines);
    // The chart the chart window and Save as PDF show: the case of the Compute just appended.
    void SetLastChart(CaseChartModel chart);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void SetTabOrder();
    void ConnectHandlers();

    void InitializeContents();
    void OnShown();
    void OnSaveOutputClicked();
    void OnClearResultsClicked();
    void OnReturnClicked();
    void OnExitClicked();
    void OnPrintAllTriggered();
    void OnPrintSelectionTriggered();
    void OnSaveAsPdfTriggered();
    void OnShowChartTriggered();

    QFont PrintFont() const;
    void Print(const QString& text);

    Desktop& desktop_;
    QWidget* worksheet_;
    QString saveName_ = QStringLiteral("results.txt");
    QString pdfName_ = QStringLiteral("results.pdf");
    std::optional<CaseChartModel> lastChart_;

    QFrame* reportFrame_ = nullptr;
    QPlainTextEdit* resultsEdit_ = nullptr;
    QFrame* buttonsFrame_ = nullptr;
    QPushButton* saveOutputButton_ = nullptr;
    QPushButton* clearResultsButton_ = nullptr;
    QPushButton* returnButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QAction* printAllAction_ = nullptr;
    QAction* printSelectionAction_ = nullptr;
    QAction* saveAsPdfAction_ = nullptr;
    QAction* showChartAction_ = nullptr;
    ChartWindow* chartWindow_ = nullptr;  // created when first shown
};

}  // namespace brindle
