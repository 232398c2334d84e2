// What a drop on the file list adds: dropped files as they are, and for a
// dropped folder the media files inside it and its subfolders.
#pragma once

#include <string>
#include <vector>

namespace trovenix {

// The dropped paths in order, each folder replaced by its media files.
std::vector<std::string> ExpandDroppedPaths(const std::vector<std::string>& paths);

}  // namespace trovenix
