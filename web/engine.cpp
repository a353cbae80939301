// The page's way into the core: a few functions that take and give JSON text, bound for JavaScript with
// Embind. Everything the page shows comes from here: the captions, the messages, the report lines, the
// chart's numbers and the batch's table. The page itself computes nothing.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "casework/batch.h"
#include "casework/case_chart_model.h"
#include "casework/compute.h"
#include "casework/input_checks.h"
#include "casework/multiple_report.h"
#include "casework/multiple_worksheet.h"
#include "casework/report.h"
#include "casework/variant_profile.h"
#include "formats/summary_file.h"

namespace brindle::web {

namespace {

using nlohmann::json;

// Every message in order, as the page shows them: one at a time, in the page.
class RecordingMessenger : public Messenger {
public:
    // Dropped without a trace, as only texts go into messages.
    void Beep() override {}
    void Warning(const std::string& text) override { messages.push_back({{"kind", "warning"}, {"text", text}}); }
    void Information(const std::string& text) override {
        messages.push_back({{"kind", "information"}, {"text", text}});
    }
    // The call runs to its end before the page sees any message, so a question cannot wait for an
    // answer. It counts as declined and is not recorded.
    bool Confirmation(const std::string&) override { return false; }
    void Error(const std::string& text) override { messages.push_back({{"kind", "error"}, {"text", text}}); }
    // Starts as an empty array so that a run without messages gives [] in the response and not
    // null.
    json messages = json::array();
};

// Holds the texts a computation hands over for saving. saved stays null until SaveCurrentData is
// called, and ComputeBivariate tests for that null to decide whether the response gets a "save"
// entry.
class RecordingSaver : public StatisticsSaver {
public:
    void SaveCurrentData(const std::array<std::string, kInputCount>& texts) override {
        // Only the first kSavedInputCount of the texts are kept, so that count must not exceed
        // kInputCount.
        saved = json(std::vector<std::string>(texts.begin(), texts.begin() + kSavedInputCount));
    }
    json saved;
};

// Both kinds of refusal share one word, so the page learns what was refused from the messages and
// the focus. The return after the switch covers a value outside the enumeration.
const char* OutcomeName(ComputeOutcome outcome) {
    switch (outcome) {
        case ComputeOutcome::Success: return "success";
        case ComputeOutcome::InputRefused: return "refused";
        case ComputeOutcome::TRefused: return "refused";
        case ComputeOutcome::Failed: return "failed";
    }
    return "failed";
}

// 1 is the lower limit alone, 2 the upper alone, and any other number or a missing key means
// two-sided. A value that is not a number makes json's value() throw, because its default stands
// in only for a missing key.
LimitChoice LimitsFrom(const json& request) {
    const int limits = request.value("limits", 0);
    return limits == 1 ? LimitChoice::OneSidedLower : limits == 2 ? LimitChoice::OneSidedUpper : LimitChoice::TwoSided;
}

// Anything but "tvalue" gives Correlation, "multiple" included, so callers must pick out the
// multiple analysis before they come here.
Variant VariantFrom(const json& request) {
    return request.value("analysis", std::string("correlation")) == "tvalue" ? Variant::TValue : Variant::Correlation;
}

// Each point becomes a two-number array [x, y], and no points give [].
json Points(const std::vector<ChartPoint>& points) {
    json list = json::array();
    for (const ChartPoint& p : points) list.push_back({p.x, p.y});
    return list;
}

json Range(AxisRange range) { return {range.min, range.max}; }

// A missing mark becomes null, which keeps it apart from a mark at z = 0.
json Mark(const std::optional<ZMark>& mark) {
    if (!mark) return nullptr;
    return {{"percent", mark->percent}, {"z", mark->z}, {"clamped", mark->clamped}};
}

// Turns the chart model into nested objects. The json library reads a braced list as an object
// when each element is a pair that starts with a string, and as an array otherwise; so
// {"obtained", {x, y}} is a key with a two-number array. An entry added here must keep to that
// pattern, or the whole object around it turns into an array.
json ChartJson(const CaseChartModel& model) {
    const RegressionPanel& r = model.regression;
    const DiscrepancyPanel& d = model.discrepancy;
    return {{"title", model.title},
            {"footnote", model.footnote},
            {"regression",
             {{"title", r.title},
              {"xTitle", r.xTitle},
              {"yTitle", r.yTitle},
              {"lineName", r.lineName},
              {"bandName", r.bandName},
              {"line", Points(r.line)},
              {"bandLower", Points(r.bandLower)},
              {"bandUpper", Points(r.bandUpper)},
              {"obtained", {r.obtained.x, r.obtained.y}},
              {"predicted", {r.predicted.x, r.predicted.y}},
              {"x", Range(r.x)},
              {"y", Range(r.y)}}},
            {"discrepancy",
             {{"curve", Points(d.curve)},
              {"upperTail", d.side == Tail::Upper},
              {"tail", Points(d.tail)},
              {"individual", Mark(d.individual)},
              {"lowerLimit", Mark(d.lowerLimit)},
              {"upperLimit", Mark(d.upperLimit)},
              {"interval",
               {{"left", d.interval.left},
                {"right", d.interval.right},
                {"leftOpen", d.interval.leftOpen},
                {"rightOpen", d.interval.rightOpen}}},
              {"z", Range(d.z)},
              {"density", Range(d.density)},
              {"tailLabel", d.tailLabel},
              {"intervalLabel", d.intervalLabel}}}};
}

// A missing key gives no notes.
std::vector<std::string> Notes(const json& request) { return request.value("notes", std::vector<std::string>{}); }

// Where the statistics were published, as the worksheet's field gives it, on one line.
std::string SourceFrom(const json& request) { return OneLineSource(request.value("source", std::string())); }

// The summary of the worksheet's statistics with their source, when given.
SummaryStatistics SummaryWithSource(const WorksheetReading& reading, const json& request) {
    // The source SummaryOf leaves in the summary is replaced only by one that is not empty.
    SummaryStatistics summary = SummaryOf(reading.inputs, reading.n);
    if (const std::string source = SourceFrom(request); !source.empty()) summary.source = source;
    return summary;
}

// The chart takes one note while the report takes them all. The test is needed because front() on
// an empty vector is undefined.
std::string FirstNote(const std::vector<std::string>& notes) { return notes.empty() ? std::string() : notes.front(); }

// Where the page puts the focus after a refusal: an input, the sample size, a cell of the grid, or the
// Correlations... button for anything in the matrix.
json FieldJson(const Field& field) {
    // The shape tells the page the kind of place: an object for an input or a grid cell, a plain
    // string for the sample size or the correlations, and null when there is nowhere to go.
    switch (field.kind) {
        case Field::Kind::Input: return {{"input", field.input}};
        case Field::Kind::SampleSize: return "sampleSize";
        case Field::Kind::GridCell: return {{"row", field.row}, {"column", field.column}};
        case Field::Kind::MatrixCell:
        case Field::Kind::Correlations: return "correlations";
        case Field::Kind::None: break;
    }
    return nullptr;
}

// The analysis with one predictor, from the worksheet's eight texts.
json ComputeBivariate(const json& request) {
    ComputeInputs inputs;
    inputs.variant = VariantFrom(request);
    inputs.captions = InputCaptions(inputs.variant);
    inputs.limits = LimitsFrom(request);
    const auto texts = request.value("texts", std::vector<std::string>{});
    // Texts beyond the inputs are ignored, and inputs without a text keep their initial value.
    // With three texts sent, only the first three inputs are filled.
    for (std::size_t k = 0; k < texts.size() && k < inputs.texts.size(); ++k) inputs.texts[k] = texts[k];

    RecordingMessenger messenger;
    RecordingSaver saver;
    // The messenger and the saver are filled during this call, so the response can be built only
    // after it.
    const ComputeResult result = RunCompute(inputs, messenger, &saver);
    json response = {{"outcome", OutcomeName(result.outcome)}, {"messages", messenger.messages}};
    // Depends on whether the saver was called and not on the outcome, so a refused or failed
    // computation may carry "save" too.
    if (!saver.saved.is_null()) response["save"] = saver.saved;
    if (result.outcome != ComputeOutcome::Success) {
        // A failure that has no refusal leaves "focus" out of the response.
        if (result.refusal) response["focus"] = FieldJson(result.refusal->field);
        return response;
    }
    ReportContext context = ReportContextFor(inputs, SourceFrom(request));
    // The notes must be in the context before the two lines below, as the report and the chart
    // both read them from it.
    context.notes = Notes(request);
    response["report"] = ReportBlock(context, result.analysis, request.value("resultsHaveLines", false));
    response["chart"] = ChartJson(BuildCaseChart(ChartCase{result.numbers, inputs.limits, result.analysis, FirstNote(context.notes), context.source}));
    return response;
}

// Fills the fixed grid from the request's rows of texts. Rows and columns beyond the grid are
// ignored, and cells not sent keep their initial value, so the page may send short rows. A cell
// that is not a string makes get() throw.
GridCells CellsFrom(const json& request) {
    GridCells cells;
    const json grid = request.value("grid", json::array());
    for (std::size_t row = 0; row < grid.size() && row < cells.size(); ++row)
        for (std::size_t column = 0; column < grid[row].size() && column < cells[row].size(); ++column)
            cells[row][column] = grid[row][column].get<std::string>();
    return cells;
}

// Reads triples [name, name, r], the form CorrelationsJson writes, so a table sent out can come
// back unchanged in a later request. A triple with fewer than three elements makes at() throw.
CorrelationTable CorrelationsFrom(const json& request) {
    CorrelationTable table;
    for (const json& pair : request.value("correlations", json::array()))
        table.Set(pair.at(0).get<std::string>(), pair.at(1).get<std::string>(), pair.at(2).get<double>());
    return table;
}

// The reverse of CorrelationsFrom: one array [a, b, r] for each pair in the table.
json CorrelationsJson(const CorrelationTable& table) {
    json pairs = json::array();
    for (const auto& [a, b, r] : table.Pairs()) pairs.push_back({a, b, r});
    return pairs;
}

// The values are matched to the worksheet's members by position, so their order here must follow
// the order of declaration. The sample size stays a text until ReadMultipleWorksheet reads it.
MultipleWorksheet WorksheetFrom(const json& request) {
    return {CellsFrom(request), request.value("sampleSize", std::string()), CorrelationsFrom(request),
            LimitsFrom(request)};
}

// Works in two stages, reading the worksheet and then computing from what was read. One messenger
// serves both, so the messages of the second stage follow those of the first.
json ComputeMultiple(const json& request) {
    RecordingMessenger messenger;
    json response;
    const MultipleWorksheet worksheet = WorksheetFrom(request);
    const WorksheetReading reading = ReadMultipleWorksheet(worksheet, WorksheetUse::Compute, messenger);
    // No computation has run yet, so there is no ComputeOutcome to name and the word is written
    // out. It must match the one OutcomeName gives.
    if (reading.refusal) {
        response["outcome"] = "refused";
        response["messages"] = messenger.messages;
        response["focus"] = FieldJson(reading.refusal->field);
        return response;
    }
    const MultipleComputeResult result = ComputeWorksheet(reading, messenger);
    response["outcome"] = OutcomeName(result.outcome);
    response["messages"] = messenger.messages;
    // The refusal is read without a test, so this relies on ComputeWorksheet setting one whenever
    // it returns InputRefused.
    if (result.outcome == ComputeOutcome::InputRefused) response["focus"] = FieldJson(result.refusal->field);
    if (result.outcome != ComputeOutcome::Success) return response;

    // Here "save" is the text of a summary file, made as in WriteSummary, whereas ComputeBivariate
    // gives a list of texts. It is present only after a success.
    response["save"] = SummaryText(SummaryWithSource(reading, request));
    MultipleReportContext context = WorksheetReportContext(worksheet, reading, Notes(request));
    // Set before the report and the chart are built, since both take the source from this context.
    context.source = SourceFrom(request);
    response["report"] =
        MultipleReportBlock(context, reading.inputs, result.analysis, request.value("resultsHaveLines", false));
    response["chart"] =
        ChartJson(BuildCaseChart(MultipleChartCase{reading.inputs, result.analysis, FirstNote(context.notes), context.source}));
    return response;
}

// The false turns exceptions off, so broken text gives a discarded value. That and valid JSON of
// another type, such as [1], become an empty object, because value() throws on anything but an
// object. An unreadable request therefore runs with every default: Compute would take it as a
// correlation analysis with no texts.
json Parse(const std::string& text) {
    json request = json::parse(text, nullptr, false);
    return request.is_object() ? request : json::object();
}

}  // namespace

// Compute for any of the three analyses.
std::string Compute(const std::string& requestText) {
    const json request = Parse(requestText);
    // A missing analysis goes to ComputeBivariate, where VariantFrom takes it as a correlation.
    const bool multiple = request.value("analysis", std::string()) == "multiple";
    return (multiple ? ComputeMultiple(request) : ComputeBivariate(request)).dump();
}

// The captions, titles and about texts of the three analyses, as the programs show them.
std::string Profiles() {
    json profiles = json::object();
    // Only the first entry needs to name std::pair: the list's type is deduced from it, and the
    // braces of the second convert to that type. The names are those that requests give in
    // "analysis".
    for (const auto& [name, variant] : {std::pair("correlation", Variant::Correlation), {"tvalue", Variant::TValue}}) {
        const VariantProfile& profile = ProfileFor(variant);
        const auto captions = InputCaptions(variant);
        profiles[name] = {{"title", profile.programTitle},
                          {"about", profile.aboutText},
                          {"captions", std::vector<std::string>(captions.begin(), captions.end())}};
    }
    // This analysis has a grid in place of a fixed row of inputs, so it gives the number of rows
    // and one caption where the others give a list.
    profiles["multiple"] = {{"title", MultipleProgramTitle()},
                            {"about", MultipleAboutText()},
                            {"sampleSizeCaption", kSampleSizeCaption},
                            {"rows", kGridRows}};
    return profiles.dump();
}

// The names that head the correlation matrix, or the refusal with the cell to correct.
std::string MatrixNames(const std::string& requestText) {
    const json request = Parse(requestText);
    RecordingMessenger messenger;
    std::optional<Refusal> refusal;
    const auto names = ReadGridNames(CellsFrom(request), messenger, refusal);
    // Without names the refusal is read untested, so ReadGridNames must set it whenever it returns
    // none.
    if (!names) return json({{"messages", messenger.messages}, {"focus", FieldJson(refusal->field)}}).dump();
    const CorrelationTable known = CorrelationsFrom(request);
    json shown = json::array();
    for (std::size_t i = 0; i < names->size(); ++i) {
        json row = json::array();
        for (std::size_t j = 0; j < names->size(); ++j) {
            const auto r = known.Get((*names)[i], (*names)[j]);
            // The diagonal is 1 whatever the table holds, and a pair with no known correlation is
            // shown as an empty cell for the user to fill.
            row.push_back(i == j ? ThreeDecimals(1.0) : r ? ThreeDecimals(*r) : std::string());
        }
        shown.push_back(row);
    }
    return json({{"names", *names}, {"cells", shown}}).dump();
}

// The matrix window's Continue: the cells' texts read into the correlations known before.
std::string ReadMatrixCells(const std::string& requestText) {
    const json request = Parse(requestText);
    // The cells are matched to the names by position, so both must be in the order in which
    // MatrixNames returned them.
    const auto names = request.value("names", std::vector<std::string>{});
    const auto cells = request.value("cells", std::vector<std::vector<std::string>>{});
    RecordingMessenger messenger;
    std::optional<Refusal> refusal;
    // The names decide which cells are asked for, not the size of what was sent, so the function
    // below checks both indices. A missing row or cell reads as an empty text; with two names and
    // one row sent, cell (1, 0) is empty.
    const auto table = ReadCorrelationCells(
        names,
        [&cells](int i, int j) {
            return static_cast<std::size_t>(i) < cells.size() && static_cast<std::size_t>(j) < cells[i].size()
                       ? cells[i][j]
                       : std::string();
        },
        CorrelationsFrom(request), messenger, refusal);
    if (!table) {
        // The matrix window's own cell: row and column of the names' positions.
        const json cell = {{"row", refusal->field.row}, {"column", refusal->field.column}};
        return json({{"messages", messenger.messages}, {"focus", cell}}).dump();
    }
    return json({{"correlations", CorrelationsJson(*table)}}).dump();
}

// A summary file read into the worksheet's texts: the grid, the sample size and the correlations.
std::string ReadSummary(const std::string& text) {
    // The argument is the file's own text and not a JSON request. No messenger takes part, so a
    // refusal comes back as a single "error" text without a focus.
    const WorksheetSummaryReading reading = WorksheetFromSummary(ReadSummaryText(text));
    if (reading.refusal) return json({{"error", reading.refusal->text}}).dump();
    const WorksheetSummary& summary = reading.summary;
    json grid = json::array();
    for (const auto& row : summary.cells) {
        // The first row without a name ends the grid, so the page gets only the filled rows at the
        // top.
        if (row[kNameColumn].empty()) break;
        // The summary supplies the name, the mean and the SD; the fourth cell is left empty.
        grid.push_back({row[kNameColumn], row[kMeanColumn], row[kSdColumn], ""});
    }
    return json({{"grid", grid},
                 {"sampleSize", summary.sampleSize},
                 {"correlations", CorrelationsJson(summary.correlations)},
                 {"source", summary.source}})
        .dump();
}

// The worksheet's statistics as a summary file (Save summary as...), or the refusal.
std::string WriteSummary(const std::string& requestText) {
    const json request = Parse(requestText);
    RecordingMessenger messenger;
    const WorksheetReading reading = ReadMultipleWorksheet(WorksheetFrom(request), WorksheetUse::Summary, messenger);
    // The page tells the results apart by their keys: "messages" and "focus" after a refusal,
    // "text" otherwise.
    if (reading.refusal)
        return json({{"messages", messenger.messages}, {"focus", FieldJson(reading.refusal->field)}}).dump();
    return json({{"text", SummaryText(SummaryWithSource(reading, request))}}).dump();
}

// A batch file through brindle-cli's batch: the table (CSV or JSON Lines) and what it said on the way.
// onRow(rows written) follows its progress.
std::string Batch(const std::string& requestText, const std::string& csv, emscripten::val onRow) {
    const json request = Parse(requestText);
    BatchSettings settings;
    // An emscripten::val may be used only on the thread that made it, so onRow must not be called
    // from a worker thread.
    settings.jobs = 1;
    settings.defaultLimits = LimitsFrom(request);
    settings.format = request.value("format", std::string("csv")) == "json" ? OutputFormat::Json : OutputFormat::Csv;
    // The count goes over as a double, which JavaScript takes as an ordinary number, exact up to
    // 2^53. onRow is captured by reference and outlives settings, as both end with this function.
    settings.rowWritten = [&onRow](std::size_t rows) { onRow(static_cast<double>(rows)); };
    // With "none", or any word not tested below, neither equation is set in the settings.
    const std::string equation = request.value("equation", std::string("none"));
    // The worksheet's source goes with the worksheet's equation; a file with statistics of its own has none.
    if (const std::string source = SourceFrom(request); equation != "none" && !source.empty()) settings.source = source;
    if (equation == "bivariate") {
        Equation given;
        given.variant = VariantFrom(request);
        const auto texts = request.value("texts", std::vector<std::string>{});
        for (std::size_t k = 0; k < texts.size() && k < given.texts.size(); ++k) given.texts[k] = texts[k];
        settings.equation = given;
    } else if (equation == "multiple") {
        // The worksheet is read before the batch starts, so a refusal returns with no row
        // processed and with the keys of a refused worksheet instead of "done", "output" and
        // "errors".
        RecordingMessenger messenger;
        const WorksheetReading reading = ReadMultipleWorksheet(WorksheetFrom(request), WorksheetUse::Batch, messenger);
        if (reading.refusal)
            return json({{"messages", messenger.messages}, {"focus", FieldJson(reading.refusal->field)}}).dump();
        settings.multipleEquation = reading.inputs;
    }
    std::istringstream input(csv);
    std::ostringstream out, err;
    // The file name is passed only as a name: the rows come from the csv text, and the whole table
    // is held in memory until the end.
    const BatchEnd end = RunBatch(input, request.value("fileName", std::string("the batch file")), settings, out, err);
    // The output is returned even when the batch did not reach Done, so whatever was written
    // before it stopped is kept.
    return json({{"done", end == BatchEnd::Done}, {"output", out.str()}, {"errors", err.str()}}).dump();
}

}  // namespace brindle::web

// The quoted names are the ones JavaScript calls, so renaming one breaks the page, while the C++
// functions can be renamed freely.
EMSCRIPTEN_BINDINGS(brindle) {
    emscripten::function("compute", &brindle::web::Compute);
    emscripten::function("profiles", &brindle::web::Profiles);
    emscripten::function("matrixNames", &brindle::web::MatrixNames);
    emscripten::function("readMatrixCells", &brindle::web::ReadMatrixCells);
    emscripten::function("readSummary", &brindle::web::ReadSummary);
    emscripten::function("writeSummary", &brindle::web::WriteSummary);
    emscripten::function("batch", &brindle::web::Batch);
}
