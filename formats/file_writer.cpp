#include "formats/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brindle {

namespace {

[[noreturn]] void Fail(int error, const std::string& path) { throw FileError(FileErrorReason(error) + ": " + path); }

// The permissions the file gets: those of the file it replaces, or the usual ones for a new file.
mode_t ModeFor(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string FileErrorReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return "File access denied";
        case ENOENT: return "File not found";
        case ENOTDIR: return "Path not found";
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "Disk full";
        default: return std::strerror(error);
    }
}

void ReplaceFile(const std::string& path, const std::string& content) {
    // A rename would replace a write-protected file regardless of its permission bits; whoever protected
    // it meant to keep it, so the write is refused instead.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) Fail(errno, path);

    const mode_t mode = ModeFor(path);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) Fail(errno, path);
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        Fail(error, path);
    };
    if (::fchmod(fd, mode) != 0) abandon(errno);
    // To a regular file write() puts at least one byte or fails, so every pass but an interrupted one
    // makes progress. Every short write is followed up, so a full disk shows as an error here.
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) abandon(errno);
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail(error, path);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail(error, path);
    }
}

}  // namespace brindle
