// The media files of a folder tree: those whose extension the open dialog's
// "All Supported Files" entry names.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace trovenix {

// The extensions the "All Supported Files" entry of the open dialog's filter
// names, lower case with their dot (".avi").
const std::vector<std::string>& SupportedExtensions();

// The extensions a walk of a folder tree takes: those of SupportedExtensions
// and the containers of today's files, which the open dialog's filter does
// not name (".mkv", ".webm", ".flac", ...), among them this program's own
// outputs.
const std::vector<std::string>& TreeMediaExtensions();

// A media file found below the folder a walk started at.
struct TTreeFile {
  std::string Path;       // the folder as given, then the way down to the file
  std::string Subfolder;  // the file's folder relative to that folder; empty at its top
};

// Every regular file below folder (subfolders included) whose extension is one
// of extensions, compared without regard to case, sorted by path. Names are
// taken as the bytes the system gives, whatever their encoding. Links to
// folders are not followed, so a link back up the tree cannot loop; folders
// that cannot be read are skipped. error, when given, receives why folder
// itself could not be read (empty when it could). A subfolder that is the
// folder leftOut (the output folder of a batch, whose files are outputs) is
// not walked. onEntry, when given, runs for every entry the walk meets (a
// window serves its events there while a large tree is walked).
std::vector<TTreeFile> MediaFilesInTree(const std::string& folder,
                                        const std::vector<std::string>& extensions,
                                        std::string* error = nullptr,
                                        const std::string& leftOut = {},
                                        const std::function<void()>& onEntry = {});

// The paths of MediaFilesInTree.
std::vector<std::string> MediaFilesInFolder(const std::string& folder,
                                            const std::vector<std::string>& extensions);

}  // namespace trovenix
