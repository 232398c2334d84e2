/*
 * Trim cuts the given characters from both ends; Lower lowers each byte through tolower.
 */
#include "base/Text.h"

#include <cctype>

namespace trovenix {

std::string Trim(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  // An empty text, or one made only of blanks, gives "".
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string Trim(const char* text, std::string_view blanks) {
  return Trim(std::string_view(text ? text : ""), blanks);
}

std::string Lower(std::string text) {
  // tolower is given an unsigned char value, since a negative char is undefined for it.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace trovenix
