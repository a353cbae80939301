/*
 * Gathers report text in an editable memo and lets the user save, print or clear it before
 * returning to the worksheet or quitting. AppendLines is the way in for the program; the save and
 * print handlers read the memo at the moment of the click, including anything typed by hand. Both
 * print commands meet in Print, which sets the font and reports platform errors. The constructor
 * builds the widgets and menu before it links them.
 */
#include "results/template_results.h"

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

#include "core/file_writer.h"
#include "platform/fonts.h"

namespace brindle {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;
constexpr int kMemoFontPixels = 12;
constexpr int kWindowFontPixels = 11;
constexpr int kPrintPoints = 8;

// QPlainTextEdit separates its lines with U+2029 in selections.
QString WithNewlines(QString text) {
    // Converts the selection to the same line feeds that toPlainText gives, so both print commands
    // pass Print one form of text.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

}  // namespace

// CreateControls and CreateMenu must come first: the later steps dereference or connect the
// pointers they fill, which are null until then.
TfrmTemplateResults::TfrmTemplateResults(Desktop& desktop, QWidget* worksheet, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      desktop_(desktop),
      worksheet_(worksheet) {
    CreateControls();
    CreateMenu();
    SetTabOrder();
    ConnectHandlers();
    FormCreate();
}

TfrmTemplateResults::~TfrmTemplateResults() = default;

void TfrmTemplateResults::CreateControls() {
    setWindowTitle(QStringLiteral("Output"));
    setFont(SansSerifFont(kWindowFontPixels));
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    // The window follows its layout's size and cannot be resized, which the fixed coordinates of
    // the children depend on.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(12, 2, 765, 468);

    memoResults = new QPlainTextEdit(Panel1);
    memoResults->setObjectName(QStringLiteral("memoResults"));
    // Relative to Panel1, with an inset of 8 pixels all round: 8 + 749 + 8 = 765 and 8 + 452 + 8 =
    // 468.
    memoResults->setGeometry(8, 8, 749, 452);
    memoResults->setFont(CourierNewPixels(kMemoFontPixels));
    memoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette black = memoResults->palette();
    black.setColor(QPalette::Text, Qt::black);
    memoResults->setPalette(black);

    Panel2 = new QFrame(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(12, 482, 765, 49);

    // Placed by client coordinates so that the row lies over Panel2: it spans 488 to 525 inside
    // the panel's 482 to 531.
    cmdSaveOutput = SystemButton(client, "cmdSaveOutput", "Save Output", {28, 488, 161, 37});
    cmdClearResults = SystemButton(client, "cmdClearResults", "Clear Results", {220, 488, 161, 37});
    cmdReturn = SystemButton(client, "cmdReturn", "Return to Worksheet", {411, 488, 161, 37});
    cmdExit = SystemButton(client, "cmdExit", "Exit", {603, 488, 161, 37});

    // Centres by the client's size alone, and leaves the placement to the window system when no
    // screen is reported.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
}

void TfrmTemplateResults::CreateMenu() {
    QMenu* printerOptions = menuBar()->addMenu(QStringLiteral("Printer options..."));
    mnuPrint = printerOptions->addAction(QStringLiteral("Print All"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintSelection = printerOptions->addAction(QStringLiteral("Print Selection"));
    mnuPrintSelection->setObjectName(QStringLiteral("mnuPrintSelection"));
}

// Tab runs through one chain from the memo to Exit; a new button has to be spliced in by changing
// the pair on either side of it.
void TfrmTemplateResults::SetTabOrder() {
    setTabOrder(memoResults, cmdSaveOutput);
    setTabOrder(cmdSaveOutput, cmdClearResults);
    setTabOrder(cmdClearResults, cmdReturn);
    setTabOrder(cmdReturn, cmdExit);
}

void TfrmTemplateResults::ConnectHandlers() {
    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this, &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
    connect(mnuPrint, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintSelectionClick);
}

void TfrmTemplateResults::FormCreate() {
    memoResults->clear();
    cmdReturn->setFocus();  // the first showing starts on "Return to Worksheet"
}

// Asks the document rather than counting lines, because an empty memo still has one block.
bool TfrmTemplateResults::HasLines() const { return !memoResults->document()->isEmpty(); }

// An empty vector is not a no-op once the memo has text: the joined string is empty, but the
// separator is still added and leaves a blank line.
void TfrmTemplateResults::AppendLines(const std::vector<std::string>& lines) {
    QStringList added;
    for (const std::string& line : lines) added.append(QString::fromStdString(line));
    QString text = added.join(u'\n');
    if (HasLines()) text.prepend(u'\n');
    // Appended at the caret, which stays behind the new lines in view, as a memo's line list does.
    QTextCursor end = memoResults->textCursor();
    // Without this move the report would be inserted at the user's caret, and a selection there
    // would be replaced by it.
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // The edits were made through a copy of the cursor, so it has to be handed back before the
    // memo can scroll to it.
    memoResults->setTextCursor(end);
    memoResults->ensureCursorVisible();
}

void TfrmTemplateResults::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Skips shows that the window system starts itself, so restoring the window does not also
    // raise and activate it from here.
    if (!event->spontaneous()) FormShow();
}

void TfrmTemplateResults::FormShow() {
    raise();
    activateWindow();
}

// Without border icons the window is left only through its own buttons.
void TfrmTemplateResults::closeEvent(QCloseEvent* event) { event->ignore(); }

void TfrmTemplateResults::cmdSaveOutputClick() {
    const std::optional<QString> chosen = desktop_.ChooseSaveFile(this, saveName_);
    // No value means the dialog was cancelled; the remembered name and the disk are left as they
    // were.
    if (!chosen) return;
    saveName_ = *chosen;
    QString text = memoResults->toPlainText();
    // Done on the copied text, so the memo keeps its single line feeds.
    text.replace(u'\n', QStringLiteral("\r\n"));
    // Not QSaveFile: Qt 6.4 reports success when the disk fills during its final flush, leaving a
    // truncated file. The core's writer checks every write and renames only a complete file.
    try {
        ReplaceFile(QFile::encodeName(*chosen).toStdString(), text.toLocal8Bit().toStdString());
    } catch (const FileError& error) {
        desktop_.Messages().Error(error.what());
    }
}

void TfrmTemplateResults::cmdClearResultsClick() { memoResults->clear(); }

void TfrmTemplateResults::cmdReturnClick() {
    hide();
    if (worksheet_ != nullptr) worksheet_->show();
}

void TfrmTemplateResults::cmdExitClick() {
    // Declining the question leaves the window and its text as they are.
    if (desktop_.Messages().Confirmation("Exit from program?")) desktop_.Quit();
}

void TfrmTemplateResults::mnuPrintClick() { Print(memoResults->toPlainText()); }

void TfrmTemplateResults::mnuPrintSelectionClick() {
    const QTextCursor cursor = memoResults->textCursor();
    // Stops before Print, which has no check of its own for empty text.
    if (!cursor.hasSelection()) {
        desktop_.Messages().Warning("You have not selected any text.");
        return;
    }
    Print(WithNewlines(cursor.selectedText()));
}

void TfrmTemplateResults::Print(const QString& text) {
    QFont font = memoResults->font();
    // Changes only the local copy of the memo's font; the pixel size used on screen gives way to 8
    // points on paper.
    font.setPointSize(kPrintPoints);
    try {
        desktop_.PrintText(text + u'\n', font);
    } catch (const PlatformError& error) {
        desktop_.Messages().Error(error.what());
    }
}

}  // namespace brindle
