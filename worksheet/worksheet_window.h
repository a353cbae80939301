// The worksheet: the program's main window and its only place of data entry. Eight labelled inputs,
// the notes field, the choice of confidence limits and the buttons Compute, Clear Data and Exit.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "casework/compute.h"
#include "casework/variant_profile.h"
#include "platform/desktop.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brindle {

class NotesEdit;
class ResultsWindow;

struct WorksheetSettings {
    Variant variant = Variant::Correlation;
    std::string dataFilePath;  // the saved summary statistics (SavedStatisticsPath)
};

class WorksheetWindow : public QWidget, public StatisticsSaver {
    Q_OBJECT
public:
    WorksheetWindow(WorksheetSettings settings, Desktop& desktop, QWidget* parent = nullptr);
    ~WorksheetWindow() override;

    // The window that Compute shows its reports in; set once, right after both windows exist.
    void SetResultsWindow(ResultsWindow* results) { results_ = results; }

    void SaveCurrentData(const std::array<std::string, kInputCount>& texts) override;
    void LoadPreviousData();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (worksheet_window_layout.cpp).
    void CreateControls();
    void CreateInputRows();
    void CreateLimitsGroup();
    void CreateButtons();
    void SetTabOrder();
    void ConnectHandlers();

    // Handlers.
    void InitializeContents();
    void OnShown();
    void OnComputeClicked();
    void OnClearDataClicked();
    void OnExitClicked();
    bool OnInputKeyPressed(int k, const QKeyEvent& event);  // true when the key is swallowed
    void OnInputKeyReleased(int k);
    void OnAboutTextChanged();

    void FocusInput(int k);
    void ShowResults(const ComputeInputs& inputs, const BivariateCase& numbers, const CaseAnalysis& analysis);
    std::array<std::string, kInputCount> InputTexts() const;
    std::array<std::string, kInputCount> LabelCaptions() const;
    int InputIndexOf(const QObject* object) const;  // 1 to 8, or 0
    std::string SourceText() const;                 // the source field on one line

    WorksheetSettings settings_;
    const VariantProfile& profile_;
    Desktop& desktop_;
    ResultsWindow* results_ = nullptr;

    QPlainTextEdit* aboutText_ = nullptr;
    QFrame* notesFrame_ = nullptr;
    QLabel* notesLabel_ = nullptr;
    NotesEdit* notesEdit_ = nullptr;
    QFrame* inputsFrame_ = nullptr;
    std::array<QLabel*, kInputCount> inputLabels_{};
    std::array<QLineEdit*, kInputCount> inputEdits_{};
    QGroupBox* limitsGroup_ = nullptr;
    QButtonGroup* limitChoice_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    QPlainTextEdit* sourceEdit_ = nullptr;  // where the statistics were published
    QFrame* buttonsFrame_ = nullptr;
    QPushButton* computeButton_ = nullptr;
    QPushButton* clearDataButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
};

}  // namespace brindle
