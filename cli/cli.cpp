/*
 * Runs a parsed command line and turns its outcome into an exit status. RunCli parses first,
 * answers help and version at once, prepares the settings of a batch, and hands a single case to
 * the path for one predictor or for several. Both single-case paths keep the same order: fill the
 * inputs, compute with a StreamMessenger on err, write a report or a table row to out, and draw
 * the chart last. The messenger's last message becomes the error column of a refused case.
 * LoadEquation serves a single case and a batch alike.
 */
#include "cli/cli.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "casework/batch.h"
#include "casework/cell_text.h"
#include "casework/multiple_report.h"
#include "casework/report.h"
#include "chart/chart_module_loader.h"
#include "cli/stream_messenger.h"
#include "formats/summary_file.h"

namespace brindle::cli {

namespace {

// Each line break as one blank, so that a message fits in one field.
std::string OneLine(std::string text) {
    // Each character is replaced on its own, so a CR LF pair becomes two blanks and the text keeps
    // its length.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// One case in the batch's table: CSV with its header, or one JSON object.
template <typename Layout, typename Row>
void WriteTableRow(OutputFormat format, const Layout& layout, const Row& row, std::ostream& out) {
    // Called once per run, so the CSV header goes out together with the row.
    if (format == OutputFormat::Json)
        out << JsonRow(layout, row) << '\n';
    else
        out << CsvHeader(layout) << '\n' << CsvRow(layout, row) << '\n';
    out.flush();
}

// The case as one row of the batch's table.
int WriteSingleRow(const Options& options, const ComputeResult& result, const std::string& reason, std::ostream& out) {
    TableLayout layout;
    layout.variant = options.variant;
    layout.source = options.source;
    ResultRow row;
    // Inputs are set before the outcome is looked at, so the row of a refused case still carries
    // them beside the error.
    row.texts = options.texts;
    row.values = result.values;
    row.limits = LimitsName(options.limits);
    if (result.outcome == ComputeOutcome::Success) {
        row.analysis = result.analysis;
    } else {
        // The fallback keeps the error column from being empty when a case failed without a
        // message. On success the reason, which may be a warning, is left out of the row.
        row.error = OneLine(reason.empty() ? "The analysis failed." : reason);
    }
    WriteTableRow(options.format, layout, row, out);
    return result.outcome == ComputeOutcome::Success ? kExitSuccess : kExitRefused;
}

// Meant for a successful analysis only. The notes are added here because ReportContextFor gets
// just the inputs and the source; a source that was not given goes in as an empty text.
void WriteReport(const Options& options, const ComputeInputs& inputs, const CaseAnalysis& analysis, std::ostream& out) {
    ReportContext context = ReportContextFor(inputs, options.source.value_or(""));
    context.notes = options.notes;
    for (const auto& line : ReportBlock(context, analysis, false)) out << line << '\n';
    out.flush();
}

// The summary file read, or kExitUsage with the reason written to err: the line and column of a malformed
// file and what was expected there.
int ReadSummaryOption(const std::string& file, SummaryStatistics& summary, std::ostream& err) {
    // The error_code overload keeps status from throwing. A missing file and a directory get their
    // own messages here, both from the one status fetched; another failure, such as a refused
    // permission, is left to ReadSummaryFile.
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        err << "brindle-cli: summary file '" << file << "' not found\n";
        return kExitUsage;
    }
    if (std::filesystem::is_directory(status)) {
        err << "brindle-cli: '" << file << "' is a directory, not a summary file\n";
        return kExitUsage;
    }
    SummaryReading reading = ReadSummaryFile(file);
    if (!reading.error.empty()) {
        err << "brindle-cli: summary file '" << file << "': " << reading.error << '\n';
        return kExitUsage;
    }
    // Assigned after all the checks, so summary is untouched whenever kExitUsage is returned.
    summary = std::move(reading.statistics);
    return kExitSuccess;
}

// The equation of --summary: the criterion last, the predictors in the file's order, n from --n or the
// file. kExitSuccess, or kExitUsage with the reason written to err.
int LoadEquation(const Options& options, MultipleInputs& inputs, std::optional<std::string>& source,
                 std::ostream& err) {
    SummaryStatistics summary;
    if (const int status = ReadSummaryOption(options.summaryFile, summary, err); status != kExitSuccess) return status;
    // --source wins over the source named in the file.
    source = options.source ? options.source : summary.source;
    // InputsFromSummary rejects by throwing std::invalid_argument, which ends here as a usage
    // error; other exception types pass through to the caller.
    try {
        inputs = InputsFromSummary(summary, options.criterion);
    } catch (const std::invalid_argument& error) {
        err << UsageError(error.what());
        return kExitUsage;
    }
    // texts[5] is --n, input 6 counted from 0. With --n 40 and a file whose n is 35 the equation
    // uses 40; without --n the 35 stands; with neither there is no sample size and the run ends.
    if (const auto n = DecimalNumber(options.texts[5]))
        inputs.n = *n;
    else if (!summary.n) {
        err << UsageError("the summary file '" + options.summaryFile +
                          "' has no n column; give the sample size with --n");
        return kExitUsage;
    }
    inputs.limits = options.limits;
    // In CSV and JSON the variables' names become column names, so they are checked before
    // anything is computed or written.
    if (options.format != OutputFormat::Text) {
        std::vector<std::string> names;
        for (const auto& variable : inputs.variables) names.push_back(variable.name);
        if (const std::string problem = MultipleColumnProblem(names); !problem.empty()) {
            err << "brindle-cli: " << problem << '\n';
            return kExitUsage;
        }
    }
    return kExitSuccess;
}

// --scores matched with the equation's variables: every variable once, by name, with a number; the
// scores as given, in the variables' order. An empty text, or the usage error naming what is wrong.
std::string MatchScores(const Options& options, MultipleInputs& inputs, std::vector<std::string>& texts) {
    std::vector<std::string> names;
    for (const auto& variable : inputs.variables) names.push_back(variable.name);
    // Unknown names are looked for first, so a misspelt name is reported as such, with the known
    // ones listed, and not as a missing score for the variable that was meant.
    for (const auto& [name, text] : options.scores)
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            std::string list;
            for (const auto& known : names) list += (list.empty() ? "" : ", ") + known;
            return "--scores names '" + name + "', which is not a variable of the summary file (" + list + ")";
        }
    inputs.scores.clear();
    for (std::size_t j = 0; j < names.size(); ++j) {
        // At most one pair can match, because ParseScores refuses a repeated name.
        const auto given = std::find_if(options.scores.begin(), options.scores.end(),
                                        [&](const auto& score) { return score.first == names[j]; });
        if (given == options.scores.end()) return "--scores has no score for '" + names[j] + "'";
        const std::optional<double> value = DecimalNumber(given->second);
        if (!value) return "--scores: " + ScoreProblem(names[j], given->second);
        texts.push_back(given->second);
        // The criterion is the last variable, so its score is the obtained one. With variables X1,
        // X2, Y and --scores Y=90,X1=100,X2=95, scores becomes 100, 95, obtained becomes 90, and
        // texts holds 100, 95, 90.
        if (j + 1 < names.size())
            inputs.scores.push_back(*value);
        else
            inputs.obtained = *value;
    }
    return {};
}

// The case with several predictors as one row of the batch's table.
void WriteMultipleRow(const Options& options, const MultipleInputs& inputs, const std::optional<std::string>& source,
                      const std::vector<std::string>& texts, const MultipleComputeResult& result,
                      const std::string& reason, std::ostream& out) {
    MultipleTableLayout layout;
    layout.source = source;
    for (const auto& variable : inputs.variables) layout.variableNames.push_back(variable.name);
    MultipleResultRow row;
    row.scores = texts;
    // Predictors first and the criterion's score last, the order of variableNames and of texts, so
    // that names, texts and numbers line up column by column.
    for (const double score : inputs.scores) row.scoreValues.push_back(score);
    row.scoreValues.push_back(inputs.obtained);
    row.limits = LimitsName(options.limits);
    if (result.outcome == ComputeOutcome::Success)
        row.analysis = result.analysis;
    else
        row.error = OneLine(reason.empty() ? "The analysis failed." : reason);
    WriteTableRow(options.format, layout, row, out);
}

// The first note doubles as the chart's title; without notes the title is empty.
std::string ChartTitle(const Options& options) { return options.notes.empty() ? "" : options.notes.front(); }

// The chart asked for with --chart, drawn through the chart module once the report is out.
int WriteChart(const Options& options, const CaseChartModel& model, std::ostream& err) {
    // A status of its own tells the caller that only the drawing failed: the report or row has
    // already been written.
    if (std::string error; !WriteChartThroughModule(model, options.chartFile, error)) {
        err << "brindle-cli: the chart was not written: " << error << '\n';
        return kExitChart;
    }
    return kExitSuccess;
}

// One individual against the equation of a summary file: the report, or one row of the table.
int RunMultipleCase(const Options& options, std::ostream& out, std::ostream& err) {
    MultipleInputs inputs;
    std::optional<std::string> source;
    // The equation comes before the scores, because MatchScores needs the variables it brings. A
    // failure in either ends the run before anything reaches out.
    if (const int status = LoadEquation(options, inputs, source, err); status != kExitSuccess) return status;
    std::vector<std::string> texts;
    if (const std::string problem = MatchScores(options, inputs, texts); !problem.empty()) {
        err << UsageError(problem);
        return kExitUsage;
    }
    StreamMessenger messenger(err);
    const MultipleComputeResult result = RunMultipleCompute(inputs, messenger);
    const bool computed = result.outcome == ComputeOutcome::Success;
    if (options.format == OutputFormat::Text) {
        // Nothing goes to out for a refused case in text format; the reason is on err. The table
        // formats write a row first and return the refusal after it.
        if (!computed) return kExitRefused;
        MultipleReportContext context;
        context.programTitle = MultipleProgramTitle();
        context.notes = options.notes;
        // A valid --n is shown as it was typed, say 40.0; an n from the file is formatted from its
        // number.
        const std::string sampleSizeText = DecimalNumber(options.texts[5]) ? options.texts[5] : NumberText(inputs.n);
        context.inputs = MultipleReportInputs(sampleSizeText, inputs.variables, texts);
        context.source = source.value_or("");
        for (const auto& line : MultipleReportBlock(context, inputs, result.analysis, false)) out << line << '\n';
        out.flush();
    } else {
        WriteMultipleRow(options, inputs, source, texts, result, messenger.LastMessage(), out);
        if (!computed) return kExitRefused;
    }
    // Reached only after a success, since both branches above return for a refused case, so the
    // chart has an analysis to draw.
    if (!options.chartFile.empty())
        return WriteChart(options, BuildCaseChart(MultipleChartCase{inputs, result.analysis, ChartTitle(options), source.value_or("")}),
                          err);
    return kExitSuccess;
}

}  // namespace

