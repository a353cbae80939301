// brindle-cli --chart: the option's checks, the files the built program writes through the chart
// module, the tool itself free of Qt, and a clear failure when the module is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/cli/cli_support.h"

namespace brindle::cli::testing {
namespace {

namespace fs = std::filesystem;

// Checks the chart option at two levels. Usage errors go through RunWith, while the other runs
// start the built program through the shell with RunAt, since they depend on the real executable,
// its location and the files it writes. The fixture supplies a scratch folder for charts, inputs
// and captured standard error, and deletes it after the test. The inputs below are a case that
// computes without error, and WithChart adds the notes and the chart file to them.
const std::vector<std::string> kWorkedExample = {"--mean-x", "100", "--sd-x", "15", "--mean-y", "105", "--sd-y", "15",
                                                 "--r",      "0.8", "--n",    "40", "--x",      "120", "--y",    "100"};

// Works on a copy, so the shared inputs stay as they are. The note "Case 7" is what the tests look
// for in the report and in the SVG.
std::vector<std::string> WithChart(const std::string& file) {
    std::vector<std::string> args = kWorkedExample;
    args.insert(args.end(), {"--notes", "Case 7", "--chart", file});
    return args;
}

// Makes one shell word of the text. Inside single quotes the shell treats nothing as special
// except the closing quote, so that one is closed, escaped and reopened: it's becomes 'it'\''s'.
// Paths with spaces depend on this.
std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Binary mode keeps the bytes of PNG and PDF files unchanged. A file that can't be opened yields
// an empty string, which the callers' checks then reject.
std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The program at `program`, run by the shell with its standard error kept apart.
CliRun RunAt(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder) {
    std::string command = Quoted(program.string());
    for (const auto& arg : args) command += " " + Quoted(arg);
    const fs::path errPath = folder / "stderr.txt";
    // popen gives a single pipe, which carries standard output; standard error goes to a file so
    // that the two can be checked separately.
    command += " 2>" + Quoted(errPath.string());
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer;
    // Reads to the end before pclose, because a program with more output than the pipe holds would
    // otherwise be cut off. Appending by count keeps zero bytes.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code. It also waits for the command to end, so the
    // error file is complete when it is read next.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = Contents(errPath);
    // Removed so that a test listing the folder finds just what the program left there.
    fs::remove(errPath);
    return run;
}

// Gives each test an empty folder of its own. The process id in the name keeps test processes
// running at the same time apart, and within one process the name can be reused because TearDown
// removes the folder.
class ChartOption : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("brindle-chart-test-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(ChartOption, CommandLineErrors) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    // The chart name is acceptable here, so the clash with --batch is the one thing to complain
    // about. The usage error comes first and cases.csv needn't exist.
    std::vector<std::string> batchWithChart = {"--batch", "cases.csv", "--chart", "c.png"};
    for (const Row& row : {Row{WithChart("chart.jpg"),
                               "--chart needs a file name ending in .png, .svg or .pdf, not "
                               "'chart.jpg'"},
                           Row{WithChart("chart"),
                               "--chart needs a file name ending in .png, .svg or .pdf, not "
                               "'chart'"},
                           Row{batchWithChart, "--batch takes its cases from the file; drop --chart"}}) {
        const CliRun run = RunWith(row.args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_TRUE(run.err.starts_with("brindle-cli: " + row.message + "\n")) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Each format by its extension, any letter case: the report on standard output as without --chart, the
// file well formed, nothing on standard error.
TEST_F(ChartOption, WritesPngSvgOrPdfByTheExtension) {
    const CliRun plain = RunAt(BRINDLE_CLI_PATH, kWorkedExample, folder_);
    for (const char* name : {"case.png", "case.SVG", "case.pdf"}) {
        SCOPED_TRACE(name);
        const fs::path path = folder_ / name;
        const CliRun run = RunAt(BRINDLE_CLI_PATH, WithChart(path.string()), folder_);
        EXPECT_EQ(run.status, kExitSuccess);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(" User's Notes: Case 7\n"), std::string::npos);
        const std::string bytes = Contents(path);
        // extension() keeps the letter case of the name, so the branch below compares with ".SVG".
        const std::string extension = path.extension().string();
        if (extension == ".png") {
            // The signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
            ASSERT_GE(bytes.size(), 24u);
            EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
            // The cast matters where char is signed. The width 1200 is 0x04B0, read as 4 << 8 |
            // 0xB0; without the cast 0xB0 would be -80 and set the high bits of the result. Width
            // starts at byte 16, after the signature (8), chunk length (4) and chunk type (4), and
            // height at 20, hence the minimum of 24 bytes.
            const auto number = [&](std::size_t at) {
                unsigned value = 0;
                for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
                return value;
            };
            EXPECT_EQ(bytes.substr(12, 4), "IHDR");
            EXPECT_EQ(number(16), 1200u);
            EXPECT_EQ(number(20), 600u);
        } else if (extension == ".SVG") {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            EXPECT_NE(bytes.find("</svg>"), std::string::npos);
            EXPECT_NE(bytes.find("Case 7"), std::string::npos) << "the first line of notes is the title";
        } else {
            EXPECT_TRUE(bytes.starts_with("%PDF-"));
            EXPECT_NE(bytes.rfind("%%EOF"), std::string::npos);
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
    // Directory order is unspecified. After sorting, "case.SVG" comes first because capitals
    // precede small letters in ASCII.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"case.SVG", "case.pdf", "case.png"})) << "no temporary file is left";
}

// With a summary file the chart is the obtained score against the predicted one; a refused case writes
// no chart.
TEST_F(ChartOption, DrawsTheCaseWithSeveralPredictors) {
    const fs::path summary = folder_ / "summary.csv";
    // The correlations form a lower triangle, with empty cells above the diagonal. Memory has no
    // entry in --scores' predictor role: it is the variable predicted from age and education.
    std::ofstream(summary) << "variable,mean,sd,age,education,memory\nage,45,12,1,,\neducation,12,3,-0.2,1,\n"
                              "memory,31,6.2,-0.45,0.4,1\n";
    const fs::path chart = folder_ / "case.svg";
    const std::vector<std::string> args = {"--summary", summary.string(), "--n", "120", "--scores",
                                           "age=71,education=10,memory=22", "--notes", "Case 8", "--chart",
                                           chart.string()};
    const CliRun run = RunAt(BRINDLE_CLI_PATH, args, folder_);
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.err, "");
    // The weight follows from the summary: (-0.45 - 0.4 * -0.2) / (1 - 0.04) = -0.3854, times 6.2
    // / 12 gives -0.1991.
    EXPECT_NE(run.out.find("(-0.1991 * age)"), std::string::npos);
    const std::string bytes = Contents(chart);
    for (const char* text : {"</svg>", "Case 8", "Predicted score on memory", ">95% interval<", ">No discrepancy<"})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;

    std::vector<std::string> refused = args;
    // Index 3 is the value after --n; changing the order of args would change another option. A
    // sample of 2 is too small for two predictors. The chart gets a new name because case.svg
    // already exists from the first run.
    refused[3] = "2";
    const fs::path none = folder_ / "none.svg";
    refused.back() = none.string();
    EXPECT_EQ(RunAt(BRINDLE_CLI_PATH, refused, folder_).status, kExitRefused);
    EXPECT_FALSE(fs::exists(none));
}

// The tool links no Qt library: only --chart loads Qt, through the module.
TEST_F(ChartOption, ToolItselfLinksNoQt) {
    // ldd lists the libraries linked at build time, including indirect ones, but not those a
    // program loads while running, so the module doesn't show up here.
    FILE* pipe = popen(("ldd " + Quoted(BRINDLE_CLI_PATH)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        libraries.append(buffer.data(), n);
    EXPECT_EQ(pclose(pipe), 0);
    // Guards the check after it: an empty or failed listing would also contain no "Qt".
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
}

// A copy of the tool without its module: the report is written, the chart is refused with the reason,
// exit status 3, and no file appears.
TEST_F(ChartOption, MissingModuleIsAClearFailure) {
    // The program looks for its module beside its own executable, so a copy in the scratch folder
    // finds none. The expected message names that folder.
    const fs::path lonely = folder_ / "brindle-cli";
    fs::copy_file(BRINDLE_CLI_PATH, lonely);
    const fs::path chart = folder_ / "case.png";
    const CliRun run = RunAt(lonely, WithChart(chart.string()), folder_);
    EXPECT_EQ(run.status, kExitChart);
    EXPECT_NE(run.out.find(" INPUTS:\n"), std::string::npos);
    EXPECT_TRUE(
        run.err.starts_with("brindle-cli: the chart was not written: the chart module brindle-chart.so was "
                            "not found (looked for " +
                            (folder_ / "brindle-chart.so").string()))
        << run.err;
    EXPECT_FALSE(fs::exists(chart));
}

TEST_F(ChartOption, UnwritableFileIsAClearFailure) {
    // The parent folder doesn't exist, which makes the write fail whatever the user's permissions,
    // even for root.
    const fs::path chart = folder_ / "no such folder" / "case.pdf";
    const CliRun run = RunAt(BRINDLE_CLI_PATH, WithChart(chart.string()), folder_);
    EXPECT_EQ(run.status, kExitChart);
    EXPECT_TRUE(run.err.starts_with("brindle-cli: the chart was not written: ")) << run.err;
    EXPECT_NE(run.err.find(chart.string()), std::string::npos) << run.err;
}

}  // namespace
}  // namespace brindle::cli::testing
