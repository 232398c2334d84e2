/*
 * Parses a palette of "name: value" lines and fills a template's "@name" tokens from it. Parse
 * keeps entries in the order of the text. It rejects a line without a colon, a bad name or a
 * repeated name, naming the 1-based line. Expand walks the template line by line and puts each
 * token's value in its place. It drops a line whose only token has an empty value, and it lists
 * the tokens without a value and the entries never used.
 */
#include "app/SkinPalette.h"

#include <algorithm>
#include <set>

#include "base/Text.h"

namespace trovenix {
namespace {

bool NameStart(char c) {
  return c >= 'a' && c <= 'z';
}
bool NameChar(char c) {
  return NameStart(c) || (c >= '0' && c <= '9') || c == '-';
}

bool ValidName(const std::string& name) {
  return !name.empty() && NameStart(name.front()) &&
         std::all_of(name.begin(), name.end(), NameChar);
}

// The name of the token starting at text[at], which holds the "@"; empty when
// no name follows.
std::string TokenAt(const std::string& text, std::size_t at) {
  std::size_t end = at + 1;
  // An "@" not followed by a lower-case letter is no token: "@Text" or "@1" is copied as plain
  // text.
  if (end >= text.size() || !NameStart(text[end])) return {};
  while (end < text.size() && NameChar(text[end])) ++end;
  return text.substr(at + 1, end - at - 1);
}

}  // namespace

std::optional<TSkinPalette> TSkinPalette::Parse(const std::string& text, std::string* error) {
  TSkinPalette palette;
  std::size_t start = 0;
  // The <= gives a text that ends in a newline, or an empty text, one last empty line. number
  // counts every line, blank and comment lines too.
  for (int number = 1; start <= text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start), WhiteSpace);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t colon = line.find(':');
    // Without a colon the whole line stands in as the name only so that the check below fails with
    // it.
    const std::string name =
        colon == std::string::npos ? line : Trim(line.substr(0, colon), WhiteSpace);
    const auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    if (colon == std::string::npos || !ValidName(name)) return fail("not \"name: value\": " + line);
    if (palette.Find(name)) return fail("\"" + name + "\" is named twice");
    // The value may be empty, as in "shadow:", which lets Expand drop a line.
    palette.entries_.emplace_back(name, Trim(line.substr(colon + 1), WhiteSpace));
  }
  return palette;
}

const std::string* TSkinPalette::Find(const std::string& name) const {
  for (const auto& [entryName, value] : entries_)
    if (entryName == name) return &value;
  return nullptr;
}

TSkinSheet TSkinPalette::Expand(const std::string& sheetTemplate) const {
  TSkinSheet sheet;
  std::set<std::string> used, unfilled;
  std::size_t start = 0;
  while (start < sheetTemplate.size()) {
    std::size_t end = sheetTemplate.find('\n', start);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = sheetTemplate.size();
    const std::string line = sheetTemplate.substr(start, end - start);
    start = end + 1;

    std::string out;
    std::size_t tokens = 0;
    std::string lastValue;
    for (std::size_t at = 0; at < line.size();) {
      const std::string name = line[at] == '@' ? TokenAt(line, at) : std::string();
      if (name.empty()) {
        out += line[at++];
        continue;
      }
      ++tokens;
      // Steps past the "@" and the name. With text = "#fff", "color: @text;" becomes "color:
      // #fff;".
      at += name.size() + 1;
      if (const std::string* value = Find(name)) {
        used.insert(name);
        out += *value;
        lastValue = *value;
      } else {
        unfilled.insert(name);
        out += '@' + name;
        // An unfilled token is kept as written and counts as a non-empty value, so its line is
        // never dropped.
        lastValue = "@" + name;
      }
    }
    // A lone token with an empty value: the declarations this skin does
    // without.
    if (tokens == 1 && lastValue.empty() && Trim(out, WhiteSpace).empty()) continue;
    sheet.Text += out;
    // A newline follows each kept line but the last, so a template that ends in a newline still
    // does after expansion.
    if (!lastLine) sheet.Text += '\n';
  }
  sheet.Unfilled.assign(unfilled.begin(), unfilled.end());
  // Unfilled comes out sorted through the set; Unused keeps the palette's order.
  for (const auto& [name, value] : entries_)
    if (!used.count(name)) sheet.Unused.push_back(name);
  return sheet;
}

}  // namespace trovenix
