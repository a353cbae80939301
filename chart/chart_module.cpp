// The chart module that brindle-cli loads for --chart: Qt with its GUI libraries comes in only here.
// It draws on Qt's offscreen platform, so no display is needed.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>

#include "chart/case_chart.h"
#include "chart/chart_module_abi.h"

namespace {

// Qt's notes on its own set-up (no runtime folder, fonts) are no business of the tool's user; only
// its critical messages reach standard error.
void CriticalOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

void Tell(char* message, std::size_t size, const std::string& text) {
    if (size > 0) std::snprintf(message, size, "%s", text.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int brindle_write_chart(const brindle::ChartModuleRequest* request,
                                                                          char* message, std::size_t messageSize) {
    if (request == nullptr || request->version != brindle::kChartModuleVersion || request->model == nullptr ||
        request->path == nullptr) {
        Tell(message, messageSize, "the chart module belongs to another version of brindle-cli");
        return 1;
    }
    try {
        std::unique_ptr<QApplication> application;
        if (QCoreApplication::instance() == nullptr) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(CriticalOnly);
            static int argc = 1;
            static char name[] = "brindle-cli";
            static char* argv[] = {name, nullptr};
            application = std::make_unique<QApplication>(argc, argv);
            std::setlocale(LC_NUMERIC, "C");  // QApplication adopts the user's locale
        }
        brindle::WriteChartFile(*request->model, request->path);
        return 0;
    } catch (const std::exception& error) {
        Tell(message, messageSize, error.what());
        return 1;
    }
}
