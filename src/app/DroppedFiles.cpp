#include "app/DroppedFiles.h"

#include <filesystem>
#include <system_error>

#include "profiles/MediaFolder.h"

namespace trovenix {

std::vector<std::string> ExpandDroppedPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      for (std::string& file : MediaFilesInFolder(path, SupportedExtensions()))
        files.push_back(std::move(file));
    } else {
      files.push_back(path);
    }
  }
  return files;
}

}  // namespace trovenix
