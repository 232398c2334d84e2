/*
 * Finds media files by walking a folder tree with the standard filesystem iterator, keeping
 * regular files whose lower-cased extension is in a given list. Each extension list is built once,
 * on its first call. SupportedExtensions parses the first pattern group of the open dialog's
 * filter text. TreeMediaExtensions appends further container extensions that are not already
 * present, and MediaFilesInFolder keeps only the paths of the walk.
 */
#include "profiles/MediaFolder.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "base/Text.h"
#include "profiles/OpenDialogFilter.h"

namespace trovenix {

const std::vector<std::string>& SupportedExtensions() {
  static const std::vector<std::string> extensions = [] {
    // The first entry's patterns: "*.avi;*.mpeg;..." after the first "|".
    const std::string& filter = OpenDialogFilterText();
    // The patterns lie between the first and second "|". For "All Supported
    // Files|*.avi;*.mpeg|..." they are "*.avi;*.mpeg".
    const std::size_t start = filter.find('|') + 1;
    const std::string patterns = filter.substr(start, filter.find('|', start) - start);
    std::vector<std::string> found;
    std::stringstream list(patterns);
    for (std::string pattern; std::getline(list, pattern, ';');) {
      pattern = Trim(pattern);
      // Trim drops the blank that some patterns carry after ";". Then "*.avi" becomes ".avi",
      // which is the form path::extension gives, dot included.
      if (pattern.size() > 1 && pattern[0] == '*') found.push_back(Lower(pattern.substr(1)));
    }
    return found;
  }();
  return extensions;
}

const std::vector<std::string>& TreeMediaExtensions() {
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> all = SupportedExtensions();
    for (const char* today :
         {".mkv", ".webm", ".m4v", ".ts", ".mts", ".m2ts", ".flac", ".opus", ".ogv", ".oga"})
      if (std::find(all.begin(), all.end(), today) == all.end()) all.emplace_back(today);
    return all;
  }();
  return extensions;
}

std::vector<TTreeFile> MediaFilesInTree(const std::string& folder,
                                        const std::vector<std::string>& extensions,
                                        std::string* error, const std::string& leftOut,
                                        const std::function<void()>& onEntry) {
  namespace fs = std::filesystem;
  std::vector<TTreeFile> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // A folder that cannot be opened leaves ec set, so the loop never runs and the result is empty.
  if (error) *error = ec ? ec.message() : std::string();
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    if (onEntry) onEntry();
    std::error_code typeError, sameError;
    // Only a real directory is pruned. A link to it is not descended anyway, because the iterator
    // does not follow directory links by default. Errors from equivalent go to sameError and count
    // as not the same.
    if (!leftOut.empty() && it->is_directory(typeError) && !it->is_symlink(typeError) &&
        fs::equivalent(it->path(), leftOut, sameError)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(typeError)) continue;
    const fs::path& path = it->path();
    const std::string extension = Lower(path.extension().string());
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
    // Every entry's path is the folder as given followed by the names on the
    // way down, so the part after it is the way from the top of the tree.
    const std::string whole = path.string();
    // For folder "/m" and file "/m/a/b.mp4", below is "/a/b.mp4", then "a/b.mp4" once the leading
    // slashes go, and Subfolder is "a". A file at the top gives an empty Subfolder.
    std::string below = whole.size() > folder.size() ? whole.substr(folder.size()) : std::string();
    below.erase(0, below.find_first_not_of('/'));
    files.push_back({whole, fs::path(below).parent_path().string()});
  }
  std::sort(files.begin(), files.end(),
            [](const TTreeFile& a, const TTreeFile& b) { return a.Path < b.Path; });
  return files;
}

std::vector<std::string> MediaFilesInFolder(const std::string& folder,
                                            const std::vector<std::string>& extensions) {
  std::vector<std::string> paths;
  for (TTreeFile& file : MediaFilesInTree(folder, extensions))
    paths.push_back(std::move(file.Path));
  return paths;
}

}  // namespace trovenix
