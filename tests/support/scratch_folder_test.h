// A GoogleTest fixture that gives each test a folder of its own under the system's temporary folder,
// named after the process and the test, with `path_` naming the saved-statistics file inside it. The
// folder goes at the end of the test even when a test took its write permission away.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace brindle::testing {

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("brindle-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "brindle.txt").string();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    // The file's bytes as they stand (empty when it cannot be read).
    std::string Content() const {
        std::ifstream file(path_, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    std::filesystem::path folder_;
    std::string path_;
};

}  // namespace brindle::testing
