// The worksheet's controls at their places: the about text, the notes and the buttons where the other
// programs' worksheet has them; the grid, the sample size and the matrix buttons in place of its inputs.
#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "casework/multiple_report.h"
#include "platform/fonts.h"
#include "predictors/multiple_worksheet_window.h"
#include "worksheet/notes_edit.h"
#include "worksheet/worksheet_parts.h"

namespace brindle {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 560;
constexpr int kSystemFontPixels = 13;
// The inputs frame and the help panel share this top and height, so the panel covers the frame
// exactly. The button row follows from them too: 143 + 336 + 11 = 490.
constexpr int kInputsTop = 143;
constexpr int kInputsHeight = 336;
constexpr int kRowHeight = 26;

// Shown as rich text and converted with fromLatin1, so the characters have to stay within Latin-1
// and a literal < or & has to be written as an entity.
const char* const kHelpText =
    "<p><b>Reading a correlation matrix from a published table.</b> Enter the variables in the grid in the "
    "order of the table's rows, the predictors first and the criterion in the last filled row, then choose "
    "<b>Correlations...</b>. The lower triangle is enough: each correlation typed below the diagonal appears "
    "above it. The diagonal is always 1. Check that the order of the variables in the grid matches the order "
    "in the table before copying the values row by row.</p>"
    "<p><b>Loading a summary file.</b> <b>Open summary file...</b> fills the grid, the sample size and the "
    "matrix from a file saved earlier with <b>Save summary as...</b>, or written from R for a data frame "
    "<tt>d</tt> of the control sample's scores with</p>"
    "<p><tt>write.csv(cbind(variable = names(d), mean = colMeans(d), sd = sapply(d, sd), cor(d)), "
    "\"summary.csv\")</tt></p>"
    "<p>The last variable of the file becomes the criterion. Then type the individual's scores and the sample "
    "size, if the file does not give it.</p>";

}  // namespace

// The order matters: the limits, the source field and the grid are children of inputsFrame_, and
// CreateButtons reads the position of buttonsFrame_, so each frame comes before what depends on
// it.
void MultipleWorksheetWindow::CreateControls() {
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansSerifFont(kSystemFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    aboutText_ = CreateAboutText(this);
    aboutText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    inputsFrame_ = Frame(this, "inputsFrame", {12, kInputsTop, 768, kInputsHeight}, QFrame::Raised);
    CreateLimitsGroup();
    // These places are relative to inputsFrame_. The edit ends at 206 + 118 = 324, inside the
    // frame's height of 336, and at 8 + 176 = 184 across, just left of the grid at 192.
    const SourceField source = CreateSourceField(inputsFrame_, {8, 186, 176, 16}, {8, 206, 176, 118});
    sourceLabel_ = source.label;
    sourceEdit_ = source.edit;
    CreateGrid();

    const NotesRow notes = CreateNotesRow(this);
    notesFrame_ = notes.frame;
    notesLabel_ = notes.label;
    notesEdit_ = notes.edit;

    CreateHelpPanel();

    buttonsFrame_ = Frame(this, "buttonsFrame", {12, kInputsTop + kInputsHeight + 11, 768, 49}, QFrame::Sunken);
    CreateButtons();
}

void MultipleWorksheetWindow::CreateLimitsGroup() {
    const LimitsChoice limits = CreateLimitsChoice(inputsFrame_);
    limitsGroup_ = limits.group;
    limitChoice_ = limits.buttons;
}

void MultipleWorksheetWindow::CreateGrid() {
    auto* caption =
        new QLabel(QStringLiteral("One variable per row: the predictors, then the criterion (Y)"), inputsFrame_);
    caption->setObjectName(QStringLiteral("gridCaption"));
    caption->setFont(SansSerifFont(kSystemFontPixels, true));
    caption->setGeometry(192, 8, 568, 18);

    grid_ = new QTableWidget(kGridRows, kGridColumns, inputsFrame_);
    grid_->setObjectName(QStringLiteral("dataGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Mean"), QStringLiteral("SD"),
                                      QStringLiteral("Individual's score")});
    grid_->horizontalHeader()->setFont(SansSerifFont(kSystemFontPixels, true));
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Fixed rows keep the height worked out below true; a row the user could stretch would push
    // the last ones out of the grid.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setColumnWidth(kNameColumn, 196);
    grid_->setColumnWidth(kMeanColumn, 100);
    grid_->setColumnWidth(kSdColumn, 100);
    // The score column takes what the other three leave: 568 - 196 - 100 - 100 = 172 pixels, less
    // the row header and the frame.
    grid_->horizontalHeader()->setStretchLastSection(true);
    // No scroll bars are needed as long as the grid is tall enough for its rows, which the height
    // calculation below takes care of.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves from cell to cell inside the grid instead of on to the next control.
    grid_->setTabKeyNavigation(true);
    // These triggers include a change of the current cell, so a cell opens for typing as soon as
    // it becomes current, also when FocusCell selects it.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            // A new QTableWidget has no items and item() returns null for such cells; SetCellText
            // depends on these being here.
            auto* item = new QTableWidgetItem;
            if (column != kNameColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, column, item);
        }
    // Header, rows and the frame line at top and bottom. One more grid row adds 26 pixels here and
    // moves the controls placed from the grid's lower edge down by as much.
    const int height =
        grid_->horizontalHeader()->sizeHint().height() + kGridRows * kRowHeight + 2 * grid_->frameWidth();
    grid_->setGeometry(192, 30, 568, height);

    // QRect::bottom() is the last row of pixels, top + height - 1, so a grid 200 high gives 30 +
    // 200 - 1 + 12 = 241.
    const int below = grid_->geometry().bottom() + 12;
    sampleSizeLabel_ = new QLabel(QString::fromLatin1(kSampleSizeCaption), inputsFrame_);
    sampleSizeLabel_->setObjectName(QStringLiteral("sampleSizeLabel"));
    sampleSizeLabel_->setFont(SansSerifFont(kSystemFontPixels, true));
    // Four pixels down centres the 16 pixel label on the 24 pixel edit beside it.
    sampleSizeLabel_->setGeometry(192, below + 4, 100, 16);
    sampleSizeEdit_ = new QLineEdit(inputsFrame_);
    sampleSizeEdit_->setObjectName(QStringLiteral("sampleSizeEdit"));
    sampleSizeEdit_->setFont(SansSerifFont(kSystemFontPixels, true));
    // Wide enough for the largest sample size, 2147483647, as a summary file can give it.
    const int sampleSizeWidth = QFontMetrics(sampleSizeEdit_->font()).horizontalAdvance(QStringLiteral("2147483647")) + 16;
    sampleSizeEdit_->setGeometry(300, below, sampleSizeWidth, 24);

    // The edit's height of 24 plus a gap of 12. The three buttons, 180 wide with gaps of 14, end
    // at 580 + 180 = 760, flush with the grid's right edge at 192 + 568.
    const int buttonsTop = below + 36;
    correlationsButton_ =
        SystemButton(inputsFrame_, "correlationsButton", "Correlations...", {192, buttonsTop, 180, 37});
    helpButton_ = SystemButton(inputsFrame_, "helpButton", "Help with matrix...", {386, buttonsTop, 180, 37});
    saveSummaryButton_ =
        SystemButton(inputsFrame_, "saveSummaryButton", "Save summary as...", {580, buttonsTop, 180, 37});
}

