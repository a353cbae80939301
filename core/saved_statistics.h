// The saved summary statistics: one line of the eight input texts, each followed by a blank, in a
// file beside the executable.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/file_writer.h"
#include "core/variant_profile.h"

namespace brindle {

// The folder that holds the running executable, without a trailing separator.
std::string GetProgramFolder();

// The program folder, the separator and the data file's name.
std::string SavedStatisticsPath(const std::string& dataFileName);

// Replaces the file at path with the eight texts, through a temporary file beside it renamed over the
// old one, so a failed write leaves the previous file intact. Blanks inside a text are dropped (they are
// skipped when it is read as a number), so each text stays one token. Throws FileError.
void WriteSavedStatistics(const std::string& path, const std::array<std::string, kInputCount>& texts);

struct RestoredStatistics {
    std::vector<std::string> texts;  // the inputs filled, in order, formatted as "%1.6g"
    std::string error;               // empty, or the message to show ("Invalid numeric input", ...)
};

// Reads the first `count` numbers of the file (a missing number gives 0). An absent file gives no
// texts and no error; a token that is not a number stops reading with "Invalid numeric input".
RestoredStatistics ReadSavedStatistics(const std::string& path, int count);

// "%1.6g" with an upper-case E, no plus sign and no leading zeros in the exponent (1.5E-5, 1.23457E6).
std::string FormatGeneral(double value);

// Deletes the file if it exists; a failure is not reported.
void DeleteSavedStatistics(const std::string& path);

}  // namespace brindle
