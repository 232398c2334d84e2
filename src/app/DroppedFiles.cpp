/*
 * Turns dropped paths into file-list entries, expanding each folder through MediaFilesInTree and
 * keeping every other path as given, with an empty subfolder.
 */
#include "app/DroppedFiles.h"

#include <filesystem>
#include <system_error>

#include "profiles/MediaFolder.h"

namespace trovenix {

std::vector<TTreeFile> ExpandDroppedPaths(const std::vector<std::string>& paths,
                                          const std::string& leftOut,
                                          const std::function<void()>& onEntry) {
  std::vector<TTreeFile> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    // When is_directory fails, the error goes into ec and the path counts as not a folder, so a
    // missing or unreadable path is still added as a plain file.
    if (std::filesystem::is_directory(path, ec)) {
      for (TTreeFile& file :
           MediaFilesInTree(path, TreeMediaExtensions(), nullptr, leftOut, onEntry))
        files.push_back(std::move(file));
    } else {
      files.push_back({path, {}});
    }
  }
  return files;
}

}  // namespace trovenix
