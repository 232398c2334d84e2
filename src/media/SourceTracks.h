// The sound and subtitle tracks of a source as a user chooses among them,
// numbered from 1 among the tracks of their kind: the source's own, then the
// subtitle files beside it that carry its name.
#pragma once

#include <string>
#include <vector>

namespace trovenix {

struct TSourceTrack {
  int Number = 0;
  std::string Language;  // as tagged ("eng"), or taken from a subtitle file's name ("en")
  std::string Codec;
  std::string Title;
  int Channels = 0;      // sound
  bool Picture = false;  // subtitles made of pictures, not text
  bool Forced = false;   // subtitles marked to be shown always
  std::string File;      // a subtitle file beside the source; empty for the source's own
};

struct TSourceTracks {
  std::vector<TSourceTrack> Sound;
  std::vector<TSourceTrack> Subtitles;
};

// Subtitle files in the source's folder named after it: NAME.srt, NAME.ass,
// NAME.ssa, NAME.vtt, or with a part between (NAME.en.srt), the extension in
// any case; sorted by name. A name with a line break is left out.
std::vector<std::string> SubtitleFilesBeside(const std::string& source);

// Reads the tracks of the source and of the subtitle files beside it. False
// with error when the source cannot be read; a subtitle file that cannot be
// read is left out.
bool ReadSourceTracks(const std::string& source, TSourceTracks& tracks, std::string& error);

}  // namespace trovenix
