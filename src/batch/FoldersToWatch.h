// The folders the window watches, each with the format and the folder its
// new files are converted with and into, and the one text they are kept as
// in the settings: a line per folder, its three fields separated by tabs
// (a backslash, a tab or a line break inside a field escaped). Free of Qt.
#pragma once

#include <string>
#include <vector>

namespace trovenix {

struct TFolderToWatch {
  std::string Folder;        // watched with its subfolders
  std::string Format;        // display name of a catalogue entry
  std::string OutputFolder;  // where its files' outputs go

  bool operator==(const TFolderToWatch&) const = default;
};

std::string FoldersToWatchText(const std::vector<TFolderToWatch>& folders);
// The folders of such a text; a line that is not one (damaged, or without a
// folder) is left out.
std::vector<TFolderToWatch> ParseFoldersToWatch(const std::string& text);

}  // namespace trovenix
