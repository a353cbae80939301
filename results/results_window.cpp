/*
 * Collects successive reports in one editable box; saving, printing and PDF export read that box,
 * so the user's edits go out with them. AppendLines adds text at the end, while SetLastChart keeps
 * the latest chart, enables its menu item and refreshes a chart window that already exists. A PDF
 * gets the chart as well when there is one. Chosen file names are remembered separately for text
 * and PDF, and file or platform errors end in a message box instead of leaving the handler.
 */
#include "results/results_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <utility>

#include "chart/case_chart.h"
#include "formats/file_writer.h"
#include "platform/fonts.h"
#include "platform/text_channel.h"
#include "results/chart_window.h"

namespace brindle {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;
constexpr int kResultsFontPixels = 12;
constexpr int kWindowFontPixels = 11;
constexpr int kPrintPoints = 8;
constexpr double kPictureDpi = 96;  // the chart page is laid out as on a screen, then scaled to the paper

// QPlainTextEdit separates its lines with U+2029 in selections.
QString WithNewlines(QString text) {
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

}  // namespace

// The order of the steps matters: the tab order, the connections and the initial focus all use
// widgets and actions that the first two calls create.
ResultsWindow::ResultsWindow(Desktop& desktop, QWidget* worksheet, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      desktop_(desktop),
      worksheet_(worksheet) {
    CreateControls();
    CreateMenu();
    SetTabOrder();
    ConnectHandlers();
    InitializeContents();
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::CreateControls() {
    setWindowTitle(QStringLiteral("Output"));
    setFont(SansSerifFont(kWindowFontPixels));
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    // Ties the window to the size its layout asks for, the fixed client plus the menu bar, so the
    // user cannot resize it and the absolute positions below stay valid.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    reportFrame_ = new QFrame(client);
    reportFrame_->setObjectName(QStringLiteral("reportFrame"));
    reportFrame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    reportFrame_->setGeometry(12, 2, 765, 468);

    resultsEdit_ = new QPlainTextEdit(reportFrame_);
    resultsEdit_->setObjectName(QStringLiteral("resultsEdit"));
    // Leaves 8 pixels on each side of the frame: 765 - 16 = 749 wide and 468 - 16 = 452 high.
    resultsEdit_->setGeometry(8, 8, 749, 452);
    resultsEdit_->setFont(CourierNewPixels(kResultsFontPixels));
    resultsEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    resultsEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resultsEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette black = resultsEdit_->palette();
    black.setColor(QPalette::Text, Qt::black);
    // Keeps the report text black whatever text colour the desktop theme supplies.
    resultsEdit_->setPalette(black);

    buttonsFrame_ = new QFrame(client);
    buttonsFrame_->setObjectName(QStringLiteral("buttonsFrame"));
    buttonsFrame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    buttonsFrame_->setGeometry(12, 482, 765, 49);

    // The rectangles are in client coordinates, not those of buttonsFrame_. A button starts at 488
    // - 482 = 6 pixels below the frame's top, and 6 + 37 + 6 fills its height of 49.
    saveOutputButton_ = SystemButton(client, "saveOutputButton", "Save Output", {28, 488, 161, 37});
    clearResultsButton_ = SystemButton(client, "clearResultsButton", "Clear Results", {220, 488, 161, 37});
    returnButton_ = SystemButton(client, "returnButton", "Return to Worksheet", {411, 488, 161, 37});
    exitButton_ = SystemButton(client, "exitButton", "Exit", {603, 488, 161, 37});

    // Without a screen the position is left to the window system. The offset is half the client,
    // 396 by 277, so the menu bar and title are not counted in the centring.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
}

void ResultsWindow::CreateMenu() {
    QMenu* printerOptions = menuBar()->addMenu(QStringLiteral("Printer options..."));
    printAllAction_ = printerOptions->addAction(QStringLiteral("Print All"));
    printAllAction_->setObjectName(QStringLiteral("printAllAction"));
    printSelectionAction_ = printerOptions->addAction(QStringLiteral("Print Selection"));
    printSelectionAction_->setObjectName(QStringLiteral("printSelectionAction"));
    saveAsPdfAction_ = printerOptions->addAction(QStringLiteral("Save as PDF..."));
    saveAsPdfAction_->setObjectName(QStringLiteral("saveAsPdfAction"));

    QMenu* chart = menuBar()->addMenu(QStringLiteral("Chart"));
    showChartAction_ = chart->addAction(QStringLiteral("Show Chart of the Last Case"));
    showChartAction_->setObjectName(QStringLiteral("showChartAction"));
    showChartAction_->setEnabled(false);  // until a Compute has given a case
}

void ResultsWindow::SetTabOrder() {
    // Each call places its second widget directly after its first, so the pairs must form one
    // chain for Tab to follow the buttons from left to right.
    setTabOrder(resultsEdit_, saveOutputButton_);
    setTabOrder(saveOutputButton_, clearResultsButton_);
    setTabOrder(clearResultsButton_, returnButton_);
    setTabOrder(returnButton_, exitButton_);
}

void ResultsWindow::ConnectHandlers() {
    connect(saveOutputButton_, &QPushButton::clicked, this, &ResultsWindow::OnSaveOutputClicked);
    connect(clearResultsButton_, &QPushButton::clicked, this, &ResultsWindow::OnClearResultsClicked);
    connect(returnButton_, &QPushButton::clicked, this, &ResultsWindow::OnReturnClicked);
    connect(exitButton_, &QPushButton::clicked, this, &ResultsWindow::OnExitClicked);
    connect(printAllAction_, &QAction::triggered, this, &ResultsWindow::OnPrintAllTriggered);
    connect(printSelectionAction_, &QAction::triggered, this, &ResultsWindow::OnPrintSelectionTriggered);
    connect(saveAsPdfAction_, &QAction::triggered, this, &ResultsWindow::OnSaveAsPdfTriggered);
    connect(showChartAction_, &QAction::triggered, this, &ResultsWindow::OnShowChartTriggered);
}

void ResultsWindow::InitializeContents() {
    resultsEdit_->clear();
    returnButton_->setFocus();  // the first showing starts on "Return to Worksheet"
}

// A document with one blank line is still empty here, so appending a lone empty string to an empty
// box leaves this false.
bool ResultsWindow::HasLines() const { return !resultsEdit_->document()->isEmpty(); }

// The lines are joined without a trailing newline; the separator is put in front of the next batch
// instead. With "a" in the box, appending b and c inserts "\nb\nc" and gives three lines.
void ResultsWindow::AppendLines(const std::vector<std::string>& lines) {
    QStringList added;
    for (const std::string& line : lines) added.append(QString::fromStdString(line));
    QString text = added.join(u'\n');
    if (HasLines()) text.prepend(u'\n');
    // Appended at the caret, which stays behind the new lines in view, as a list of lines does.
    QTextCursor end = resultsEdit_->textCursor();
    // The cursor is a copy, so moving it does not disturb the widget. Moving to the end first
    // keeps the report from landing inside text where the user last clicked.
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // Puts the caret after the insertion and drops any selection the user had, which
    // ensureCursorVisible then relies on to scroll to the end.
    resultsEdit_->setTextCursor(end);
    resultsEdit_->ensureCursorVisible();
}

// Replaces the previous chart entirely. An existing chart window is updated even while hidden; a
// missing one is not created here, since OnShowChartTriggered passes it the stored chart on
// creation.
void ResultsWindow::SetLastChart(CaseChartModel chart) {
    lastChart_ = std::move(chart);
    showChartAction_->setEnabled(true);
    if (chartWindow_ != nullptr) chartWindow_->ShowCase(*lastChart_);
}

void ResultsWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from the minimised
    // state; only showings by the program bring the window to the front.
    if (!event->spontaneous()) OnShown();
}

void ResultsWindow::OnShown() {
    raise();
    activateWindow();
}

// Without border icons the window is left only through its own buttons.
void ResultsWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void ResultsWindow::OnSaveOutputClicked() {
    const std::optional<QString> chosen = desktop_.ChooseSaveFile(this, saveName_, QStringLiteral("*.txt"));
    if (!chosen) return;
    // Kept even if the write below fails, so a retry offers the same name.
    saveName_ = *chosen;
    QString text = resultsEdit_->toPlainText();
    // The box yields bare line feeds, so each becomes a CR LF pair: "a\nb" is written as "a\r\nb".
    text.replace(u'\n', QStringLiteral("\r\n"));
    // Not QSaveFile: Qt 6.4 reports success when the disk fills during its final flush, leaving a
    // truncated file. The core's writer checks every write and renames only a complete file.
    try {
        ReplaceFile(QFile::encodeName(*chosen).toStdString(), text.toLocal8Bit().toStdString());
    } catch (const FileError& error) {
        desktop_.Messages().Error(error.what());
    }
}

// Clears the text alone: lastChart_ remains, so the chart command stays enabled and a later PDF
// still contains the chart.
void ResultsWindow::OnClearResultsClicked() { resultsEdit_->clear(); }

void ResultsWindow::OnReturnClicked() {
    hide();
    // The worksheet pointer may be null, in which case the window just hides.
    if (worksheet_ != nullptr) worksheet_->show();
}

void ResultsWindow::OnExitClicked() {
    if (desktop_.Messages().Confirmation("Exit from program?")) desktop_.Quit();
}

void ResultsWindow::OnPrintAllTriggered() { Print(resultsEdit_->toPlainText()); }

void ResultsWindow::OnPrintSelectionTriggered() {
    const QTextCursor cursor = resultsEdit_->textCursor();
    // An empty selection is refused here, so it never reaches the printer as a blank page.
    if (!cursor.hasSelection()) {
        desktop_.Messages().Warning("You have not selected any text.");
        return;
    }
    Print(WithNewlines(cursor.selectedText()));
}

void ResultsWindow::OnSaveAsPdfTriggered() {
    const std::optional<QString> chosen = desktop_.ChooseSaveFile(this, pdfName_, QStringLiteral("*.pdf"));
    if (!chosen) return;
    pdfName_ = *chosen;
    PicturePage chartPage;
    // Without a chart the callback stays empty and the PDF call receives no picture to draw.
    if (lastChart_)
        chartPage = [this](QPainter& painter, const QRectF& page) {
            // Converts device units to 96 dpi units. On a 1200 dpi device the scale is 0.08, so a
            // page 9000 units wide is laid out as 720 wide and text and lines keep screen
            // proportions.
            const double scale = kPictureDpi / painter.device()->logicalDpiX();
            RenderCaseChart(*lastChart_, painter, page, page.size() * scale);
        };
    try {
        // The same text and font as Print All, through the same channel, so the pages come out alike.
        const QByteArray pdf = PdfThroughChannel(resultsEdit_->toPlainText() + u'\n', PrintFont(), chartPage);
        // Reached only once the whole PDF is in memory, so a failure while producing it leaves an
        // existing file untouched.
        ReplaceFile(QFile::encodeName(*chosen).toStdString(), pdf.toStdString());
    } catch (const PlatformError& error) {
        desktop_.Messages().Error(error.what());
    } catch (const FileError& error) {
        desktop_.Messages().Error(error.what());
    }
}

void ResultsWindow::OnShowChartTriggered() {
    if (!lastChart_) return;
    // Created once with this window as parent, which therefore deletes it; later calls reuse it.
    if (chartWindow_ == nullptr) chartWindow_ = new ChartWindow(desktop_, this);
    chartWindow_->ShowCase(*lastChart_);
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

QFont ResultsWindow::PrintFont() const {
    QFont font = resultsEdit_->font();
    // Works on a copy of the box's font. Setting a point size replaces the pixel size, so the
    // print size does not depend on the screen's, and the box itself is unchanged.
    font.setPointSize(kPrintPoints);
    return font;
}

void ResultsWindow::Print(const QString& text) {
    try {
        // The added newline terminates the last line, which the box's text does not do itself.
        desktop_.PrintText(text + u'\n', PrintFont());
    } catch (const PlatformError& error) {
        desktop_.Messages().Error(error.what());
    }
}

}  // namespace brindle