void MultipleWorksheetWindow::CreateHelpPanel() {
    helpPanel_ = new QGroupBox(QStringLiteral("Help with the correlation matrix"), this);
    helpPanel_->setObjectName(QStringLiteral("helpPanel"));
    helpPanel_->setGeometry(12, kInputsTop, 768, kInputsHeight);
    // Without its own background the inputs underneath would show through the panel.
    helpPanel_->setAutoFillBackground(true);
    helpPanel_->setFont(SansSerifFont(kSystemFontPixels, true));

    auto* text = new QLabel(QString::fromLatin1(kHelpText), helpPanel_);
    text->setObjectName(QStringLiteral("helpText"));
    // Child widgets inherit the panel's bold title font, so the text sets the regular one for
    // itself.
    text->setFont(SansSerifFont(kSystemFontPixels));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The geometry is left empty because the panel's layout places both buttons.
    closeHelpButton_ = SystemButton(helpPanel_, "closeHelpButton", "Close Help", {});
    openSummaryButton_ = SystemButton(helpPanel_, "openSummaryButton", "Open summary file...", {});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openSummaryButton_);
    buttons->addStretch();
    buttons->addWidget(closeHelpButton_);
    for (QPushButton* button : {openSummaryButton_, closeHelpButton_}) button->setMinimumSize(180, 37);

    auto* panel = new QVBoxLayout(helpPanel_);
    // The stretch of 1 gives the spare height to the text and keeps the buttons at the bottom.
    panel->addWidget(text, 1);
    panel->addLayout(buttons);
    helpPanel_->hide();
}

void MultipleWorksheetWindow::CreateButtons() {
    // The buttons are children of the window, not of the frame, so they use window coordinates and
    // have to be created after the frame to lie above it. The top is 490 + 6 = 496, and 6 + 37 + 6
    // fills the frame's height of 49.
    const int top = buttonsFrame_->y() + 6;
    computeButton_ = SystemButton(this, "computeButton", "Compute", {28, top, 165, 37});
    clearDataButton_ = SystemButton(this, "clearDataButton", "Clear Data ", {220, top, 161, 37});
    exitButton_ = SystemButton(this, "exitButton", "Exit", {603, top, 161, 37});
}

// Each call links the last widget to the next one and then moves previous on, so the order of the
// calls is the Tab order. The controls, including the limit buttons, must exist by now.
void MultipleWorksheetWindow::SetTabOrder() {
    QWidget* previous = grid_;
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(sampleSizeEdit_);
    chain(correlationsButton_);
    chain(helpButton_);
    chain(saveSummaryButton_);
    for (QAbstractButton* item : limitChoice_->buttons()) chain(item);
    chain(notesEdit_);
    chain(computeButton_);
    chain(clearDataButton_);
    chain(exitButton_);
}

}  // namespace brindle
