// A row's choice of sound and subtitle tracks, kept with the row and handed
// to the engine as option lines. Tracks are numbered from 1 among those of
// their kind, as the source lists them (subtitle files beside it after its
// own subtitles).
#pragma once

#include <optional>
#include <string>

#include "engine/EngineOptions.h"

namespace trovenix {

struct TTrackChoice {
  std::string Audio;      // empty: the format's usual choice; "all" or "1,3"
  std::string Subtitles;  // empty: the usual choice; "none", "all" or "1,3"
  int Burn = 0;           // the subtitle track drawn into the pictures; 0 none

  bool IsUsual() const { return Audio.empty() && Subtitles.empty() && Burn == 0; }
  bool operator==(const TTrackChoice&) const = default;
};

// The choice as one text: empty for the usual one, else e.g.
// "audio=1,3;subtitles=2;burn=4" (the parts that differ from the usual).
std::string TrackChoiceText(const TTrackChoice& choice);
// Reads such a text; nothing when it is none.
std::optional<TTrackChoice> ParseTrackChoiceText(const std::string& text);

// The command line's values: "all" or "N,M" for the sound tracks; "none",
// "all", "N,M" or "burn:N" (that track drawn into the pictures, no other
// kept) for the subtitles. False when the value is none of these.
bool SetAudioTracksValue(TTrackChoice& choice, const std::string& value);
bool SetSubtitlesValue(TTrackChoice& choice, const std::string& value);

// Adds the engine's options for the choice to a row's output options:
// the tracks by number, and the subtitle files beside source when the
// subtitles are chosen. Nothing for the usual choice.
void AddTrackOptions(const TTrackChoice& choice, const std::string& source,
                     TOutputOptions& options);

// Whether the output format of a profile code takes every track by itself
// (the copy entries).
bool TakesEveryTrackByDefault(int profileCode);

// A choice in words, for the row's tooltip ("Sound 1, 3; subtitles burned
// in: 2"); empty for the usual choice.
std::string TrackChoiceSummary(const TTrackChoice& choice);

}  // namespace trovenix
