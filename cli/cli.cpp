#include "cli/cli.h"

#include "chart/chart_module_loader.h"
#include "cli/batch.h"
#include "cli/stream_messenger.h"
#include "core/report.h"

namespace brindle::cli {

int RunSingleCase(const Options& options, std::ostream& out, std::ostream& err) {
    ComputeInputs inputs;
    inputs.variant = options.variant;
    inputs.texts = options.texts;
    inputs.captions = InputCaptions(options.variant);
    inputs.limits = options.limits;

    StreamMessenger messenger(err);
    const ComputeResult result = RunCompute(inputs, messenger, nullptr);
    if (result.outcome != ComputeOutcome::Success) return kExitRefused;

    ReportContext context;
    context.variant = options.variant;
    context.programTitle = ProfileFor(options.variant).programTitle;
    context.captions = inputs.captions;
    context.texts = inputs.texts;
    context.notes = options.notes;
    context.limits = options.limits;
    for (const auto& line : ReportBlock(context, result.analysis, false)) out << line << '\n';
    out.flush();

    if (!options.chartFile.empty()) {
        const ChartCase chartCase{inputs, result.analysis, options.notes.empty() ? "" : options.notes.front()};
        if (std::string error; !WriteChartThroughModule(chartCase, options.chartFile, error)) {
            err << "brindle-cli: the chart was not written: " << error << '\n';
            return kExitChart;
        }
    }
    return kExitSuccess;
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "brindle-cli: " << parsed.error << "\n" << ShortUsage() << "Try 'brindle-cli --help' for more.\n";
        return kExitUsage;
    }
    const Options& options = parsed.options;
    switch (options.mode) {
        case Mode::Help: out << Help(); return kExitSuccess;
        case Mode::Version: out << "brindle-cli " << BRINDLE_VERSION << '\n'; return kExitSuccess;
        case Mode::Batch: return RunBatchFile(options.batchFile, in, options.limits, out, err);
        case Mode::SingleCase: break;
    }
    return RunSingleCase(options, out, err);
}

}  // namespace brindle::cli
