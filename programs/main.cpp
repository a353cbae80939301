// One source for both programs; BRINDLE_T_VALUE_VARIANT selects the t-value variant.
#include <QStandardPaths>
#include <clocale>

#include "casework/saved_statistics.h"
#include "platform/application.h"
#include "platform/qt_desktop.h"
#include "results/results_window.h"
#include "worksheet/worksheet_window.h"

#ifdef BRINDLE_T_VALUE_VARIANT
constexpr brindle::Variant kVariant = brindle::Variant::TValue;
constexpr const char* kDesktopFileName = "org.brindle.BrindleT";  // data/org.brindle.BrindleT.desktop
#else
constexpr brindle::Variant kVariant = brindle::Variant::Correlation;
constexpr const char* kDesktopFileName = "org.brindle.Brindle";
#endif

int main(int argc, char** argv) {
    const brindle::VariantProfile& profile = brindle::ProfileFor(kVariant);
    brindle::ErrorReportingApplication application(argc, argv);
    // QApplication adopts the user's locale; reports and saved statistics always use the point.
    std::setlocale(LC_NUMERIC, "C");
    application.setApplicationName(QString::fromStdString(profile.executableName));
    application.setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    application.setDesktopFileName(QString::fromLatin1(kDesktopFileName));

    brindle::QtDesktop desktop;
    application.ReportErrorsThrough(desktop.Messages());

    // Installed under /usr/bin the program's folder is not the user's to write: the statistics then live in
    // the user's data folder (~/.local/share/brindle).
    const std::string userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    const std::string dataFilePath =
        brindle::SavedStatisticsPath(brindle::GetProgramFolder(), userDataFolder, profile.dataFileName);
    brindle::WorksheetWindow worksheet({kVariant, dataFilePath}, desktop);
    brindle::ResultsWindow results(desktop, &worksheet);
    worksheet.SetResultsWindow(&results);
    worksheet.show();
    return application.exec();
}
