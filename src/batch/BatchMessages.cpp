/*
 * Builds the message-box texts the header declares, each by joining fixed wording with the folder,
 * path or format name it is given, quoted where the user typed it.
 */
#include "batch/BatchMessages.h"

namespace trovenix {

std::string MissingFolderText(const std::string& folderText) {
  // The folder is shown exactly as typed, so the user sees which entry to correct.
  return "The output folder \"" + folderText +
         "\"\n\rdoes not exist or has been deleted!\n\rPlease choose a new output folder.";
}

std::string SkippedText(const std::string& existingOutput) {
  return "The output exists already: " + existingOutput;
}

std::string SubfolderOutsideText(const std::string& subfolder) {
  return "The folder \"" + subfolder + "\" would lie outside the output folder";
}

// The cause is appended after the colon unchanged.
std::string FolderNotMadeText(const std::string& folder, const std::string& why) {
  return "Cannot make the folder \"" + folder + "\": " + why;
}

std::string UnknownFormatText(const std::string& format) {
  return "The output format \"" + format + "\" is not in the list of formats";
}

}  // namespace trovenix
