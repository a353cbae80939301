#include "casework/case_table.h"

#include <algorithm>
#include <exception>

#include "casework/cell_text.h"
#include "method/messages.h"

namespace brindle {

namespace {

// Each carriage return as one blank, so that a message fits in one CSV field or one line of standard error.
std::string OnOneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The input slot a column stands for, and the name that messages give the column.
struct InputColumn {
    std::size_t slot;
    std::string name;
};

// An empty text when the header names its columns usably, else what is wrong with it. inputOf says
// which columns are inputs (given the name trimmed and lower-cased, and trimmed); isResult which names
// are taken by the output's results. Columns that are not ours are carried to the output: an unnamed
// first column is the row names that R's write.csv and pandas' to_csv write by default, and any other
// is the user's own (an age, a group, a study code).
std::string ReadColumns(
    std::vector<std::string> names, std::size_t slots,
    const std::function<std::optional<InputColumn>(const std::string&, const std::string&)>& inputOf,
    const std::function<bool(const std::string&)>& isResult, TableColumns& columns,
    std::vector<std::string>& carriedNames) {
    // A byte-order mark, as spreadsheet programs write it, is not part of the first name.
    if (!names.empty() && names.front().starts_with("\xEF\xBB\xBF")) names.front().erase(0, 3);
    columns.inputs.assign(slots, std::nullopt);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string trimmed = Trimmed(names[i]);
        const std::string name = Lower(trimmed);
        std::optional<std::size_t>* slot = nullptr;
        std::string columnName = name;
        if (name == "id") {
            slot = &columns.id;
        } else if (name == "limits") {
            slot = &columns.limits;
        } else if (const auto input = inputOf(name, trimmed)) {
            slot = &columns.inputs[input->slot];
            columnName = input->name;
        } else {
            if (isResult(name))
                return "column '" + names[i] +
                       "' has the name of a result column that brindle-cli writes; rename or drop it";
            columns.carried.push_back(i);
            carriedNames.push_back(names[i]);
            continue;
        }
        if (*slot) return "column '" + columnName + "' appears twice in the header row";
        *slot = i;
    }
    columns.fieldCount = names.size();
    return {};
}

// When the statistics' source is given, a column of the table's own named source would meet it.
std::string SourceClash(const BatchSettings& settings, const std::vector<std::string>& carriedNames) {
    if (!settings.source) return {};
    for (const std::string& name : carriedNames)
        if (Lower(Trimmed(name)) == "source")
            return "the file has a column 'source' of its own; rename it, or drop --source";
    return {};
}

// Keeps every message of one row's Compute; the last one is the reason for a refusal.
class RowMessenger : public Messenger {
public:
    void Beep() override {}
    void Warning(const std::string& text) override { messages.push_back(text); }
    void Information(const std::string& text) override { messages.push_back(text); }
    bool Confirmation(const std::string& text) override {
        messages.push_back(text);
        return false;
    }
    void Error(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> messages;
};

const std::string& RecordField(const CsvRecord& record, std::optional<std::size_t> index) {
    static const std::string missing;
    return index && *index < record.fields.size() ? record.fields[*index] : missing;
}

std::string RecordName(RecordNaming naming, const CsvRecord& record) {
    return (naming == RecordNaming::TableRow ? "Row " : "Line ") + std::to_string(record.line);
}

// What every kind of table takes from a record before its own inputs: the carried fields, the id and the
// limits; and the record's own problems, which refuse it whatever the table.
struct RowStart {
    std::vector<std::string> carried;
    std::string id;
    LimitChoice limits = LimitChoice::TwoSided;
    std::string limitsText;  // LimitsName of the choice, or the text that was refused
    std::string error;       // empty when the record can be computed
};

RowStart StartRow(const TableColumns& columns, const CsvRecord& record, const BatchSettings& settings) {
    RowStart start;
    for (const std::size_t index : columns.carried) start.carried.push_back(RecordField(record, index));
    start.id = RecordField(record, columns.id);
    start.limits = settings.defaultLimits;
    const std::string& limitsText = RecordField(record, columns.limits);
    const bool limitsAsked = !Trimmed(limitsText).empty();
    const std::optional<LimitChoice> asked = limitsAsked ? ParseLimits(limitsText) : std::nullopt;
    if (asked) start.limits = *asked;
    start.limitsText = limitsAsked && !asked ? limitsText : LimitsName(start.limits);

    const std::string name = RecordName(settings.naming, record);
    if (record.unclosedQuote)
        start.error = name + ": a quoted field is not closed before the end of the file.";
    else if (record.fields.size() != columns.fieldCount)
        start.error = name + " has " + std::to_string(record.fields.size()) + " fields where the header has " +
                      std::to_string(columns.fieldCount) + ".";
    else if (limitsAsked && !asked)
        start.error = "Unknown limits '" + limitsText + "'; use two-sided, lower or upper.";
    return start;
}

// The messages of a row's Compute: every one but a refusal's reason goes to warnings; the result is the
// refusal's reason (refused) or empty.
std::string TakeMessages(const RowMessenger& messenger, bool refused, std::vector<std::string>& warnings) {
    const std::size_t count = messenger.messages.size() - (refused && !messenger.messages.empty() ? 1 : 0);
    for (std::size_t i = 0; i < count; ++i) warnings.push_back(OnOneLine(messenger.messages[i]));
    if (!refused) return {};
    return messenger.messages.empty() ? "The analysis failed." : OnOneLine(messenger.messages.back());
}

// A row of the table (a ResultRow or a MultipleResultRow) filled by fill: memory running out while it is
// computed refuses this row, and the rest go on.
template <class Row, class Fill>
Row Guarded(Fill fill) {
    Row row;
    try {
        fill(row);
    } catch (const std::exception& error) {
        row.analysis.reset();
        row.error = OnOneLine(error.what());
    }
    return row;
}

}  // namespace

std::string ScoreProblem(const std::string& name, const std::string& text) {
    if (Trimmed(text).empty()) return "the score for " + name + " is empty";
    return "the score for " + name + " ('" + text + "') is not a number";
}

std::optional<std::string> EquationRefusal(const Equation& equation) {
    ComputeInputs inputs;
    inputs.variant = equation.variant;
    inputs.captions = InputCaptions(equation.variant);
    std::copy(equation.texts.begin(), equation.texts.end(), inputs.texts.begin());
    inputs.texts[6] = equation.texts[0];
    inputs.texts[7] = equation.texts[2];
    RowMessenger messenger;
    const ComputeResult result = RunCompute(inputs, messenger, nullptr);
    const bool refused =
        result.outcome == ComputeOutcome::TRefused ||
        (result.outcome == ComputeOutcome::InputRefused && result.refusal->field.input <= kSummaryInputCount);
    if (!refused) return std::nullopt;
    return messenger.messages.empty() ? std::string("no reason given") : OnOneLine(messenger.messages.back());
}

std::optional<std::string> EquationRefusal(const MultipleInputs& equation) {
    MultipleInputs inputs = equation;
    inputs.scores.clear();
    for (std::size_t j = 0; j + 1 < inputs.variables.size(); ++j) inputs.scores.push_back(inputs.variables[j].mean);
    if (!inputs.variables.empty()) inputs.obtained = inputs.variables.back().mean;
    const std::optional<MultipleProblem> problem = CheckMultipleInputs(inputs);
    if (!problem) return std::nullopt;
    return OnOneLine(MultipleRefusal(*problem, inputs).text);
}

std::string BivariateTable::ReadHeader(const std::vector<std::string>& names, const CsvDialect& dialect) {
    constexpr std::size_t kT = kInputCount;  // the slot of a 't' column, while it is told from 'r'
    const std::string problem = ReadColumns(
        names, kInputCount + 1,
        [](const std::string& name, const std::string&) -> std::optional<InputColumn> {
            if (name == "t") return InputColumn{kT, name};
            for (int k = 1; k <= kInputCount; ++k)
                if (name == InputColumnName(Variant::Correlation, k))
                    return InputColumn{static_cast<std::size_t>(k - 1), name};
            return std::nullopt;
        },
        [](const std::string& name) {
            const auto& results = ResultColumnNames();
            return std::find(results.begin(), results.end(), name) != results.end();
        },
        columns_, layout_.carriedNames);
    if (!problem.empty()) return problem;
    const auto r = columns_.inputs[4], t = columns_.inputs[kT];
    if (r && t) return "the header row has both an 'r' and a 't' column; give one of them";
    columns_.inputs[4] = r ? r : t;
    columns_.inputs.resize(kInputCount);
    layout_.dialect = dialect;
    layout_.source = settings_.source;
    if (const std::string clash = SourceClash(settings_, layout_.carriedNames); !clash.empty()) return clash;
    layout_.variant = settings_.equation ? settings_.equation->variant : t ? Variant::TValue : Variant::Correlation;
    layout_.hasId = columns_.id.has_value();
    const int firstRequired = settings_.equation ? kSummaryInputCount + 1 : 1;
    for (int k = firstRequired; k <= kInputCount; ++k) {
        if (columns_.inputs[k - 1]) continue;
        const std::string column = k == 5 ? "'r' (or 't')" : "'" + InputColumnName(Variant::Correlation, k) + "'";
        return "column " + column + " is missing from the header row";
    }
    return {};
}

ResultRow BivariateTable::Compute(const CsvRecord& record, std::vector<std::string>& warnings) const {
    return Guarded<ResultRow>([&](ResultRow& row) { Fill(record, row, warnings); });
}

void BivariateTable::Fill(const CsvRecord& record, ResultRow& result, std::vector<std::string>& warnings) const {
    RowStart start = StartRow(columns_, record, settings_);
    result.carried = std::move(start.carried);
    result.id = std::move(start.id);
    result.limits = std::move(start.limitsText);
    for (int k = 1; k <= kInputCount; ++k)
        result.texts[k - 1] = settings_.equation && k <= kSummaryInputCount ? settings_.equation->texts[k - 1]
                                                                            : RecordField(record, columns_.inputs[k - 1]);
    ComputeInputs inputs;
    inputs.variant = layout_.variant;
    inputs.captions = InputCaptions(inputs.variant);
    for (int k = 0; k < kInputCount; ++k) inputs.texts[k] = PlainInput(result.texts[k]);
    inputs.limits = start.limits;
    if (!start.error.empty()) {
        result.values = ReadInputValues(inputs.texts);
        result.error = std::move(start.error);
        return;
    }
    if (settings_.equation) {
        for (int k = 1; k <= kSummaryInputCount; ++k) {
            if (Trimmed(RecordField(record, columns_.inputs[k - 1])).empty()) continue;
            result.values = ReadInputValues(inputs.texts);
            result.error = RecordName(settings_.naming, record) + " gives " + InputColumnName(layout_.variant, k) +
                           ", but the summary statistics come from the command line; leave that column empty.";
            return;
        }
    }

    RowMessenger messenger;
    const ComputeResult computed = RunCompute(inputs, messenger, nullptr);
    result.values = computed.values;
    const bool refused = computed.outcome != ComputeOutcome::Success;
    result.error = TakeMessages(messenger, refused, warnings);
    if (!refused) result.analysis = computed.analysis;
}

MultipleTable::MultipleTable(const BatchSettings& settings) : settings_(settings) {
    for (const auto& variable : settings.multipleEquation->variables) layout_.variableNames.push_back(variable.name);
}

std::string MultipleTable::ReadHeader(const std::vector<std::string>& names, const CsvDialect& dialect) {
    const auto& variables = layout_.variableNames;
    const auto results = MultipleResultColumnNames(variables);
    const std::string problem = ReadColumns(
        names, variables.size(),
        [&](const std::string&, const std::string& trimmed) -> std::optional<InputColumn> {
            const auto it = std::find(variables.begin(), variables.end(), trimmed);
            if (it == variables.end()) return std::nullopt;
            return InputColumn{static_cast<std::size_t>(it - variables.begin()), trimmed};
        },
        [&](const std::string& name) {
            return std::any_of(results.begin(), results.end(),
                               [&](const std::string& result) { return Lower(result) == name; });
        },
        columns_, layout_.carriedNames);
    if (!problem.empty()) return problem;
    layout_.dialect = dialect;
    layout_.source = settings_.source;
    if (const std::string clash = SourceClash(settings_, layout_.carriedNames); !clash.empty()) return clash;
    layout_.hasId = columns_.id.has_value();
    for (std::size_t j = 0; j < variables.size(); ++j)
        if (!columns_.inputs[j]) return "column '" + variables[j] + "' is missing from the header row";
    return {};
}

MultipleResultRow MultipleTable::Compute(const CsvRecord& record, std::vector<std::string>& warnings) const {
    return Guarded<MultipleResultRow>([&](MultipleResultRow& row) { Fill(record, row, warnings); });
}

void MultipleTable::Fill(const CsvRecord& record, MultipleResultRow& result, std::vector<std::string>& warnings) const {
    RowStart start = StartRow(columns_, record, settings_);
    result.carried = std::move(start.carried);
    result.id = std::move(start.id);
    result.limits = std::move(start.limitsText);
    for (std::size_t j = 0; j < layout_.variableNames.size(); ++j) {
        result.scores.push_back(RecordField(record, columns_.inputs[j]));
        result.scoreValues.push_back(DecimalNumber(result.scores.back()));
    }
    if (!start.error.empty()) {
        result.error = std::move(start.error);
        return;
    }
    MultipleInputs inputs = *settings_.multipleEquation;
    inputs.limits = start.limits;
    for (std::size_t j = 0; j < result.scores.size(); ++j) {
        const std::optional<double> score = result.scoreValues[j];
        if (!score) {
            result.error = RecordName(settings_.naming, record) + ": " +
                           ScoreProblem(layout_.variableNames[j], result.scores[j]) + ".";
            return;
        }
        if (j + 1 < result.scores.size())
            inputs.scores.push_back(*score);
        else
            inputs.obtained = *score;
    }
    RowMessenger messenger;
    const MultipleComputeResult computed = RunMultipleCompute(inputs, messenger);
    const bool refused = computed.outcome != ComputeOutcome::Success;
    result.error = TakeMessages(messenger, refused, warnings);
    if (!refused) result.analysis = computed.analysis;
}

}  // namespace brindle
