// The saved summary statistics: one line of the eight input texts, each followed by a blank, in a
// file beside the executable or, where that folder cannot be written, in the user's own data folder.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/file_writer.h"
#include "casework/variant_profile.h"

namespace brindle {

// The folder that holds the running executable, without a trailing separator.
std::string GetProgramFolder();

// Whether a file can be made in folder the way WriteSavedStatistics makes one: by creating a temporary
// file there (removed again at once). Trying answers for root and read-only mounts alike, where
// access(2) and the permission bits would not.
bool FolderIsWritable(const std::string& folder);

// Where a program reads, writes and deletes its saved statistics: beside the program when a saved file
// is already there or when the program's folder is writable (a build folder, a portable copy);
// otherwise in userDataFolder (the platform's per-user data folder, which the first save creates).
std::string SavedStatisticsPath(const std::string& programFolder, const std::string& userDataFolder,
                                const std::string& dataFileName);

// Replaces the file at path with the eight texts, through a temporary file beside it renamed over the
// old one, so a failed write leaves the previous file intact. Creates the file's folder when it is
// missing. Blanks inside a text are dropped (they are skipped when it is read as a number), so each text
// stays one token. Throws FileError.
void WriteSavedStatistics(const std::string& path, const std::array<std::string, kInputCount>& texts);

struct RestoredStatistics {
    std::vector<std::string> texts;  // the inputs filled, in order, as PlainDecimal writes the numbers
    std::string error;               // empty, or the message to show ("Invalid numeric input", ...)
};

// Reads the first `count` numbers of the file (a missing number gives 0). An absent file gives no
// texts and no error; a token that is not a number, or one that no field holds as a plain decimal (1e300),
// stops reading with "Invalid numeric input".
RestoredStatistics ReadSavedStatistics(const std::string& path, int count);

// Deletes the file and the source kept beside it if they exist; a failure is not reported.
void DeleteSavedStatistics(const std::string& path);

// Where the statistics were published, kept beside their file (brindle.txt: brindle.source.txt, one line
// of UTF-8) so that the file itself stays as it always was. Writing an empty source removes the file;
// reading an absent one gives an empty source. Throws FileError.
std::string SavedSourcePath(const std::string& statisticsPath);
void WriteSavedSource(const std::string& statisticsPath, const std::string& source);
std::string ReadSavedSource(const std::string& statisticsPath);

}  // namespace brindle
