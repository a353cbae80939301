// The results window: the reports of every Compute, one after another in one editable memo, with Save
// Output, Print All, Print Selection, Clear Results, Return to Worksheet and Exit.
#pragma once

#include <string>
#include <vector>

#include <QMainWindow>

#include "platform/desktop.h"

class QAction;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace brindle {

class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT
public:
    TfrmTemplateResults(Desktop& desktop, QWidget* worksheet, QWidget* parent = nullptr);
    ~TfrmTemplateResults() override;

    // Whether the memo holds at least one line (then the next report opens with a separator).
    bool HasLines() const;
    void AppendLines(const std::vector<std::string>& lines);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void SetTabOrder();
    void ConnectHandlers();

    void FormCreate();
    void FormShow();
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();

    void Print(const QString& text);

    Desktop& desktop_;
    QWidget* worksheet_;
    QString saveName_ = QStringLiteral("results.txt");

    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* cmdSaveOutput = nullptr;
    QPushButton* cmdClearResults = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintSelection = nullptr;
};

}  // namespace brindle
