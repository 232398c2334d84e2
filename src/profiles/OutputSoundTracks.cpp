/*
 * Counts the sound tracks a row's output carries, from the source's facts, the row's track choice
 * and the container the output extension maps to. An empty choice means one track, or "all" for
 * rows whose code takes every track by default. The count is capped at one unless the extension's
 * muxer holds several tracks. MissingSoundTrack separately reports the first chosen number beyond
 * the source's tracks.
 */
#include "profiles/OutputSoundTracks.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/SoundTrackContainers.h"
#include "engine/TrackNumbers.h"
#include "profiles/FormatTable.h"

namespace trovenix {
namespace {

// The muxer the media library chooses for a file of each ending the
// catalogue writes, as it guesses it from the name.
struct TEndingMuxer {
  std::string_view Ending;
  std::string_view Muxer;
};
// The lookup is an exact match on OutputExtension, so an extension absent here counts as a
// single-track container.
constexpr TEndingMuxer EndingMuxers[] = {
    {"MP4", "mp4"},      {"M4A", "ipod"},  {"MOV", "mov"},  {"3GP", "3gp"},   {"3G2", "3g2"},
    {"MKV", "matroska"}, {"WEBM", "webm"}, {"MPG", "mpeg"}, {"WMV", "asf"},   {"WMA", "asf"},
    {"AVI", "avi"},      {"MP3", "mp3"},   {"AAC", "adts"}, {"OPUS", "opus"}, {"FLAC", "flac"},
};

}  // namespace

bool EntryHoldsSeveralSoundTracks(const TProfileState& state) {
  for (const TEndingMuxer& known : EndingMuxers)
    if (known.Ending == state.OutputExtension) return HoldsSeveralSoundTracks(known.Muxer);
  return false;
}

int OutputSoundTracks(const TTrackChoice& choice, const TSourceFacts& source,
                      const TProfileState& state) {
  if (!source.HasSound || source.SoundTracks == 0) return 0;
  // A negative SoundTracks means the count is not known; zero returned above.
  const bool known = source.SoundTracks > 0;
  std::string audio = choice.Audio;
  if (audio.empty()) {
    const TheAVCodec* row = FindFormatRow(state.ComboOutputFormat.Text());
    if (row == nullptr || !TakesEveryTrackByDefault(row->ProfileCode)) return 1;
    audio = "all";
  }
  const std::optional<TTrackNumbers> numbers = ParseTrackNumbers(audio, false);
  if (!numbers) return 1;
  int count = 0;
  if (numbers->All)
    count = known ? source.SoundTracks : 1;
  else
    count = static_cast<int>(
        std::count_if(numbers->Numbers.begin(), numbers->Numbers.end(),
                      [&](int number) { return !known || number <= source.SoundTracks; }));
  return EntryHoldsSeveralSoundTracks(state) ? count : std::min(count, 1);
}

int MissingSoundTrack(const TTrackChoice& choice, const TSourceFacts& source) {
  const std::optional<TTrackNumbers> numbers = ParseTrackNumbers(choice.Audio, false);
  // A source without sound gets none, whatever is chosen.
  if (!numbers || !source.HasSound || source.SoundTracks <= 0) return 0;
  for (const int number : numbers->Numbers)
    if (number > source.SoundTracks) return number;
  return 0;
}

}  // namespace trovenix
