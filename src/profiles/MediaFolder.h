// The media files of a folder tree: those whose extension the open dialog's
// "All Supported Files" entry names.
#pragma once

#include <string>
#include <vector>

namespace trovenix {

// The extensions the "All Supported Files" entry of the open dialog's filter
// names, lower case with their dot (".avi").
const std::vector<std::string>& SupportedExtensions();

// Every regular file below folder (subfolders included) whose extension is one
// of extensions, compared without regard to case, sorted by path. Folders
// that cannot be read are skipped.
std::vector<std::string> MediaFilesInFolder(const std::string& folder,
                                            const std::vector<std::string>& extensions);

}  // namespace trovenix
