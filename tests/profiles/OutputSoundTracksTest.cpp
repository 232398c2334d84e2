// The sound tracks a row's output carries, as the engine takes them of the
// source with the row's choice, and what they add to the estimate.
#include "profiles/OutputSoundTracks.h"

#include <gtest/gtest.h>

#include "profiles/FormatDefaults.h"
#include "profiles/OutputSizeEstimate.h"

namespace trovenix {
namespace {

constexpr const char* Mp4H264 = "MP4 - H.264, plays everywhere (*.mp4)";
constexpr const char* CopyVideo = "MP4 - Copy video, convert sound to AAC (*.mp4)";
constexpr const char* Mp3 = "MP3 - Mpeg Layer3 Audio (*.mp3)";
constexpr const char* Avi = "AVI - Audio Video Interleave (*.avi)";
constexpr const char* Opus = "Opus Audio (*.opus)";

TEST(OutputSoundTracks, TheChosenTracksTheSourceHasWhereTheContainerHoldsThem) {
  const struct {
    const char* Title;
    const char* Entry;
    const char* Audio;
    bool HasSound;
    int SourceTracks;  // -1: not known
    int Tracks;
    int Missing = 0;  // the first number the source lacks
  } cases[] = {
      {"the usual track", Mp4H264, "", true, 3, 1},
      {"every track", Mp4H264, "all", true, 3, 3},
      {"two of three", Mp4H264, "1,3", true, 3, 2},
      // The engine fails the row for the track it lacks; the others count.
      {"a number the source lacks", Mp4H264, "2,5", true, 3, 1, 5},
      {"a source without sound", Mp4H264, "all", false, 0, 0},
      {"a number of a source without sound", Mp4H264, "2", false, 0, 0},
      {"tracks not known, every one", Mp4H264, "all", true, -1, 1},
      {"tracks not known, by number", Mp4H264, "1,2,4", true, -1, 3},
      // The copy entries take every track unless told otherwise.
      {"a copy entry's usual choice", CopyVideo, "", true, 3, 3},
      {"a copy entry told one", CopyVideo, "2", true, 3, 1},
      {"MP3 holds one", Mp3, "all", true, 3, 1},
      {"AVI holds one", Avi, "1,2", true, 3, 1},
      {"Opus holds one", Opus, "all", true, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    const std::optional<TProfileState> state = FormatWithDefaults(c.Entry);
    ASSERT_TRUE(state);
    TSourceFacts source;
    source.HasSound = c.HasSound;
    source.SoundTracks = c.SourceTracks;
    EXPECT_EQ(OutputSoundTracks({c.Audio, "", 0}, source, *state), c.Tracks);
    EXPECT_EQ(MissingSoundTrack({c.Audio, "", 0}, source), c.Missing);
  }
}

TEST(OutputSoundTracks, EveryTrackAddsItsRateToTheEstimate) {
  // A minute of 640x360 at 25 with three sound tracks.
  TSourceFacts source{60, 640, 360, 25, true, -1, 3};
  const std::optional<TProfileState> mp4 = FormatWithDefaults("MP4 - MPEG4 Video (*.mp4)");
  const std::optional<TProfileState> mp3 = FormatWithDefaults(Mp3);
  ASSERT_TRUE(mp4 && mp3);
  for (const TProfileState* state : {&*mp4, &*mp3}) {
    SCOPED_TRACE(state->OutputExtension);
    TSourceFacts silent = source;
    silent.HasSound = false;
    silent.SoundTracks = 0;
    // What one sound track adds, with the container's share of it.
    const std::int64_t track = EstimateOutputBytes(*state, source).value_or(0) -
                               EstimateOutputBytes(*state, silent).value_or(0);
    ASSERT_GT(track, 100'000);
    // Two more tracks in MP4; none in MP3, which takes the first.
    const std::int64_t more = state == &*mp4 ? 2 * track : 0;
    const std::optional<std::int64_t> all = EstimateOutputBytes(*state, source, {"all", "", 0});
    ASSERT_TRUE(all);
    EXPECT_NEAR(static_cast<double>(*all - *EstimateOutputBytes(*state, source)),
                static_cast<double>(more), 2.0);
  }
}

}  // namespace
}  // namespace trovenix
