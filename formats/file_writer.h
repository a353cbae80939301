// Whole-file writes that never leave a half-written file: the new contents go to a temporary file beside
// the target, which is renamed over it only once every byte is on disk.
#pragma once

#include <stdexcept>
#include <string>

namespace brindle {

// A file could not be read or written; the message gives the system's reason and the path.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's reason for a failed file operation, in the words users know ("File access denied",
// "Disk full", ...).
std::string FileErrorReason(int error);

// Replaces the file at path with content; the previous file survives any failure. A write-protected
// file is refused rather than replaced. Throws FileError.
void ReplaceFile(const std::string& path, const std::string& content);

}  // namespace brindle
