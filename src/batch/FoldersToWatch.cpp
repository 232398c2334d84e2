#include "batch/FoldersToWatch.h"

#include <optional>

namespace trovenix {
namespace {

void AppendEscaped(std::string& out, const std::string& field) {
  for (const char c : field) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
}

// The fields of a line; nothing when an escape is broken.
std::optional<std::vector<std::string>> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
      continue;
    }
    if (c != '\\') {
      fields.back() += c;
      continue;
    }
    if (++i == line.size()) return std::nullopt;
    if (line[i] == '\\')
      fields.back() += '\\';
    else if (line[i] == 't')
      fields.back() += '\t';
    else if (line[i] == 'n')
      fields.back() += '\n';
    else
      return std::nullopt;
  }
  return fields;
}

}  // namespace

std::string FoldersToWatchText(const std::vector<TFolderToWatch>& folders) {
  std::string text;
  for (const TFolderToWatch& folder : folders) {
    AppendEscaped(text, folder.Folder);
    text += '\t';
    AppendEscaped(text, folder.Format);
    text += '\t';
    AppendEscaped(text, folder.OutputFolder);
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
    const auto fields = Fields(text.substr(start, end - start));
    start = end + 1;
    if (!fields || fields->size() != 3 || (*fields)[0].empty()) continue;
    folders.push_back({(*fields)[0], (*fields)[1], (*fields)[2]});
  }
  return folders;
}

}  // namespace trovenix
