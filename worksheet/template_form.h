// The worksheet: the program's main window and its only place of data entry. Eight labelled inputs,
// the notes field, the choice of confidence limits and the buttons Compute, Clear Data and Exit.
#pragma once

#include <array>
#include <string>

#include <QWidget>

#include "core/analysis.h"
#include "core/variant_profile.h"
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

class NotesMemo;
class TfrmTemplateResults;

struct WorksheetSettings {
    Variant variant = Variant::Correlation;
    std::string dataFilePath;  // the saved summary statistics; the programs keep it beside the executable
};

class TfrmTemplate : public QWidget, public StatisticsSaver {
    Q_OBJECT
public:
    TfrmTemplate(WorksheetSettings settings, Desktop& desktop, QWidget* parent = nullptr);
    ~TfrmTemplate() override;

    // The window that Compute shows its reports in; set once, right after both windows exist.
    void SetResultsWindow(TfrmTemplateResults* results) { results_ = results; }

    void SaveCurrentData(const std::array<std::string, kInputCount>& texts) override;
    void LoadPreviousData();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (template_form_layout.cpp).
    void CreateControls();
    void CreateInputRows();
    void CreateRadioGroup();
    void CreateButtons();
    void SetTabOrder();
    void ConnectHandlers();

    // Handlers.
    void FormCreate();
    void FormShow();
    void cmdComputeClick();
    void btnclearDataClick();
    void ExitBtnClick();
    bool txtInputKeyPress(int k, const QKeyEvent& event);  // true when the key is swallowed
    void txtInputKeyUp(int k);
    void memoCommentsEnter();
    void memoCommentsExit();
    void memoCommentsKeyUp(int key);
    void DescripFldChange();

    void FocusInput(int k);
    void ShowResults(const ComputeInputs& inputs, const CaseAnalysis& analysis);
    std::array<std::string, kInputCount> InputTexts() const;
    std::array<std::string, kInputCount> LabelCaptions() const;
    int InputIndexOf(const QObject* object) const;  // 1 to 8, or 0

    WorksheetSettings settings_;
    const VariantProfile& profile_;
    Desktop& desktop_;
    TfrmTemplateResults* results_ = nullptr;

    QPlainTextEdit* DescripFld = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* lblComments = nullptr;
    NotesMemo* memoComments = nullptr;
    QFrame* Panel1 = nullptr;
    std::array<QLabel*, kInputCount> Labels{};
    std::array<QLineEdit*, kInputCount> txtInputs{};
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* limitChoice_ = nullptr;
    QFrame* pan1 = nullptr;
    QPushButton* cmdCompute = nullptr;
    QPushButton* btnclearData = nullptr;
    QPushButton* ExitBtn = nullptr;
};

}  // namespace brindle
