// The saved-statistics reader on any file content (a file edited by hand, cut short, or written by
// something else): the inputs it can fill, then at most "Invalid numeric input"; never a crash. Then the
// writer: eight texts written come back as eight tokens, each text without its blanks (which reading a
// number skips), a decimal comma written as the point, and a text of blanks alone as 0.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/decimal_text.h"
#include "casework/input_checks.h"
#include "casework/saved_statistics.h"
#include "fuzz/fuzz_check.h"

namespace {

using brindle::fuzzing::Require;

// One file per fuzzing process, removed at exit.
struct ScratchFile {
    ScratchFile() {
        // In memory where there is a tmpfs, since every round trip syncs the file it writes.
        for (const char* folder : {"/dev/shm", "/tmp"}) {
            std::string name = std::string(folder) + "/brindle-fuzz-saved-XXXXXX";
            const int fd = ::mkstemp(name.data());
            if (fd < 0) continue;
            ::close(fd);
            path = name;
            return;
        }
        Require(false, "a scratch file can be made");
    }
    ~ScratchFile() { ::unlink(path.c_str()); }
    std::string path;
};

const ScratchFile scratch;

// A restored text is a plain decimal that the worksheet reads back as the number it writes.
void CheckRestoredText(const std::string& text) {
    brindle::SilentMessenger silent;
    const brindle::NumericReading reading = brindle::ReadNumber(text, "", silent);
    Require(!reading.refused && std::isfinite(reading.value), "a restored text is a number the worksheet reads", text);
    Require(brindle::PlainDecimal(reading.value) == text, "a restored text is the plain decimal of its value", text);
}

void CheckReader(const std::string& content, int count) {
    const auto restored = brindle::ReadSavedStatistics(scratch.path, count);
    if (restored.error.empty()) {
        Require(static_cast<int>(restored.texts.size()) == count, "a readable file fills every input asked for",
                content);
    } else {
        Require(restored.error == "Invalid numeric input", "the only content error is an invalid number",
                restored.error);
        Require(static_cast<int>(restored.texts.size()) < count, "reading stops at the bad token", content);
    }
    for (const auto& text : restored.texts) CheckRestoredText(text);
}

std::string ReadBack() {
    std::ifstream file(scratch.path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(scratch.path, std::ios::binary | std::ios::trunc);
        file << content;
    }
    CheckReader(content, brindle::kSavedInputCount);
    CheckReader(content, brindle::kInputCount);

    // The fuzz bytes cut at line breaks into eight texts, blanks and all, as a paste can leave them in the
    // edits.
    std::array<std::string, brindle::kInputCount> texts;
    std::istringstream lines(content);
    for (auto& text : texts) std::getline(lines, text);
    brindle::WriteSavedStatistics(scratch.path, texts);
    std::string expected;
    for (const auto& text : texts) {
        std::string token;
        for (const char c : text)
            if (static_cast<unsigned char>(c) > ' ') token += c == ',' ? '.' : c;  // a decimal comma as the point
        expected += (token.empty() ? "0" : token) + " ";
    }
    Require(ReadBack() == expected, "the file holds the eight texts as eight tokens, each followed by a blank",
            content);
    return 0;
}
