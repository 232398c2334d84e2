/*
 * Keeps a row's track choice (sound tracks, subtitle tracks, a burned-in subtitle) in three forms.
 * A stored "name=value;..." text is written by TrackChoiceText and read back by
 * ParseTrackChoiceText. The choice also becomes ExtOptions lines for the engine and a readable
 * summary. The Set functions take user input, normalise the numbers through TrackNumbersText and
 * keep subtitles and burning consistent with each other.
 */
#include "profiles/TrackChoice.h"

#include "base/Text.h"
#include "engine/TrackNumbers.h"
#include "media/SourceTracks.h"

namespace trovenix {
namespace {

// Unlike the builders' AddLine, this one also appends an empty line, and it adds no separator when
// the text already ends in a newline, since it extends ExtOptions that builders have filled.
void AddLine(std::string& lines, const std::string& line) {
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  lines += line;
}

std::string ListText(const std::string& numbers) {
  std::string text;
  // Widens each comma: "1,3" becomes "1, 3".
  for (const char c : numbers) text += c == ',' ? std::string(", ") : std::string(1, c);
  return text;
}

}  // namespace

std::string TrackChoiceText(const TTrackChoice& choice) {
  std::string text;
  // Parts come in a fixed order joined by ';': Audio "1,2" with Burn 3 gives "audio=1,2;burn=3";
  // an empty choice gives "".
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ";") + part; };
  if (!choice.Audio.empty()) add("audio=" + choice.Audio);
  if (!choice.Subtitles.empty()) add("subtitles=" + choice.Subtitles);
  if (choice.Burn > 0) add("burn=" + std::to_string(choice.Burn));
  return text;
}

std::optional<TTrackChoice> ParseTrackChoiceText(const std::string& text) {
  TTrackChoice choice;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    start = end + 1;
    // An empty part, as between two semicolons, has no '=' and fails the whole text; a trailing
    // ';' ends the loop instead.
    const std::size_t eq = part.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string name = part.substr(0, eq), value = part.substr(eq + 1);
    if (name == "audio") {
      const auto numbers = ParseTrackNumbers(value, false);
      if (!numbers) return std::nullopt;
      choice.Audio = TrackNumbersText(*numbers);
    } else if (name == "subtitles") {
      const auto numbers = ParseTrackNumbers(value, true);
      if (!numbers) return std::nullopt;
      choice.Subtitles = TrackNumbersText(*numbers);
    } else if (name == "burn") {
      choice.Burn = ParseTrackNumber(value);
      // Burn must be positive; a name given twice keeps its last value.
      if (choice.Burn <= 0) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return choice;
}

bool SetAudioTracksValue(TTrackChoice& choice, const std::string& value) {
  const auto numbers = ParseTrackNumbers(value, false);
  if (!numbers) return false;
  choice.Audio = TrackNumbersText(*numbers);
  return true;
}

bool SetSubtitlesValue(TTrackChoice& choice, const std::string& value) {
  const std::string text = Trim(value);
  // "burn:2" burns track 2 and turns separate subtitle tracks off; any other value clears the
  // burn.
  if (text.rfind("burn:", 0) == 0) {
    const int number = ParseTrackNumber(text.substr(5));
    if (number <= 0) return false;
    choice.Burn = number;
    choice.Subtitles = "none";
    return true;
  }
  const auto numbers = ParseTrackNumbers(text, true);
  if (!numbers) return false;
  choice.Subtitles = TrackNumbersText(*numbers);
  choice.Burn = 0;
  return true;
}

void AddTrackOptions(const TTrackChoice& choice, const std::string& source,
                     TOutputOptions& options) {
  if (choice.IsUsual()) return;
  std::string& lines = options.ExtOptions;
  if (!choice.Audio.empty()) AddLine(lines, "audio_tracks=" + choice.Audio);
  if (!choice.Subtitles.empty()) AddLine(lines, "subtitle_tracks=" + choice.Subtitles);
  if (choice.Burn > 0) AddLine(lines, "burn_subtitles=" + std::to_string(choice.Burn));
  // The files beside the source are numbered after its own subtitles, so
  // they are all named whenever a subtitle is chosen by number.
  if ((!choice.Subtitles.empty() && choice.Subtitles != "none") || choice.Burn > 0)
    for (const std::string& file : SubtitleFilesBeside(source))
      AddLine(lines, "subtitle_file=" + file);
}

bool TakesEveryTrackByDefault(int profileCode) {
  return profileCode == 108 || profileCode == 109;
}

std::string TrackChoiceSummary(const TTrackChoice& choice) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  if (choice.Audio == "all")
    add("every sound track");
  else if (!choice.Audio.empty())
    add("sound " + ListText(choice.Audio));
  // "none" together with a burn says nothing here, as the burn part below covers it.
  if (choice.Subtitles == "none" && choice.Burn == 0)
    add("no subtitles");
  else if (choice.Subtitles == "all")
    add("every subtitle track");
  else if (!choice.Subtitles.empty() && choice.Subtitles != "none")
    add("subtitles " + ListText(choice.Subtitles));
  if (choice.Burn > 0) add("subtitles burned in: " + std::to_string(choice.Burn));
  // Each part begins with a lower-case letter, so shifting the first character capitalises the
  // summary.
  if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace trovenix
