// One source for both programs; BRINDLE_T_VALUE_VARIANT selects the t-value variant.
#include <clocale>

#include "core/saved_statistics.h"
#include "platform/application.h"
#include "platform/qt_desktop.h"
#include "results/results_window.h"
#include "worksheet/worksheet_window.h"

#ifdef BRINDLE_T_VALUE_VARIANT
constexpr brindle::Variant kVariant = brindle::Variant::TValue;
#else
constexpr brindle::Variant kVariant = brindle::Variant::Correlation;
#endif

int main(int argc, char** argv) {
    const brindle::VariantProfile& profile = brindle::ProfileFor(kVariant);
    brindle::ErrorReportingApplication application(argc, argv);
    // QApplication adopts the user's locale; reports and saved statistics always use the point.
    std::setlocale(LC_NUMERIC, "C");
    application.setApplicationName(QString::fromStdString(profile.executableName));

    brindle::QtDesktop desktop;
    application.ReportErrorsThrough(desktop.Messages());

    brindle::WorksheetWindow worksheet({kVariant, brindle::SavedStatisticsPath(profile.dataFileName)}, desktop);
    brindle::ResultsWindow results(desktop, &worksheet);
    worksheet.SetResultsWindow(&results);
    worksheet.show();
    return application.exec();
}
