#include "casework/batch.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "formats/csv.h"

namespace brindle {

namespace {

// Rows in flight per thread: enough to keep every thread busy while a slow row holds back the output.
constexpr std::size_t kRowsInFlightPerJob = 64;

// One input record on its way to the output: read by the main thread, computed by a worker.
struct RowJob {
    CsvRecord record;
    int rowNumber = 0;
    std::string output;                 // the row's CSV line or JSON object
    std::vector<std::string> warnings;  // for standard error, in the row's turn
    bool done = false;
};

// What the batch needs from one kind of table: its header line, and each record's output line.
class RowComputer {
public:
    virtual ~RowComputer() = default;
    virtual std::string CsvHeaderLine() const = 0;
    // Fills job.output and job.warnings from job.record. Touches nothing but the job, so that rows can be
    // computed side by side.
    virtual void Compute(RowJob& job) const = 0;
};

// A table's rows written as the settings' format asks.
template <class Table>
class TableRows : public RowComputer {
public:
    TableRows(const Table& table, const BatchSettings& settings) : table_(table), settings_(settings) {}

    std::string CsvHeaderLine() const override { return CsvHeader(table_.Layout()); }

    void Compute(RowJob& job) const override {
        std::vector<std::string> messages;
        const auto row = table_.Compute(job.record, messages);
        for (const std::string& message : messages)
            job.warnings.push_back("brindle-cli: row " + std::to_string(job.rowNumber) + " (line " +
                                   std::to_string(job.record.line) + "): " + message);
        job.output =
            settings_.format == OutputFormat::Json ? JsonRow(table_.Layout(), row) : CsvRow(table_.Layout(), row);
    }

private:
    const Table& table_;
    const BatchSettings& settings_;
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
// row in the same words.
template <class Inputs>
bool AcceptsEquation(const Inputs& equation, std::ostream& err) {
    const std::optional<std::string> refusal = EquationRefusal(equation);
    if (refusal) err << "brindle-cli: the equation is refused: " << *refusal << '\n';
    return !refusal;
}

// Reads the header into computer, then runs every row through it.
template <class Table>
BatchEnd RunRows(CsvReader& reader, const std::string& sourceName, Table& table, const BatchSettings& settings,
                 std::ostream& out, std::ostream& err) {
    CsvRecord record;
    if (!reader.Next(record)) {
        err << "brindle-cli: " << sourceName << " is empty; its first row must name the columns\n";
        return BatchEnd::Unreadable;
    }
    const std::string problem =
        record.unclosedQuote ? "a quoted name in the header row is not closed" : table.ReadHeader(record.fields, reader.Dialect());
    if (!problem.empty()) {
        err << "brindle-cli: " << sourceName << ": " << problem << '\n';
        return BatchEnd::Unreadable;
    }
    const TableRows<Table> rows(table, settings);
    if (settings.format != OutputFormat::Json) out << rows.CsvHeaderLine() << '\n';
    if (settings.jobs <= 1)
        RunSequentially(reader, rows, settings, out, err);
    else
        ParallelBatch(rows, settings, out, err).Run(reader);
    out.flush();
    return BatchEnd::Done;
}

}  // namespace

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

BatchEnd RunBatch(std::istream& input, const std::string& sourceName, const BatchSettings& settings, std::ostream& out,
                  std::ostream& err) {
    CsvReader reader(input);
    if (settings.multipleEquation) {
        if (!AcceptsEquation(*settings.multipleEquation, err)) return BatchEnd::EquationRefused;
        MultipleTable table(settings);
        return RunRows(reader, sourceName, table, settings, out, err);
    }
    if (settings.equation && !AcceptsEquation(*settings.equation, err)) return BatchEnd::EquationRefused;
    BivariateTable table(settings);
    return RunRows(reader, sourceName, table, settings, out, err);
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