int RunSingleCase(const Options& options, std::ostream& out, std::ostream& err) {
    ComputeInputs inputs;
    inputs.variant = options.variant;
    // The computation gets each text through PlainInput, while a table row repeats options.texts
    // as given.
    for (int k = 0; k < kInputCount; ++k) inputs.texts[k] = PlainInput(options.texts[k]);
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

    if (!options.chartFile.empty())
        return WriteChart(
            options, BuildCaseChart(ChartCase{result.numbers, inputs.limits, result.analysis, ChartTitle(options), options.source.value_or("")}),
            err);
    return kExitSuccess;
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    // Tested before the mode, since options may be half filled when parsing stopped at an error.
    if (!parsed.error.empty()) {
        err << UsageError(parsed.error);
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
            // ParseJobs never returns 0, so 0 means that --jobs was not given.
            settings.jobs = options.jobs != 0 ? options.jobs : DefaultJobs();
            settings.source = options.source;
            if (options.Multiple()) {
                MultipleInputs equation;
                // settings.source already holds --source; LoadEquation puts the file's source
                // there when --source is absent.
                if (const int status = LoadEquation(options, equation, settings.source, err); status != kExitSuccess)
                    return status;
                settings.multipleEquation = std::move(equation);
            }
            // Not combined with multipleEquation, because the parser returns for --summary before
            // it sets batchEquation. Only the leading texts, the summary statistics, are copied; x
            // and y come from each row.
            if (options.batchEquation) {
                Equation equation;
                equation.variant = options.variant;
                std::copy_n(options.texts.begin(), kSummaryInputCount, equation.texts.begin());
                settings.equation = equation;
            }
            // A refusal of the one equation that the rows share gets the status of a refused
            // single case; input that cannot be read counts as a usage error.
            switch (RunBatchFile(options.batchFile, in, settings, out, err)) {
                case BatchEnd::Done: return kExitSuccess;
                case BatchEnd::EquationRefused: return kExitRefused;
                case BatchEnd::Unreadable: return kExitUsage;
            }
            return kExitUsage;
        }
        case Mode::SingleCase: break;
    }
    if (options.Multiple()) return RunMultipleCase(options, out, err);
    return RunSingleCase(options, out, err);
}

}  // namespace brindle::cli
