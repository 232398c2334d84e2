/*
 * Writes and reads escaped tab-separated fields. Escaping turns backslashes, tabs and line ends
 * into two-character escapes, so only raw tabs separate fields. Splitting undoes those escapes.
 */
#include "base/EscapedFields.h"

namespace trovenix {

void AppendEscapedField(std::string& out, const std::string& field) {
  for (const char c : field) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

std::optional<std::vector<std::string>> SplitEscapedFields(const std::string& line) {
  // Starts with one field, so an empty line gives one empty field and n raw tabs give n+1 fields.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\') {
      // A trailing lone backslash, or an unknown escape letter, refuses the whole line.
      if (++i == line.size()) return std::nullopt;
      switch (line[i]) {
        case '\\':
          fields.back() += '\\';
          break;
        case 't':
          fields.back() += '\t';
          break;
        case 'n':
          fields.back() += '\n';
          break;
        case 'r':
          fields.back() += '\r';
          break;
        default:
          return std::nullopt;
      }
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace trovenix
