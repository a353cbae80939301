// The saved statistics when the file system fails underneath: every fault shows the error with the
// system's reason, and the file of the last good save is left intact. Permission bits do not stop root,
// so those cases are skipped when the tests run as root (as in CI); the full disk needs root instead,
// to mount a tiny tmpfs in a private mount namespace.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "casework/saved_statistics.h"
#include "tests/support/scratch_folder_test.h"

namespace {
std::string vanishingPath;  // the next successful stat of this path deletes the file right after
}  // namespace

// Forces the race between "the file exists" and "open it": the reader's stat finds the file, which is
// gone when the reader opens it.
extern "C" int stat(const char* __restrict path, struct stat* __restrict status) noexcept {
    using Stat = int (*)(const char*, struct stat*);
    static const auto realStat = reinterpret_cast<Stat>(::dlsym(RTLD_NEXT, "stat"));
    const int result = realStat(path, status);
    if (result == 0 && !vanishingPath.empty() && vanishingPath == path) {
        vanishingPath.clear();
        ::unlink(path);
    }
    return result;
}

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::array<std::string, kInputCount> kPrevious = {"100", "15", "50", "10", "0.6", "40", "120", "35"};
const std::string kPreviousContent = "100 15 50 10 0.6 40 120 35 ";
const std::array<std::string, kInputCount> kNext = {"200", "25", "60", "20", "0.7", "50", "130", "45"};

class FileFaultsTest : public testing::ScratchFolderTest {
protected:
    long FilesInFolder() const { return std::distance(fs::directory_iterator(folder_), fs::directory_iterator()); }

    // Saves kNext over kPrevious, expecting the save to be refused with `reason`.
    void ExpectSaveRefused(const std::string& reason) {
        try {
            WriteSavedStatistics(path_, kNext);
            ADD_FAILURE() << "the save did not fail";
        } catch (const FileError& error) {
            EXPECT_EQ(error.what(), reason + ": " + path_);
        }
    }
};

TEST_F(FileFaultsTest, AFailedSaveShowsTheReasonAndKeepsThePreviousFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    struct Fault {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file)> make;
    };
    const Fault faults[] = {
        {"a folder without write permission",
         [](const fs::path& folder, const fs::path&) {
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         }},
        {"a read-only file",
         [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::owner_read); }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TearDown();
        SetUp();
        WriteSavedStatistics(path_, kPrevious);
        fault.make(folder_, path_);
        ExpectSaveRefused("File access denied");
        EXPECT_EQ(Content(), kPreviousContent);
        EXPECT_EQ(FilesInFolder(), 1) << "no temporary file left behind";
    }
}

TEST_F(FileFaultsTest, AFileThatCannotBeReadShowsTheReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    WriteSavedStatistics(path_, kPrevious);
    fs::permissions(path_, fs::perms::none);
    const RestoredStatistics restored = ReadSavedStatistics(path_, kSavedInputCount);
    EXPECT_EQ(restored.error, "File access denied: " + path_);
    EXPECT_TRUE(restored.texts.empty());
}

TEST_F(FileFaultsTest, AFileThatVanishesBetweenExistsAndOpenIsNotFound) {
    WriteSavedStatistics(path_, kPrevious);
    vanishingPath = path_;
    const RestoredStatistics restored = ReadSavedStatistics(path_, kSavedInputCount);
    EXPECT_TRUE(vanishingPath.empty()) << "the reader did not ask whether the file exists";
    EXPECT_EQ(restored.error, "File not found: " + path_);
    EXPECT_TRUE(restored.texts.empty());
}

TEST_F(FileFaultsTest, AFullDiskShowsTheReasonAndKeepsThePreviousFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    // Only this process sees the mount, and it goes with the process whatever happens to the test.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
    WriteSavedStatistics(path_, kPrevious);
    {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
    }
    ExpectSaveRefused("Disk full");
    EXPECT_EQ(Content(), kPreviousContent);
    EXPECT_EQ(FilesInFolder(), 2) << "the file and the filler, no temporary file";
    ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace brindle
