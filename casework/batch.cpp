#include "casework/batch.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "casework/cell_text.h"
#include "formats/csv.h"
#include "method/messages.h"

namespace brindle {

namespace {

// Rows in flight per thread: enough to keep every thread busy while a slow row holds back the output.
constexpr std::size_t kRowsInFlightPerJob = 64;

// Where a record's fields go: the input columns of the table (by slot), the id, the limits and the
// columns carried through.
struct Header {
    std::vector<std::optional<std::size_t>> inputs;  // the record's field for each input slot, when present
    std::optional<std::size_t> id, limits;
    std::vector<std::size_t> carried;  // the input's own columns, in order
    std::vector<std::string> carriedNames;
    std::size_t fieldCount = 0;
};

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
    const std::function<bool(const std::string&)>& isResult, Header& header) {
    // A byte-order mark, as spreadsheet programs write it, is not part of the first name.
    if (!names.empty() && names.front().starts_with("\xEF\xBB\xBF")) names.front().erase(0, 3);
    header.inputs.assign(slots, std::nullopt);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string trimmed = Trimmed(names[i]);
        const std::string name = Lower(trimmed);
        std::optional<std::size_t>* slot = nullptr;
        std::string columnName = name;
        if (name == "id") {
            slot = &header.id;
        } else if (name == "limits") {
            slot = &header.limits;
        } else if (const auto input = inputOf(name, trimmed)) {
            slot = &header.inputs[input->slot];
            columnName = input->name;
        } else {
            if (isResult(name))
                return "column '" + names[i] +
                       "' has the name of a result column that brindle-cli writes; rename or drop it";
            header.carried.push_back(i);
            header.carriedNames.push_back(names[i]);
            continue;
        }
        if (*slot) return "column '" + columnName + "' appears twice in the header row";
        *slot = i;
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
    std::string output;                 // the row's CSV line or JSON object
    std::vector<std::string> warnings;  // for standard error, in the row's turn
    bool done = false;
};

const std::string& Field(const CsvRecord& record, std::optional<std::size_t> index) {
    static const std::string missing;
    return index && *index < record.fields.size() ? record.fields[*index] : missing;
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

RowStart StartRow(const Header& header, const CsvRecord& record, LimitChoice defaultLimits) {
    RowStart start;
    for (const std::size_t index : header.carried) start.carried.push_back(Field(record, index));
    start.id = Field(record, header.id);
    start.limits = defaultLimits;
    const std::string& limitsText = Field(record, header.limits);
    const bool limitsAsked = !Trimmed(limitsText).empty();
    const std::optional<LimitChoice> asked = limitsAsked ? ParseLimits(limitsText) : std::nullopt;
    if (asked) start.limits = *asked;
    start.limitsText = limitsAsked && !asked ? limitsText : LimitsName(start.limits);

    const std::string line = "Line " + std::to_string(record.line);
    if (record.unclosedQuote)
        start.error = line + ": a quoted field is not closed before the end of the file.";
    else if (record.fields.size() != header.fieldCount)
        start.error = line + " has " + std::to_string(record.fields.size()) + " fields where the header has " +
                      std::to_string(header.fieldCount) + ".";
    else if (limitsAsked && !asked)
        start.error = "Unknown limits '" + limitsText + "'; use two-sided, lower or upper.";
    return start;
}

// The messages of a row's Compute: every one but a refusal's reason goes to standard error as a warning
// in the row's turn; the result is the refusal's reason (refused) or empty.
std::string TakeMessages(const RowMessenger& messenger, bool refused, RowJob& job) {
    const std::size_t warnings = messenger.messages.size() - (refused && !messenger.messages.empty() ? 1 : 0);
    for (std::size_t i = 0; i < warnings; ++i)
        job.warnings.push_back("brindle-cli: row " + std::to_string(job.rowNumber) + " (line " +
                               std::to_string(job.record.line) + "): " + OnOneLine(messenger.messages[i]));
    if (!refused) return {};
    return messenger.messages.empty() ? "The analysis failed." : OnOneLine(messenger.messages.back());
}

// What the batch needs from one kind of table: its header line, and each record's output line.
class RowComputer {
public:
    explicit RowComputer(const BatchSettings& settings) : settings_(settings) {}
    virtual ~RowComputer() = default;
    RowComputer(const RowComputer&) = delete;
    RowComputer& operator=(const RowComputer&) = delete;

    virtual std::string CsvHeaderLine() const = 0;
    // Fills job.output and job.warnings from job.record. Touches nothing but the job, so that rows can be
    // computed side by side.
    virtual void Compute(RowJob& job) const = 0;

protected:
    // When the statistics' source is given, a column of the file's own named source would meet it.
    std::string SourceClash(const std::vector<std::string>& carriedNames) const {
        if (!settings_.source) return {};
        for (const std::string& name : carriedNames)
            if (Lower(Trimmed(name)) == "source")
                return "the file has a column 'source' of its own; rename it, or drop --source";
        return {};
    }

    // Fills a row of the table (a ResultRow or a MultipleResultRow) with fill, and writes it: memory
    // running out while it is computed refuses this row, and the rest go on.
    template <class Row, class Layout, class Fill>
    void ComputeGuarded(RowJob& job, const Layout& layout, Fill fill) const {
        Row row;
        try {
            fill(row);
        } catch (const std::exception& error) {
            row.analysis.reset();
            row.error = OnOneLine(error.what());
        }
        job.output = settings_.format == OutputFormat::Json ? JsonRow(layout, row) : CsvRow(layout, row);
    }

    const BatchSettings& settings_;
    Header header_;
};

// The analysis with one predictor: each row a whole case, or an individual for the equation given on the
// command line.
class BivariateRows : public RowComputer {
public:
    explicit BivariateRows(const BatchSettings& settings) : RowComputer(settings) {}

    std::string ReadHeader(const std::vector<std::string>& names, const CsvDialect& dialect) {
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
            header_);
        if (!problem.empty()) return problem;
        const auto r = header_.inputs[4], t = header_.inputs[kT];
        if (r && t) return "the header row has both an 'r' and a 't' column; give one of them";
        header_.inputs[4] = r ? r : t;
        header_.inputs.resize(kInputCount);
        layout_.carriedNames = header_.carriedNames;
        layout_.dialect = dialect;
        layout_.source = settings_.source;
        if (const std::string clash = SourceClash(header_.carriedNames); !clash.empty()) return clash;
        layout_.variant = settings_.equation ? settings_.equation->variant : t ? Variant::TValue : Variant::Correlation;
        layout_.hasId = header_.id.has_value();
        const int firstRequired = settings_.equation ? kSummaryInputCount + 1 : 1;
        for (int k = firstRequired; k <= kInputCount; ++k) {
            if (header_.inputs[k - 1]) continue;
            const std::string column = k == 5 ? "'r' (or 't')" : "'" + InputColumnName(Variant::Correlation, k) + "'";
            return "column " + column + " is missing from the header row";
        }
        return {};
    }

    std::string CsvHeaderLine() const override { return CsvHeader(layout_); }

    void Compute(RowJob& job) const override {
        ComputeGuarded<ResultRow>(job, layout_, [&](ResultRow& result) { Fill(job, result); });
    }

private:
    void Fill(RowJob& job, ResultRow& result) const {
        const CsvRecord& record = job.record;
        RowStart start = StartRow(header_, record, settings_.defaultLimits);
        result.carried = std::move(start.carried);
        result.id = std::move(start.id);
        result.limits = std::move(start.limitsText);
        for (int k = 1; k <= kInputCount; ++k)
            result.texts[k - 1] = settings_.equation && k <= kSummaryInputCount ? settings_.equation->texts[k - 1]
                                                                                : Field(record, header_.inputs[k - 1]);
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
                if (Trimmed(Field(record, header_.inputs[k - 1])).empty()) continue;
                result.values = ReadInputValues(inputs.texts);
                result.error = "Line " + std::to_string(record.line) + " gives " + InputColumnName(layout_.variant, k) +
                               ", but the summary statistics come from the command line; leave that column empty.";
                return;
            }
        }

