// The correlation matrix of the grid's variables: one small edit per cell, the names as row and column
// headers, the diagonal fixed at 1. A value typed on one side of the diagonal appears on the other as it
// is typed. Continue keeps the values (each a number from -1 to 1, or empty), Clear Data empties the
// cells off the diagonal, Return to Worksheet closes without keeping this visit's edits.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "casework/correlation_table.h"
#include "method/messages.h"

class QLineEdit;
class QPushButton;

namespace brindle {

class CorrelationDialog : public QDialog {
    Q_OBJECT
public:
    CorrelationDialog(std::vector<std::string> names, const CorrelationTable& known, Messenger& messenger,
                      QWidget* parent = nullptr);

    // The table given, with the pairs of these names as the cells now hold them (an empty cell
    // removes its pair); meaningful after Continue.
    const CorrelationTable& Values() const { return values_; }

    QLineEdit* Cell(int row, int column) const { return cells_[row][column]; }

private:
    void CreateControls(const CorrelationTable& known);
    void ConnectHandlers();
    void OnCellEdited(int row, int column, const QString& text);
    void OnContinueClicked();
    void OnClearDataClicked();

    std::vector<std::string> names_;
    Messenger& messenger_;
    CorrelationTable values_;
    std::vector<std::vector<QLineEdit*>> cells_;
    QPushButton* continueButton_ = nullptr;
    QPushButton* clearDataButton_ = nullptr;
    QPushButton* returnButton_ = nullptr;
};

}  // namespace brindle
