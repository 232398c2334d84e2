// The texts of the batch's message boxes, for the driver that shows them and
// for the window's other commands that check the same things.
#pragma once

#include <string>

namespace trovenix {

inline constexpr const char* AddFilesFirstText = "Please Add Files To Convert!";
inline constexpr const char* SelectOutputFolderText = "Please select an output folder!";
inline constexpr const char* AllCompletedText = "All Conversions Completed";
inline constexpr const char* StopAllQuestionText = "Stop all conversions?";
inline constexpr const char* PrepareFailedText = "Fail to add file to list!";

// Why a row was skipped: its output exists.
std::string SkippedText(const std::string& existingOutput);

// A row's subfolder would lead outside the output folder.
std::string SubfolderOutsideText(const std::string& subfolder);

// The folder a row's output goes into could not be made.
std::string FolderNotMadeText(const std::string& folder, const std::string& why);

// A row's own output format is no entry of the catalogue.
std::string UnknownFormatText(const std::string& format);

// The output folder as typed does not name a folder.
std::string MissingFolderText(const std::string& folderText);

}  // namespace trovenix