        RowMessenger messenger;
        const ComputeResult computed = RunCompute(inputs, messenger, nullptr);
        result.values = computed.values;
        const bool refused = computed.outcome != ComputeOutcome::Success;
        result.error = TakeMessages(messenger, refused, job);
        if (!refused) result.analysis = computed.analysis;
    }

    TableLayout layout_;
};

// The analysis with several predictors: each row an individual for the equation of the summary file,
// with a score in the column of each variable.
class MultipleRows : public RowComputer {
public:
    MultipleRows(const BatchSettings& settings, const MultipleInputs& equation)
        : RowComputer(settings), equation_(equation) {
        for (const auto& variable : equation.variables) layout_.variableNames.push_back(variable.name);
    }

    std::string ReadHeader(const std::vector<std::string>& names, const CsvDialect& dialect) {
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
            header_);
        if (!problem.empty()) return problem;
        layout_.carriedNames = header_.carriedNames;
        layout_.dialect = dialect;
        layout_.source = settings_.source;
        if (const std::string clash = SourceClash(header_.carriedNames); !clash.empty()) return clash;
        layout_.hasId = header_.id.has_value();
        for (std::size_t j = 0; j < variables.size(); ++j)
            if (!header_.inputs[j]) return "column '" + variables[j] + "' is missing from the header row";
        return {};
    }

    std::string CsvHeaderLine() const override { return CsvHeader(layout_); }

    void Compute(RowJob& job) const override {
        ComputeGuarded<MultipleResultRow>(job, layout_, [&](MultipleResultRow& result) { Fill(job, result); });
    }

