#include "cli/batch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "cli/csv.h"
#include "cli/options.h"
#include "cli/text.h"
#include "core/messages.h"

namespace brindle::cli {

namespace {

constexpr const char* kInputColumns[kInputCount] = {"mean_x", "sd_x", "mean_y", "sd_y", nullptr, "n", "x", "y"};
constexpr const char* kResultColumns =
    "correlation,slope,intercept,se_estimate,predicted,discrepancy,se_new_case,t_statistic,df,p_one_tailed,"
    "p_two_tailed,percent_beyond,lower_percent,upper_percent,error";

struct Header {
    Variant variant = Variant::Correlation;
    std::array<std::size_t, kInputCount> inputs{};
    std::optional<std::size_t> id, limits;
    std::size_t fieldCount = 0;
};

// Each carriage return as one blank, so that a message fits in one CSV field or one line of standard error.
std::string OnOneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// An empty text when the header is usable, else what is wrong with it.
std::string ReadHeader(std::vector<std::string> names, Header& header) {
    // A byte-order mark, as spreadsheet programs write it, is not part of the first name.
    if (!names.empty() && names.front().starts_with("\xEF\xBB\xBF")) names.front().erase(0, 3);
    std::array<std::optional<std::size_t>, kInputCount> inputs;
    std::optional<std::size_t> r, t;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = Lower(Trimmed(names[i]));
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return "column '" + name + "' appears twice in the header row";
        seen.push_back(name);
        if (name == "id") {
            header.id = i;
        } else if (name == "limits") {
            header.limits = i;
        } else if (name == "r") {
            r = i;
        } else if (name == "t") {
            t = i;
        } else {
            const auto* column = std::find_if(std::begin(kInputColumns), std::end(kInputColumns),
                                              [&name](const char* c) { return c != nullptr && name == c; });
            if (column == std::end(kInputColumns))
                return "unknown column '" + names[i] +
                       "' in the header row (the columns are mean_x, sd_x, mean_y, sd_y, r or t, n, x, y, and "
                       "optionally id and limits)";
            inputs[column - std::begin(kInputColumns)] = i;
        }
    }
    if (r && t) return "the header row has both an 'r' and a 't' column; give one of them";
    inputs[4] = r ? r : t;
    header.variant = t ? Variant::TValue : Variant::Correlation;
    for (int k = 0; k < kInputCount; ++k) {
        if (!inputs[k]) {
            const std::string column = k == 4 ? "'r' (or 't')" : "'" + std::string(kInputColumns[k]) + "'";
            return "column " + column + " is missing from the header row";
        }
        header.inputs[k] = *inputs[k];
    }
    header.fieldCount = names.size();
    return {};
}

std::string ColumnNames(const Header& header) {
    std::string names = header.id ? "id," : "";
    for (int k = 0; k < kInputCount; ++k)
        names += (k == 4 ? (header.variant == Variant::TValue ? "t" : "r") : kInputColumns[k]) + std::string(",");
    return names + kResultColumns;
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

// Seventeen significant digits read back to the same double.
void AppendNumber(std::string& row, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    row += buffer;
}

void AppendResults(std::string& row, const CaseAnalysis& a) {
    for (const double value :
         {a.correlation, a.slope, a.intercept, a.seEstimate, a.predicted, a.discrepancy, a.seNewCase, a.tStatistic}) {
        AppendNumber(row, value);
        row += ',';
    }
    row += std::to_string(a.df) + ',';
    for (const double value : {a.pOneTailed, a.pTwoTailed, a.percentBeyond}) {
        AppendNumber(row, value);
        row += ',';
    }
    for (const auto& limit : {a.lowerPercent, a.upperPercent}) {
        if (limit) AppendNumber(row, *limit);
        row += ',';
    }
}

constexpr int kResultCount = 14;

class Batch {
public:
    Batch(const Header& header, LimitChoice defaultLimits, std::ostream& out, std::ostream& err)
        : header_(header), defaultLimits_(defaultLimits), out_(out), err_(err) {}

    void Run(const CsvRecord& record) {
        ++rowNumber_;
        std::string row;
        if (header_.id) row += CsvField(Field(record, *header_.id)) + ',';
        for (int k = 0; k < kInputCount; ++k) row += CsvField(Field(record, header_.inputs[k])) + ',';

        const std::string line = "Line " + std::to_string(record.line);
        std::string error;
        if (record.unclosedQuote)
            error = line + ": a quoted field is not closed before the end of the file.";
        else if (record.fields.size() != header_.fieldCount)
            error = line + " has " + std::to_string(record.fields.size()) + " fields where the header has " +
                    std::to_string(header_.fieldCount) + ".";
        if (error.empty()) error = Compute(record, row);

        if (!error.empty()) row.append(kResultCount, ',');
        row += CsvField(error);
        out_ << row << '\n';
    }

private:
    static const std::string& Field(const CsvRecord& record, std::size_t index) {
        static const std::string missing;
        return index < record.fields.size() ? record.fields[index] : missing;
    }

    // Appends the results to row and answers an empty text, or answers why the row was refused.
    std::string Compute(const CsvRecord& record, std::string& row) {
        ComputeInputs inputs;
        inputs.variant = header_.variant;
        inputs.captions = InputCaptions(header_.variant);
        for (int k = 0; k < kInputCount; ++k) inputs.texts[k] = record.fields[header_.inputs[k]];
        inputs.limits = defaultLimits_;
        if (header_.limits && !Trimmed(record.fields[*header_.limits]).empty()) {
            const auto limits = ParseLimits(record.fields[*header_.limits]);
            if (!limits)
                return "Unknown limits '" + record.fields[*header_.limits] + "'; use two-sided, lower or upper.";
            inputs.limits = *limits;
        }

        RowMessenger messenger;
        const ComputeResult result = RunCompute(inputs, messenger, nullptr);
        const bool refused = result.outcome != ComputeOutcome::Success;
        const std::size_t warnings = messenger.messages.size() - (refused && !messenger.messages.empty() ? 1 : 0);
        for (std::size_t i = 0; i < warnings; ++i)
            err_ << "brindle-cli: row " << rowNumber_ << " (line " << record.line
                 << "): " << OnOneLine(messenger.messages[i]) << '\n';
        if (refused) return messenger.messages.empty() ? "The analysis failed." : OnOneLine(messenger.messages.back());
        AppendResults(row, result.analysis);
        return {};
    }

    const Header& header_;
    LimitChoice defaultLimits_;
    std::ostream& out_;
    std::ostream& err_;
    int rowNumber_ = 0;
};

}  // namespace

int RunBatch(std::istream& input, const std::string& sourceName, LimitChoice defaultLimits, std::ostream& out,
             std::ostream& err) {
    CsvReader reader(input);
    CsvRecord record;
    if (!reader.Next(record)) {
        err << "brindle-cli: " << sourceName << " is empty; its first row must name the columns\n";
        return kExitUsage;
    }
    Header header;
    const std::string problem =
        record.unclosedQuote ? "a quoted name in the header row is not closed" : ReadHeader(record.fields, header);
    if (!problem.empty()) {
        err << "brindle-cli: " << sourceName << ": " << problem << '\n';
        return kExitUsage;
    }
    out << ColumnNames(header) << '\n';
    Batch batch(header, defaultLimits, out, err);
    while (reader.Next(record)) batch.Run(record);
    out.flush();
    return kExitSuccess;
}

int RunBatchFile(const std::string& file, std::istream& standardInput, LimitChoice defaultLimits, std::ostream& out,
                 std::ostream& err) {
    if (file == "-") return RunBatch(standardInput, "standard input", defaultLimits, out, err);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        err << "brindle-cli: batch file '" << file << "' not found\n";
        return kExitUsage;
    }
    if (std::filesystem::is_directory(status)) {
        err << "brindle-cli: '" << file << "' is a directory, not a batch file\n";
        return kExitUsage;
    }
    errno = 0;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        err << "brindle-cli: cannot read batch file '" << file << "'"
            << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << '\n';
        return kExitUsage;
    }
    return RunBatch(stream, "'" + file + "'", defaultLimits, out, err);
}

}  // namespace brindle::cli
