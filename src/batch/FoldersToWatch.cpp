/*
 * Writes the watched folders as lines of three tab-separated fields and reads them back. Each
 * field goes through the shared escaping, so a tab or line break inside a path does not split it.
 */
#include "batch/FoldersToWatch.h"

#include "base/EscapedFields.h"

namespace trovenix {

std::string FoldersToWatchText(const std::vector<TFolderToWatch>& folders) {
  std::string text;
  for (const TFolderToWatch& folder : folders) {
    AppendEscapedField(text, folder.Folder);
    text += '\t';
    AppendEscapedField(text, folder.Format);
    text += '\t';
    AppendEscapedField(text, folder.OutputFolder);
    text += '\n';
  }
  return text;
}

std::vector<TFolderToWatch> ParseFoldersToWatch(const std::string& text) {
  std::vector<TFolderToWatch> folders;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const auto fields = SplitEscapedFields(text.substr(start, end - start));
    start = end + 1;
    // A line that cannot be unescaped, has other than three fields or has no folder is dropped on
    // its own, and the lines after it still count. A last line without its line break is read as
    // well.
    if (!fields || fields->size() != 3 || (*fields)[0].empty()) continue;
    folders.push_back({(*fields)[0], (*fields)[1], (*fields)[2]});
  }
  return folders;
}

}  // namespace trovenix
