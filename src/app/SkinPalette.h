// The values that turn the skins' one template sheet into a skin's sheet.
// The template names a value by a token, "@" and a name of lower-case
// letters, digits and dashes ("color: @text;"); a palette lists one value per
// name, one "name: value" a line, blank lines and lines starting with "#"
// aside. A token alone on its line stands for whole declarations that only
// some skins have: where its value is empty the line is left out. No Qt here,
// so that the expansion is tested alone.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trovenix {

// A template filled from a palette, with what did not fit.
struct TSkinSheet {
  std::string Text;
  std::vector<std::string> Unfilled;  // tokens of the template the palette lacks
  std::vector<std::string> Unused;    // names of the palette the template lacks
};

class TSkinPalette {
 public:
  // The palette of that text; nullopt and a message naming the line when a
  // line is not "name: value" or names a value twice.
  static std::optional<TSkinPalette> Parse(const std::string& text, std::string* error = nullptr);

  // The value of a name; nullptr when the palette lacks it.
  const std::string* Find(const std::string& name) const;
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

  // The template with every token replaced by its value. A token the palette
  // lacks stays as it is (and is listed), so that a mistake shows instead of
  // quietly dropping a declaration.
  TSkinSheet Expand(const std::string& sheetTemplate) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace trovenix
