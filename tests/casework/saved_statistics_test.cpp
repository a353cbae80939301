// The saved summary statistics: where the file lies, the bytes written, the reader's token rules, the
// "%1.6g" texts it restores, and a failed write that leaves the previous file intact.
#include "casework/saved_statistics.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/support/scratch_folder_test.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

class SavedStatisticsTest : public testing::ScratchFolderTest {
protected:
    void WriteRaw(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
};

TEST_F(SavedStatisticsTest, WritesTheEightTextsEachFollowedByABlank) {
    WriteSavedStatistics(path_, {"100", "15", "50", "10", "0.6", "40", "120", "35"});
    EXPECT_EQ(Content(), "100 15 50 10 0.6 40 120 35 ");
    EXPECT_EQ(Content().size(), 27u);
    WriteSavedStatistics(path_, {"12.", ".5", "007", "-", "1", "4", "0", "0"});
    EXPECT_EQ(Content(), "12. .5 007 - 1 4 0 0 ") << "texts are saved as typed, replacing the file whole";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary left";
}

// A paste can leave blanks inside a number, which Compute skips ("1 2" is 12); saved as they stand, they
// would split one input into two tokens and move every later field up by one at the next start. A decimal
// comma is saved as the point that the file has always held, so that the next start reads it back.
TEST_F(SavedStatisticsTest, BlanksInsideATextAreDroppedSoEveryFieldComesBackInPlace) {
    WriteSavedStatistics(path_, {"1 2", "15,5", " 5 0 ", "1\t0", "   ", "4 0", "120", "3 5"});
    EXPECT_EQ(Content(), "12 15.5 50 10 0 40 120 35 ");
    const RestoredStatistics restored = ReadSavedStatistics(path_, kSavedInputCount);
    EXPECT_EQ(restored.error, "");
    EXPECT_EQ(restored.texts, (std::vector<std::string>{"12", "15.5", "50", "10", "0", "40"}));
}

TEST_F(SavedStatisticsTest, RestoresTheFirstSixNumbers) {
    struct Case {
        const char* content;
        std::vector<std::string> texts;
        const char* error;
    };
    const Case cases[] = {
        {"100 15 50 10 0.6 40 120 35 ", {"100", "15", "50", "10", "0.6", "40"}, ""},
        {"12. .5 007 1 2 3 ", {"12", "0.5", "7", "1", "2", "3"}, ""},
        {"1 2 15 50 10 0.6 40 ", {"1", "2", "15", "50", "10", "0.6"}, ""},  // a pasted inner blank
        {"100 15 50", {"100", "15", "50", "0", "0", "0"}, ""},
        {"100\t15\r\n50\n\n10 +0.6 4e1", {"100", "15", "50", "10", "0.6", "40"}, ""},
        // Every number as a plain decimal that the worksheet reads back as the same double, all its digits kept.
        {". -.5 1E-3 2.5e+2 0.00005 1234567", {"0", "-0.5", "0.001", "250", "0.00005", "1234567"}, ""},
        {"1e5 2147483647 123456.789 -1e-4 1e15 0.1234567", {"100000", "2147483647", "123456.789", "-0.0001",
                                                            "1000000000000000", "0.1234567"}, ""},
        {"100 1e300 50 ", {"100"}, "Invalid numeric input"},
        {"- 15 50 10 0.6 40 ", {}, "Invalid numeric input"},
        {"100 abc 50 10 0.6 40 ", {"100"}, "Invalid numeric input"},
        {"100 1e 50 ", {"100"}, "Invalid numeric input"},
        {"100 1e999 ", {"100"}, "Invalid numeric input"},
        {"", {"0", "0", "0", "0", "0", "0"}, ""},
    };
    for (const auto& c : cases) {
        WriteRaw(c.content);
        const auto restored = ReadSavedStatistics(path_, 6);
        EXPECT_EQ(restored.texts, c.texts) << c.content;
        EXPECT_EQ(restored.error, c.error) << c.content;
    }
}

TEST_F(SavedStatisticsTest, AnAbsentFileRestoresNothingSilently) {
    const auto restored = ReadSavedStatistics(path_, 6);
    EXPECT_TRUE(restored.texts.empty());
    EXPECT_TRUE(restored.error.empty());
}

TEST_F(SavedStatisticsTest, AFolderInPlaceOfTheFileIsAnError) {
    fs::create_directory(path_);
    EXPECT_EQ(ReadSavedStatistics(path_, 6).error, "File access denied: " + path_);
    EXPECT_THROW(WriteSavedStatistics(path_, {"1", "1", "1", "1", "0", "5", "1", "1"}), FileError);
    EXPECT_TRUE(fs::is_directory(path_));
}

TEST_F(SavedStatisticsTest, AFailedWriteLeavesThePreviousFileIntact) {
    WriteSavedStatistics(path_, {"100", "15", "50", "10", "0.6", "40", "120", "35"});
    // A file-size limit makes the write fail part way, as a full disk would (root ignores permissions).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    EXPECT_THROW(WriteSavedStatistics(path_, {"200", "25", "60", "20", "0.7", "50", "130", "45"}), FileError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Content(), "100 15 50 10 0.6 40 120 35 ");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(SavedStatisticsTest, DeletingAnAbsentFileIsSilent) {
    DeleteSavedStatistics(path_);
    WriteSavedStatistics(path_, {"1", "1", "1", "1", "0", "5", "1", "1"});
    DeleteSavedStatistics(path_);
    EXPECT_FALSE(fs::exists(path_));
}

// The program's folder as a user who cannot write it sees it: read-only, or not there at all.
class SavedFileLocationTest : public testing::ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        program_ = folder_ / "bin";
        userData_ = folder_ / "home" / ".local" / "share" / "brindle";
        fs::create_directories(program_);
    }
    std::string PathFor(const fs::path& program) const {
        return SavedStatisticsPath(program.string(), userData_.string(), "brindle.txt");
    }
    // Whether the program's folder, its write permission taken away, sends the file to the user's data
    // folder for a user whom permission bits stop: this user or, as root (CI), the user nobody in a child
    // process. Empty when root cannot become nobody.
    std::optional<bool> AReadOnlyFolderSendsTheFileToUserData() {
        fs::permissions(program_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const auto check = [this] {
            return !FolderIsWritable(program_.string()) && PathFor(program_) == (userData_ / "brindle.txt").string();
        };
        if (::geteuid() != 0) return check();
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) return std::nullopt;
        const pid_t child = ::fork();
        if (child == 0) {
            const bool dropped =
                ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
            ::_exit(!dropped ? 2 : check() ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
            return std::nullopt;
        return WEXITSTATUS(status) == 0;
    }

    fs::path program_, userData_;
};

TEST_F(SavedFileLocationTest, BesideTheProgramWhenItsFolderIsWritableOrTheFileIsThere) {
    EXPECT_EQ(PathFor(program_), (program_ / "brindle.txt").string()) << "a build folder, a portable copy";
    EXPECT_EQ(std::distance(fs::directory_iterator(program_), fs::directory_iterator()), 0) << "no probe left";

    std::ofstream(program_ / "brindle.txt") << "100 15 50 10 0.6 40 120 35 ";
    fs::permissions(program_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(PathFor(program_), (program_ / "brindle.txt").string()) << "a saved file beside it is kept";
}

TEST_F(SavedFileLocationTest, InTheUsersDataFolderWhenTheProgramsFolderCannotBeWritten) {
    EXPECT_EQ(PathFor(folder_ / "absent"), (userData_ / "brindle.txt").string());
    const auto readOnly = AReadOnlyFolderSendsTheFileToUserData();
    if (!readOnly) GTEST_SKIP() << "running as root and cannot become the user nobody";
    EXPECT_TRUE(*readOnly);
}

TEST_F(SavedFileLocationTest, TheFirstSaveCreatesTheUsersDataFolderAndClearDataDeletesTheFileRead) {
    const std::string path = PathFor(folder_ / "absent");
    ASSERT_FALSE(fs::exists(userData_));
    WriteSavedStatistics(path, {"100", "15", "50", "10", "0.6", "40", "120", "35"});
    EXPECT_EQ(ReadSavedStatistics(PathFor(folder_ / "absent"), 6).texts,
              (std::vector<std::string>{"100", "15", "50", "10", "0.6", "40"}));
    DeleteSavedStatistics(PathFor(folder_ / "absent"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(ReadSavedStatistics(PathFor(folder_ / "absent"), 6).texts.empty());
}

TEST_F(SavedFileLocationTest, AUserDataFolderThatCannotBeMadeIsAFileError) {
    std::ofstream(folder_ / "home") << "a file where the folder would go";
    EXPECT_THROW(WriteSavedStatistics(PathFor(folder_ / "absent"), {"1", "1", "1", "1", "0", "5", "1", "1"}),
                 FileError);
}

TEST(GetProgramFolder, IsTheFolderOfTheRunningExecutable) {
    const fs::path folder = GetProgramFolder();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(folder / "casework_tests"));
    EXPECT_EQ(fs::path(SavedStatisticsPath(folder, "/nonexistent/brindle", "brindle.txt")), folder / "brindle.txt");
}

}  // namespace
}  // namespace brindle
