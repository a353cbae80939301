// brindle_m, the program with several predictors: its worksheet and the results window.
#include <QStandardPaths>
#include <clocale>

#include "casework/saved_statistics.h"
#include "platform/application.h"
#include "platform/qt_desktop.h"
#include "predictors/multiple_worksheet_window.h"
#include "results/results_window.h"

constexpr const char* kExecutableName = "brindle_m";
constexpr const char* kDataFileName = "brindle_m.csv";            // in the summary file's format
constexpr const char* kDesktopFileName = "org.brindle.BrindleM";  // data/org.brindle.BrindleM.desktop

int main(int argc, char** argv) {
    brindle::ErrorReportingApplication application(argc, argv);
    // QApplication adopts the user's locale; reports and saved statistics always use the point.
    std::setlocale(LC_NUMERIC, "C");
    application.setApplicationName(QString::fromLatin1(kExecutableName));
    application.setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    application.setDesktopFileName(QString::fromLatin1(kDesktopFileName));

    brindle::QtDesktop desktop;
    application.ReportErrorsThrough(desktop.Messages());

    // As for the other programs: beside the program when it may write there, else ~/.local/share/brindle_m.
    const std::string userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    const std::string dataFilePath =
        brindle::SavedStatisticsPath(brindle::GetProgramFolder(), userDataFolder, kDataFileName);
    brindle::MultipleWorksheetWindow worksheet(dataFilePath, desktop);
    brindle::ResultsWindow results(desktop, &worksheet);
    worksheet.SetResultsWindow(&results);
    worksheet.show();
    return application.exec();
}
