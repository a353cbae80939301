#include "cli/batch.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/csv.h"
#include "cli/options.h"
#include "cli/stream_messenger.h"
#include "cli/text.h"
#include "core/messages.h"

namespace brindle::cli {

namespace {

// Rows in flight per thread: enough to keep every thread busy while a slow row holds back the output.
constexpr std::size_t kRowsInFlightPerJob = 64;

struct Header {
    TableLayout layout;
    std::array<std::optional<std::size_t>, kInputCount> inputs;  // the input columns present
    std::optional<std::size_t> id, limits;
    std::vector<std::size_t> carried;  // the input's own columns, in order
    std::size_t fieldCount = 0;
};

// Each carriage return as one blank, so that a message fits in one CSV field or one line of standard error.
std::string OnOneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

bool IsResultColumn(const std::string& name) {
    const auto& names = ResultColumnNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The input k that a column name stands for (1 to 8, 5 for both r and t), or 0.
int InputOfColumn(const std::string& name) {
    if (name == "t") return 5;
    for (int k = 1; k <= kInputCount; ++k)
        if (name == InputColumnName(Variant::Correlation, k)) return k;
    return 0;
}

// An empty text when the header is usable, else what is wrong with it. Columns that are not ours are
// carried to the output: an unnamed first column is the row names that R's write.csv and pandas'
// to_csv write by default, and any other is the user's own (an age, a group, a study code).
std::string ReadHeader(std::vector<std::string> names, const std::optional<Equation>& equation, Header& header) {
    // A byte-order mark, as spreadsheet programs write it, is not part of the first name.
    if (!names.empty() && names.front().starts_with("\xEF\xBB\xBF")) names.front().erase(0, 3);
    std::optional<std::size_t> r, t;
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = Lower(Trimmed(names[i]));
        const int k = InputOfColumn(name);
        if (k == 0 && name != "id" && name != "limits") {
            if (IsResultColumn(name))
                return "column '" + names[i] +
                       "' has the name of a result column that brindle-cli writes; rename or drop it";
            header.carried.push_back(i);
            header.layout.carriedNames.push_back(names[i]);
            continue;
        }
        if (std::find(ours.begin(), ours.end(), name) != ours.end())
            return "column '" + name + "' appears twice in the header row";
        ours.push_back(name);
        if (name == "id")
            header.id = i;
        else if (name == "limits")
            header.limits = i;
        else if (name == "r")
            r = i;
        else if (name == "t")
            t = i;
        else
            header.inputs[k - 1] = i;
    }
    if (r && t) return "the header row has both an 'r' and a 't' column; give one of them";
    header.inputs[4] = r ? r : t;
    header.layout.variant = equation ? equation->variant : t ? Variant::TValue : Variant::Correlation;
    header.layout.hasId = header.id.has_value();
    const int firstRequired = equation ? kSummaryInputCount + 1 : 1;
    for (int k = firstRequired; k <= kInputCount; ++k) {
        if (header.inputs[k - 1]) continue;
        const std::string column = k == 5 ? "'r' (or 't')" : "'" + InputColumnName(Variant::Correlation, k) + "'";
        return "column " + column + " is missing from the header row";
    }
    header.fieldCount = names.size();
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

// One input record on its way to the output: read by the main thread, computed by a worker.
struct RowJob {
    CsvRecord record;
    int rowNumber = 0;
    ResultRow result;
    std::vector<std::string> warnings;  // for standard error, in the row's turn
    bool done = false;
};

const std::string& Field(const CsvRecord& record, std::optional<std::size_t> index) {
    static const std::string missing;
    return index && *index < record.fields.size() ? record.fields[*index] : missing;
}

// Fills job.result from job.record. Touches nothing but the job, so rows can be computed side by side.
void ComputeRow(const Header& header, const BatchSettings& settings, RowJob& job) {
    const CsvRecord& record = job.record;
    ResultRow& result = job.result;
    for (const std::size_t index : header.carried) result.carried.push_back(Field(record, index));
    result.id = Field(record, header.id);
    for (int k = 1; k <= kInputCount; ++k)
        result.texts[k - 1] = settings.equation && k <= kSummaryInputCount ? settings.equation->texts[k - 1]
                                                                           : Field(record, header.inputs[k - 1]);
    LimitChoice limits = settings.defaultLimits;
    result.limits = LimitsName(limits);
    const std::string& limitsText = Field(record, header.limits);
    const bool limitsAsked = !Trimmed(limitsText).empty();
    const std::optional<LimitChoice> asked = limitsAsked ? ParseLimits(limitsText) : std::nullopt;
    if (asked) limits = *asked;
    result.limits = limitsAsked && !asked ? limitsText : LimitsName(limits);

    const std::string line = "Line " + std::to_string(record.line);
    if (record.unclosedQuote) {
        result.error = line + ": a quoted field is not closed before the end of the file.";
        return;
    }
    if (record.fields.size() != header.fieldCount) {
        result.error = line + " has " + std::to_string(record.fields.size()) + " fields where the header has " +
                       std::to_string(header.fieldCount) + ".";
        return;
    }
    if (limitsAsked && !asked) {
        result.error = "Unknown limits '" + limitsText + "'; use two-sided, lower or upper.";
        return;
    }
    if (settings.equation) {
        for (int k = 1; k <= kSummaryInputCount; ++k) {
            if (Trimmed(Field(record, header.inputs[k - 1])).empty()) continue;
            result.error = line + " gives " + InputColumnName(header.layout.variant, k) +
                           ", but the summary statistics come from the command line; leave that column empty.";
            return;
        }
    }

    ComputeInputs inputs;
    inputs.variant = header.layout.variant;
    inputs.captions = InputCaptions(inputs.variant);
    inputs.texts = result.texts;
    inputs.limits = limits;
    RowMessenger messenger;
    const ComputeResult computed = RunCompute(inputs, messenger, nullptr);
    const bool refused = computed.outcome != ComputeOutcome::Success;
    const std::size_t warnings = messenger.messages.size() - (refused && !messenger.messages.empty() ? 1 : 0);
    for (std::size_t i = 0; i < warnings; ++i)
        job.warnings.push_back("brindle-cli: row " + std::to_string(job.rowNumber) + " (line " +
                               std::to_string(record.line) + "): " + OnOneLine(messenger.messages[i]));
    if (refused)
        result.error = messenger.messages.empty() ? "The analysis failed." : OnOneLine(messenger.messages.back());
    else
        result.analysis = computed.analysis;
}

// Reads records on the calling thread, computes them on `jobs` worker threads and writes them in input
// order as they complete. A ring of slots bounds what is held: the reader waits while the oldest row
// still being computed is a full ring behind it.
class ParallelBatch {
public:
    ParallelBatch(const Header& header, const BatchSettings& settings, std::ostream& out, std::ostream& err)
        : header_(header),
          settings_(settings),
          out_(out),
          err_(err),
          slots_(std::max(1u, settings.jobs) * kRowsInFlightPerJob) {}

    void Run(CsvReader& reader) {
        std::vector<std::jthread> workers;
        for (unsigned i = 0; i < std::max(1u, settings_.jobs); ++i) workers.emplace_back([this] { Work(); });
        // Whatever ends the loop, the workers are told to finish before they are joined.
        const auto finish = [this](std::unique_lock<std::mutex>& lock) {
            if (!lock) lock.lock();
            finished_ = true;
            lock.unlock();
            workAvailable_.notify_all();
        };
        std::unique_lock lock(mutex_);
        try {
            Pump(reader, lock);
        } catch (...) {
            finish(lock);
            throw;
        }
        finish(lock);
    }

private:
    RowJob& Slot(std::size_t sequence) { return slots_[sequence % slots_.size()]; }

    // Reads, hands out and writes rows until every row read has been written.
    void Pump(CsvReader& reader, std::unique_lock<std::mutex>& lock) {
        bool atEnd = false;
        for (;;) {
            while (written_ < read_ && Slot(written_).done) {
                lock.unlock();
                Write(Slot(written_));
                lock.lock();
                ++written_;
            }
            if (!atEnd && read_ - written_ < slots_.size()) {
                lock.unlock();
                RowJob& job = Slot(read_);  // no worker reaches this slot before read_ moves past it
                job = RowJob{};
                atEnd = !reader.Next(job.record);
                job.rowNumber = static_cast<int>(read_ + 1);
                lock.lock();
                if (!atEnd) {
                    ++read_;
                    workAvailable_.notify_one();
                }
                continue;
            }
            if (atEnd && written_ == read_) return;
            rowDone_.wait(lock);
        }
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            workAvailable_.wait(lock, [this] { return finished_ || claimed_ < read_; });
            if (claimed_ == read_) return;
            const std::size_t sequence = claimed_++;
            RowJob& job = Slot(sequence);
            lock.unlock();
            try {
                ComputeRow(header_, settings_, job);
            } catch (const std::exception& error) {  // memory running out: this row fails, the rest go on
                job.result.analysis.reset();
                job.result.error = OnOneLine(error.what());
            }
            lock.lock();
            job.done = true;
            // The reader waits for the oldest row still out. Waking it for every row costs two context
            // switches a row, so it is woken once half the ring can be written, or when the workers are
            // about to run out of rows.
            if (Slot(written_).done && (sequence + 1 - written_ >= slots_.size() / 2 || claimed_ == read_))
                rowDone_.notify_one();
        }
    }

    void Write(const RowJob& job) {
        for (const std::string& warning : job.warnings) err_ << warning << '\n';
        out_ << (settings_.format == OutputFormat::Json ? JsonRow(header_.layout, job.result)
                                                        : CsvRow(header_.layout, job.result))
             << '\n';
    }

    const Header& header_;
    const BatchSettings& settings_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<RowJob> slots_;
    std::mutex mutex_;
    std::condition_variable workAvailable_, rowDone_;
    std::size_t read_ = 0, claimed_ = 0, written_ = 0;  // rows read, taken by a worker, written
    bool finished_ = false;
};

// The equation's own checks, run once before any row: a refused summary statistic would refuse every
// row in the same words. The individual is put on the means, where nothing else can be refused.
bool AcceptsEquation(const Equation& equation, std::ostream& err) {
    ComputeInputs inputs;
    inputs.variant = equation.variant;
    inputs.captions = InputCaptions(equation.variant);
    std::copy(equation.texts.begin(), equation.texts.end(), inputs.texts.begin());
    inputs.texts[6] = equation.texts[0];
    inputs.texts[7] = equation.texts[2];
    RowMessenger messenger;
    const ComputeResult result = RunCompute(inputs, messenger, nullptr);
    const bool refused = result.outcome == ComputeOutcome::TRefused ||
                         (result.outcome == ComputeOutcome::InputRefused && result.focusInput <= kSummaryInputCount);
    if (refused)
        err << "brindle-cli: the equation is refused: "
            << (messenger.messages.empty() ? std::string("no reason given") : OnOneLine(messenger.messages.back()))
            << '\n';
    return !refused;
}

}  // namespace

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

int RunBatch(std::istream& input, const std::string& sourceName, const BatchSettings& settings, std::ostream& out,
             std::ostream& err) {
    if (settings.equation && !AcceptsEquation(*settings.equation, err)) return kExitRefused;
    CsvReader reader(input);
    CsvRecord record;
    if (!reader.Next(record)) {
        err << "brindle-cli: " << sourceName << " is empty; its first row must name the columns\n";
        return kExitUsage;
    }
    Header header;
    const std::string problem = record.unclosedQuote ? "a quoted name in the header row is not closed"
                                                     : ReadHeader(record.fields, settings.equation, header);
    if (!problem.empty()) {
        err << "brindle-cli: " << sourceName << ": " << problem << '\n';
        return kExitUsage;
    }
    if (settings.format != OutputFormat::Json) out << CsvHeader(header.layout) << '\n';
    ParallelBatch(header, settings, out, err).Run(reader);
    out.flush();
    return kExitSuccess;
}

int RunBatchFile(const std::string& file, std::istream& standardInput, const BatchSettings& settings, std::ostream& out,
                 std::ostream& err) {
    if (file == "-") return RunBatch(standardInput, "standard input", settings, out, err);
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
    return RunBatch(stream, "'" + file + "'", settings, out, err);
}

}  // namespace brindle::cli