private:
    void Fill(RowJob& job, MultipleResultRow& result) const {
        const CsvRecord& record = job.record;
        RowStart start = StartRow(header_, record, settings_.defaultLimits);
        result.carried = std::move(start.carried);
        result.id = std::move(start.id);
        result.limits = std::move(start.limitsText);
        for (std::size_t j = 0; j < layout_.variableNames.size(); ++j) {
            result.scores.push_back(Field(record, header_.inputs[j]));
            result.scoreValues.push_back(DecimalNumber(result.scores.back()));
        }
        if (!start.error.empty()) {
            result.error = std::move(start.error);
            return;
        }
        MultipleInputs inputs = equation_;
        inputs.limits = start.limits;
        for (std::size_t j = 0; j < result.scores.size(); ++j) {
            const std::optional<double> score = result.scoreValues[j];
            if (!score) {
                result.error = "Line " + std::to_string(record.line) + ": " +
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
        result.error = TakeMessages(messenger, refused, job);
        if (!refused) result.analysis = computed.analysis;
    }

    const MultipleInputs& equation_;
    MultipleTableLayout layout_;
};

void WriteRow(const RowJob& job, const BatchSettings& settings, std::ostream& out, std::ostream& err) {
    for (const std::string& warning : job.warnings) err << warning << '\n';
    out << job.output << '\n';
    if (settings.rowWritten) settings.rowWritten(static_cast<std::size_t>(job.rowNumber));
}

// One job: each row read, computed and written in turn on the calling thread.
void RunSequentially(CsvReader& reader, const RowComputer& computer, const BatchSettings& settings, std::ostream& out,
                     std::ostream& err) {
    for (int row = 1;; ++row) {
        RowJob job;
        if (!reader.Next(job.record)) return;
        job.rowNumber = row;
        computer.Compute(job);
        WriteRow(job, settings, out, err);
    }
}

// Reads records on the calling thread, computes them on `jobs` worker threads and writes them in input
// order as they complete. A ring of slots bounds what is held: the reader waits while the oldest row
// still being computed is a full ring behind it.
class ParallelBatch {
public:
    ParallelBatch(const RowComputer& computer, const BatchSettings& settings, std::ostream& out, std::ostream& err)
        : computer_(computer), settings_(settings), out_(out), err_(err), slots_(settings.jobs * kRowsInFlightPerJob) {}

    void Run(CsvReader& reader) {
        std::vector<std::thread> workers;
        // Whatever ends the loop, the workers are told to finish before they are joined.
        const auto finish = [this, &workers](std::unique_lock<std::mutex>& lock) {
            if (!lock) lock.lock();
            finished_ = true;
            lock.unlock();
            workAvailable_.notify_all();
            for (std::thread& worker : workers) worker.join();
        };
        std::unique_lock lock(mutex_);
        try {
            for (unsigned i = 0; i < settings_.jobs; ++i) workers.emplace_back([this] { Work(); });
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
            computer_.Compute(job);
            lock.lock();
            job.done = true;
            // The reader waits for the oldest row still out. Waking it for every row costs two context
            // switches a row, so it is woken once half the ring can be written, or when the workers are
            // about to run out of rows.
            if (Slot(written_).done && (sequence + 1 - written_ >= slots_.size() / 2 || claimed_ == read_))
                rowDone_.notify_one();
        }
    }

    void Write(const RowJob& job) { WriteRow(job, settings_, out_, err_); }

    const RowComputer& computer_;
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
    const bool refused =
        result.outcome == ComputeOutcome::TRefused ||
        (result.outcome == ComputeOutcome::InputRefused && result.refusal->field.input <= kSummaryInputCount);
    if (refused)
        err << "brindle-cli: the equation is refused: "
            << (messenger.messages.empty() ? std::string("no reason given") : OnOneLine(messenger.messages.back()))
            << '\n';
    return !refused;
}

// The same for an equation with several predictors: the individual on the means.
bool AcceptsEquation(const MultipleInputs& equation, std::ostream& err) {
    MultipleInputs inputs = equation;
    inputs.scores.clear();
    for (std::size_t j = 0; j + 1 < inputs.variables.size(); ++j) inputs.scores.push_back(inputs.variables[j].mean);
    if (!inputs.variables.empty()) inputs.obtained = inputs.variables.back().mean;
    const std::optional<MultipleProblem> problem = CheckMultipleInputs(inputs);
    if (problem)
        err << "brindle-cli: the equation is refused: " << OnOneLine(MultipleRefusal(*problem, inputs).text) << '\n';
    return !problem;
}

// Reads the header into computer, then runs every row through it.
template <class Rows>
BatchEnd RunRows(CsvReader& reader, const std::string& sourceName, Rows& rows, const BatchSettings& settings,
                 std::ostream& out, std::ostream& err) {
    CsvRecord record;
    if (!reader.Next(record)) {
        err << "brindle-cli: " << sourceName << " is empty; its first row must name the columns\n";
        return BatchEnd::Unreadable;
    }
    const std::string problem =
        record.unclosedQuote ? "a quoted name in the header row is not closed" : rows.ReadHeader(record.fields, reader.Dialect());
    if (!problem.empty()) {
        err << "brindle-cli: " << sourceName << ": " << problem << '\n';
        return BatchEnd::Unreadable;
    }
    if (settings.format != OutputFormat::Json) out << rows.CsvHeaderLine() << '\n';
    if (settings.jobs <= 1)
        RunSequentially(reader, rows, settings, out, err);
    else
        ParallelBatch(rows, settings, out, err).Run(reader);
    out.flush();
    return BatchEnd::Done;
}

}  // namespace

