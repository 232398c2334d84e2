// What a drop on the file list adds: dropped files as they are, and for a
// dropped folder the media files inside it and its subfolders.
#pragma once

#include <string>
#include <vector>

#include "profiles/MediaFolder.h"

namespace trovenix {

// The dropped paths in order, each folder replaced by its media files (each
// with its subfolder below the dropped folder), a file dropped on its own
// without one. A folder's files in leftOut (the output folder, whose files
// are outputs) are not taken. onEntry as for MediaFilesInTree.
std::vector<TTreeFile> ExpandDroppedPaths(const std::vector<std::string>& paths,
                                          const std::string& leftOut = {},
                                          const std::function<void()>& onEntry = {});

}  // namespace trovenix
