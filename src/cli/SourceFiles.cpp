/*
 * Expands the command-line arguments into the batch's source files, keeping their order, and with
 * --recursive replaces each folder by the media files found under it.
 */
#include "cli/SourceFiles.h"

#include <filesystem>
#include <system_error>

namespace trovenix::cli {

std::vector<TTreeFile> SourceFiles(const std::vector<std::string>& arguments, bool recursive,
                                   const std::string& outputFolder, std::ostream& err) {
  std::vector<TTreeFile> files;
  for (const std::string& argument : arguments) {
    std::error_code ec;
    // Without --recursive, and for anything that is not a directory (including a path that cannot
    // be checked), the argument is kept as a file with no subfolder.
    if (!recursive || !std::filesystem::is_directory(argument, ec)) {
      files.push_back({argument, {}});
      continue;
    }
    std::string error;
    std::vector<TTreeFile> found =
        MediaFilesInTree(argument, TreeMediaExtensions(), &error, outputFolder);
    // A read error and an empty tree are both reported on err, and whatever was found is still
    // added.
    if (!error.empty())
      err << "trovenix-convert: cannot read the folder \"" << argument << "\": " << error << "\n";
    else if (found.empty())
      err << "trovenix-convert: the folder \"" << argument
          << "\" holds no media file (nor do its subfolders)\n";
    for (TTreeFile& file : found) files.push_back(std::move(file));
  }
  return files;
}

}  // namespace trovenix::cli
