// Small text helpers shared by the engine, the probe and the player.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace trovenix {

// The text of a printf format with its arguments, however long.
template <typename... TArgs>
std::string Printf(const char* format, TArgs... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// Spaces, tabs and line ends.
inline constexpr std::string_view WhiteSpace = " \t\r\n";

// The text without the given characters at either end (spaces by default).
std::string Trim(std::string_view text, std::string_view blanks = " ");
// The same for a C text; a null pointer is an empty text.
std::string Trim(const char* text, std::string_view blanks = " ");

// The text with its letters in lower case, byte by byte as the C library's
// tolower sees them.
std::string Lower(std::string text);

}  // namespace trovenix
