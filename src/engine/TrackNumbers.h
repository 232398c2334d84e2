// Sound and subtitle tracks named by their numbers, counted from 1 among the
// tracks of their kind: "all", "none" or a list such as "1,3".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trovenix {

struct TTrackNumbers {
  bool All = false;
  bool None = false;
  std::vector<int> Numbers;  // ascending, each once

  // Whether the track of this number (from 1) is among them.
  bool Takes(int number) const;
};

// The numbers a text names; nothing when it is no such text ("none" only
// where allowNone). Blanks around the parts are ignored; the numbers may be
// given in any order and come back sorted.
std::optional<TTrackNumbers> ParseTrackNumbers(const std::string& text, bool allowNone);

// "all", "none" or "1,3".
std::string TrackNumbersText(const TTrackNumbers& numbers);

// A track number on its own: a whole number from 1; 0 when it is none.
int ParseTrackNumber(const std::string& text);

}  // namespace trovenix
