#include "casework/saved_statistics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "casework/report.h"
#include "formats/decimal_text.h"
#include "formats/file_writer.h"
#include "formats/text.h"

namespace brindle {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits, optional point and digits, optional exponent with at least one digit; at least
// one character after the sign. "12.", ".5" and "." are numbers; "-" is not.
bool IsDecimalNumber(const std::string& token) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size()) return false;
    while (i < token.size() && IsDigit(token[i])) ++i;
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && IsDigit(token[i])) ++i;
    }
    if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        const std::size_t digits = i;
        while (i < token.size() && IsDigit(token[i])) ++i;
        if (i == digits) return false;
    }
    return i == token.size();
}

// The value of a token that IsDecimalNumber accepted; false when it lies beyond the double range.
bool TokenValue(const std::string& token, double& value) {
    const bool hasDigit = token.find_first_of("0123456789") != std::string::npos;
    if (!hasDigit) {  // "." or "+.": zero
        value = 0.0;
        return true;
    }
    errno = 0;
    value = std::strtod(token.c_str(), nullptr);
    return !(errno == ERANGE && std::isinf(value));
}

}  // namespace

std::string GetProgramFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return executable.parent_path().string();
}

bool FolderIsWritable(const std::string& folder) {
    std::string probe = (std::filesystem::path(folder) / ".brindle-probe.XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string SavedStatisticsPath(const std::string& programFolder, const std::string& userDataFolder,
                                const std::string& dataFileName) {
    const std::string besideProgram = (std::filesystem::path(programFolder) / dataFileName).string();
    if (userDataFolder.empty() || ::access(besideProgram.c_str(), F_OK) == 0 || FolderIsWritable(programFolder))
        return besideProgram;
    return (std::filesystem::path(userDataFolder) / dataFileName).string();
}

namespace {

// The text as one token of the file: the blanks that a paste can leave inside a number are skipped when
// it is read at Compute, so dropping them keeps the number and keeps the next fields in their places;
// a text of blanks alone reads as 0. A decimal comma is written as the point the file has always held.
std::string AsSavedToken(const std::string& text) {
    std::string token;
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ') token += c == ',' ? '.' : c;
    return token.empty() ? "0" : token;
}

}  // namespace

void WriteSavedStatistics(const std::string& path, const std::array<std::string, kInputCount>& texts) {
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) throw FileError(FileErrorReason(error.value()) + ": " + path);
    }
    std::string content;
    for (const auto& text : texts) content += AsSavedToken(text) + " ";
    ReplaceFile(path, content);
}

RestoredStatistics ReadSavedStatistics(const std::string& path, int count) {
    RestoredStatistics restored;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) restored.error = FileErrorReason(errno) + ": " + path;
        return restored;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file || S_ISDIR(status.st_mode)) {
        restored.error = FileErrorReason(S_ISDIR(status.st_mode) ? EISDIR : errno) + ": " + path;
        return restored;
    }
    std::ostringstream content;
    content << file.rdbuf();
    const std::string text = content.str();

    std::size_t position = 0;
    for (int k = 0; k < count; ++k) {
        while (position < text.size() && static_cast<unsigned char>(text[position]) <= ' ') ++position;
        std::size_t end = position;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ') ++end;
        double value = 0.0;  // a missing token, at the end of the file, reads as 0
        if (end > position) {
            const std::string token = text.substr(position, end - position);
            if (!IsDecimalNumber(token) || !TokenValue(token, value) || !PlainDecimal(value)) {
                restored.error = "Invalid numeric input";
                return restored;
            }
        }
        restored.texts.push_back(*PlainDecimal(value));
        position = end;
    }
    return restored;
}

void DeleteSavedStatistics(const std::string& path) {
    std::remove(path.c_str());
    std::remove(SavedSourcePath(path).c_str());
}

std::string SavedSourcePath(const std::string& statisticsPath) {
    std::filesystem::path path(statisticsPath);
    return path.replace_extension(".source.txt").string();
}

void WriteSavedSource(const std::string& statisticsPath, const std::string& source) {
    const std::string line = OneLineSource(source);
    if (line.empty()) {
        std::remove(SavedSourcePath(statisticsPath).c_str());
        return;
    }
    ReplaceFile(SavedSourcePath(statisticsPath), line + "\n");
}

std::string ReadSavedSource(const std::string& statisticsPath) {
    std::ifstream file(SavedSourcePath(statisticsPath), std::ios::binary);
    std::string line;
    if (file) std::getline(file, line);
    return Trimmed(line);
}

}  // namespace brindle
