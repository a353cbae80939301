#include "cli/cli.h"

#include <algorithm>

#include "chart/chart_module_loader.h"
#include "cli/batch.h"
#include "cli/stream_messenger.h"
#include "core/report.h"

namespace brindle::cli {

namespace {

// The case as one row of the batch's table: CSV with its header, or one JSON object.
int WriteSingleRow(const Options& options, const ComputeResult& result, const std::string& reason, std::ostream& out) {
    TableLayout layout;
    layout.variant = options.variant;
    ResultRow row;
    row.texts = options.texts;
    row.limits = LimitsName(options.limits);
    if (result.outcome == ComputeOutcome::Success) {
        row.analysis = result.analysis;
    } else {
        row.error = reason.empty() ? "The analysis failed." : reason;
        for (char& c : row.error)
            if (c == '\r' || c == '\n') c = ' ';
    }
    if (options.format == OutputFormat::Json)
        out << JsonRow(layout, row) << '\n';
    else
        out << CsvHeader(layout) << '\n' << CsvRow(layout, row) << '\n';
    out.flush();
    return result.outcome == ComputeOutcome::Success ? kExitSuccess : kExitRefused;
}

void WriteReport(const Options& options, const ComputeInputs& inputs, const CaseAnalysis& analysis, std::ostream& out) {
    ReportContext context;
    context.variant = options.variant;
    context.programTitle = ProfileFor(options.variant).programTitle;
    context.captions = inputs.captions;
    context.texts = inputs.texts;
    context.notes = options.notes;
    context.limits = options.limits;
    for (const auto& line : ReportBlock(context, analysis, false)) out << line << '\n';
    out.flush();
}

}  // namespace

int RunSingleCase(const Options& options, std::ostream& out, std::ostream& err) {
    ComputeInputs inputs;
    inputs.variant = options.variant;
    inputs.texts = options.texts;
    inputs.captions = InputCaptions(options.variant);
    inputs.limits = options.limits;

    StreamMessenger messenger(err);
    const ComputeResult result = RunCompute(inputs, messenger, nullptr);
    if (options.format != OutputFormat::Text) {
        const int status = WriteSingleRow(options, result, messenger.LastMessage(), out);
        if (status != kExitSuccess) return status;
    } else if (result.outcome != ComputeOutcome::Success) {
        return kExitRefused;
    } else {
        WriteReport(options, inputs, result.analysis, out);
    }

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
        case Mode::Batch: {
            BatchSettings settings;
            settings.defaultLimits = options.limits;
            settings.format = options.format;
            settings.jobs = options.jobs != 0 ? options.jobs : DefaultJobs();
            if (options.batchEquation) {
                Equation equation;
                equation.variant = options.variant;
                std::copy_n(options.texts.begin(), kSummaryInputCount, equation.texts.begin());
                settings.equation = equation;
            }
            return RunBatchFile(options.batchFile, in, settings, out, err);
        }
        case Mode::SingleCase: break;
    }
    return RunSingleCase(options, out, err);
}

}  // namespace brindle::cli
