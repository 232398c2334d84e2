/*
 * Parses, tests and prints track selections. A parsed selection is either the flag All, the flag
 * None, or a list of numbers that is kept sorted and free of duplicates. Takes depends on that
 * sorted order for its binary search.
 */
#include "engine/TrackNumbers.h"

#include <algorithm>

#include "base/Text.h"

namespace trovenix {

bool TTrackNumbers::Takes(int number) const {
  // All is checked before None, so a selection with both flags set takes every track.
  if (All) return true;
  if (None) return false;
  return std::binary_search(Numbers.begin(), Numbers.end(), number);
}

int ParseTrackNumber(const std::string& text) {
  const std::string digits = Trim(text);
  // At most six digits, so the value stays at or below 999999 and cannot overflow an int. Blank or
  // longer text gives 0.
  if (digits.empty() || digits.size() > 6) return 0;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<TTrackNumbers> ParseTrackNumbers(const std::string& text, bool allowNone) {
  const std::string all = Trim(text);
  TTrackNumbers numbers;
  if (all == "all") {
    numbers.All = true;
    return numbers;
  }
  if (all == "none") {
    if (!allowNone) return std::nullopt;
    numbers.None = true;
    return numbers;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = all.find(',', start);
    // Each part runs from start to the next comma, or to the end of the text after the last comma.
    // Empty parts, as in "1,,3" or a trailing comma, parse to 0 and reject the whole text, and so
    // does "0" itself.
    const int number =
        ParseTrackNumber(all.substr(start, comma == std::string::npos ? comma : comma - start));
    if (number <= 0) return std::nullopt;
    numbers.Numbers.push_back(number);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // For example, " 3, 1,3" becomes {1,3}: sorted first, then repeats are dropped, as Takes and
  // TrackNumbersText expect.
  std::sort(numbers.Numbers.begin(), numbers.Numbers.end());
  numbers.Numbers.erase(std::unique(numbers.Numbers.begin(), numbers.Numbers.end()),
                        numbers.Numbers.end());
  return numbers;
}

std::string TrackNumbersText(const TTrackNumbers& numbers) {
  if (numbers.All) return "all";
  if (numbers.None) return "none";
  std::string text;
  for (const int number : numbers.Numbers)
    text += (text.empty() ? "" : ",") + std::to_string(number);
  return text;
}

}  // namespace trovenix
