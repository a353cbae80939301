// The worksheet of brindle_m, the program with several predictors: the about text, the notes field and
// the limits as on the other programs' worksheet; a grid of up to six predictors and the criterion (the
// last filled row), each with its name, mean, SD and the individual's score; the sample size; the
// correlation matrix in a window of its own; a help panel that also opens summary files; and Compute,
// Clear Data and Exit.
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "casework/correlation_table.h"
#include "casework/multiple_worksheet.h"
#include "formats/summary_file.h"
#include "method/multiple_regression.h"
#include "platform/desktop.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace brindle {

class CorrelationDialog;
class NotesEdit;
class ResultsWindow;

class MultipleWorksheetWindow : public QWidget {
    Q_OBJECT
public:
    // dataFilePath: the saved statistics (SavedStatisticsPath), in the summary file's format.
    MultipleWorksheetWindow(std::string dataFilePath, Desktop& desktop, QWidget* parent = nullptr);
    ~MultipleWorksheetWindow() override;

    void SetResultsWindow(ResultsWindow* results) { results_ = results; }

    // The grid, N and the matrix read as Compute reads them (each refusal shown, the focus on its
    // place); nothing when one was refused.
    std::optional<MultipleInputs> ReadInputs();

    // The correlations given so far, by the variables' names.
    const CorrelationTable& Correlations() const { return correlations_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the window (multiple_worksheet_layout.cpp).
    void CreateControls();
    void CreateGrid();
    void CreateLimitsGroup();
    void CreateHelpPanel();
    void CreateButtons();
    void SetTabOrder();
    void ConnectHandlers();

    // Reading and filling the grid (multiple_worksheet_grid.cpp).
    GridCells Cells() const;
    MultipleWorksheet Worksheet() const;
    // The worksheet read for use; a refusal has been shown, and the focus put on its field.
    WorksheetReading Read(WorksheetUse use);
    void FillFromSummary(const WorksheetSummary& summary);
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    void FocusCell(int row, int column);
    void FocusOn(const Field& field);

    // Handlers.
    void OnShown();
    void OnComputeClicked();
    void OnClearDataClicked();
    void OnExitClicked();
    void OnCorrelationsClicked();
    void OnCorrelationsFinished(int result);
    void OnHelpClicked();
    void OnCloseHelpClicked();
    void OnOpenSummaryClicked();
    void OnSaveSummaryClicked();

    void LoadPreviousData();
    SummaryStatistics SummaryWithSource(const MultipleInputs& inputs, std::optional<double> n) const;
    void SaveCurrentData(const MultipleInputs& inputs);
    void ShowResults(const WorksheetReading& reading, const MultipleAnalysis& analysis);

    std::string dataFilePath_;
    Desktop& desktop_;
    ResultsWindow* results_ = nullptr;
    CorrelationTable correlations_;
    QString summaryName_ = QStringLiteral("summary.csv");

    QPlainTextEdit* aboutText_ = nullptr;
    QFrame* notesFrame_ = nullptr;
    QLabel* notesLabel_ = nullptr;
    NotesEdit* notesEdit_ = nullptr;
    QFrame* inputsFrame_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* sampleSizeLabel_ = nullptr;
    QLineEdit* sampleSizeEdit_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    QPlainTextEdit* sourceEdit_ = nullptr;  // where the statistics were published
    QPushButton* correlationsButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* saveSummaryButton_ = nullptr;
    QGroupBox* limitsGroup_ = nullptr;
    QButtonGroup* limitChoice_ = nullptr;
    QGroupBox* helpPanel_ = nullptr;
    QPushButton* closeHelpButton_ = nullptr;
    QPushButton* openSummaryButton_ = nullptr;
    QFrame* buttonsFrame_ = nullptr;
    QPushButton* computeButton_ = nullptr;
    QPushButton* clearDataButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    CorrelationDialog* correlationDialog_ = nullptr;  // while it is open
};

}  // namespace brindle