std::string ScoreProblem(const std::string& name, const std::string& text) {
    if (Trimmed(text).empty()) return "the score for " + name + " is empty";
    return "the score for " + name + " ('" + text + "') is not a number";
}

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

BatchEnd RunBatch(std::istream& input, const std::string& sourceName, const BatchSettings& settings, std::ostream& out,
                  std::ostream& err) {
    CsvReader reader(input);
    if (settings.multipleEquation) {
        if (!AcceptsEquation(*settings.multipleEquation, err)) return BatchEnd::EquationRefused;
        MultipleRows rows(settings, *settings.multipleEquation);
        return RunRows(reader, sourceName, rows, settings, out, err);
    }
    if (settings.equation && !AcceptsEquation(*settings.equation, err)) return BatchEnd::EquationRefused;
    BivariateRows rows(settings);
    return RunRows(reader, sourceName, rows, settings, out, err);
}

BatchEnd RunBatchFile(const std::string& file, std::istream& standardInput, const BatchSettings& settings,
                      std::ostream& out, std::ostream& err) {
    if (file == "-") return RunBatch(standardInput, "standard input", settings, out, err);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        err << "brindle-cli: batch file '" << file << "' not found\n";
        return BatchEnd::Unreadable;
    }
    if (std::filesystem::is_directory(status)) {
        err << "brindle-cli: '" << file << "' is a directory, not a batch file\n";
        return BatchEnd::Unreadable;
    }
    errno = 0;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        err << "brindle-cli: cannot read batch file '" << file << "'"
            << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << '\n';
        return BatchEnd::Unreadable;
    }
    return RunBatch(stream, "'" + file + "'", settings, out, err);
}

}  // namespace brindle
