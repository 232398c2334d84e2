/*
 * Tests how a track choice is built from command-line audio and subtitle values, written as text
 * and read back, and turned into engine options. The first test passes each value pair through
 * SetAudioTracksValue and SetSubtitlesValue. It then checks the resulting choice, its text, and
 * that parsing the text gives the same choice, and finally checks values that must be rejected.
 * The second test builds a temporary folder of sibling files, checks which of them count as
 * subtitle files beside the source, and checks the lines AddTrackOptions appends after an existing
 * option line.
 */
#include "profiles/TrackChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "media/SourceTracks.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

TEST(TrackChoice, TextsAndCommandLineValues) {
  // Each case gives the values as passed on a command line (null when not given), the choice they
  // must make and its text; " 3, 1,3 " is expected to come out trimmed, sorted and without the
  // duplicate as "1,3", and "burn:4" as subtitles none with burn 4.
  const struct {
    const char* Audio;
    const char* Subtitles;
    TTrackChoice Choice;
    std::string Text;
  } cases[] = {
      {nullptr, nullptr, {}, ""},
      {"all", nullptr, {"all", "", 0}, "audio=all"},
      {" 3, 1,3 ", "2", {"1,3", "2", 0}, "audio=1,3;subtitles=2"},
      {nullptr, "none", {"", "none", 0}, "subtitles=none"},
      {nullptr, "burn:4", {"", "none", 4}, "subtitles=none;burn=4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TTrackChoice choice;
    EXPECT_TRUE(!c.Audio || SetAudioTracksValue(choice, c.Audio));
    EXPECT_TRUE(!c.Subtitles || SetSubtitlesValue(choice, c.Subtitles));
    EXPECT_EQ(choice, c.Choice);
    EXPECT_EQ(TrackChoiceText(choice), c.Text);
    // The text alone must give back the same choice, so the empty text must parse to the default
    // choice.
    EXPECT_EQ(ParseTrackChoiceText(c.Text), c.Choice);
  }
  TTrackChoice choice;
  for (const char* wrong : {"", "none", "0", "1,", "x", "1-3", "burn:1"})
    EXPECT_FALSE(SetAudioTracksValue(choice, wrong)) << wrong;
  for (const char* wrong : {"", "burn:", "burn:0", "burn:1,2", "1,,2", "-1"})
    EXPECT_FALSE(SetSubtitlesValue(choice, wrong)) << wrong;
  for (const char* wrong : {"audio", "audio=none", "burn=0", "video=1", "audio=1;;"})
    EXPECT_FALSE(ParseTrackChoiceText(wrong)) << wrong;
}

TEST(TrackChoice, TheEngineIsToldTheTracksAndTheSubtitleFilesBesideTheSource) {
  const fs::path folder =
      fs::temp_directory_path() / ("trovenix-beside-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "film.srt");  // a folder, not a file
  for (const char* name : {"film.mkv", "film.en.SRT", "film.ass", "film.de.forced.vtt", "film2.srt",
                           "other.srt", "film.txt", "film.en.sub"})
    std::ofstream(folder / name) << "x";
  const std::string source = (folder / "film.mkv").string();
  // Only files named "film." plus a subtitle extension are expected, matched without regard to
  // case and in sorted order; film2.srt, other.srt, film.txt and film.en.sub are left out.
  const std::vector<std::string> beside = {(folder / "film.ass").string(),
                                           (folder / "film.de.forced.vtt").string(),
                                           (folder / "film.en.SRT").string()};
  EXPECT_EQ(SubtitleFilesBeside(source), beside);

  // The beside-files are expected only in the cases with subtitle track 2 or a burn; an empty
  // choice, audio alone and subtitles none add none.
  const struct {
    TTrackChoice Choice;
    std::string Lines;
  } cases[] = {
      {{}, ""},
      {{"1,3", "", 0}, "audio_tracks=1,3"},
      {{"", "none", 0}, "subtitle_tracks=none"},
      {{"", "2", 0},
       "subtitle_tracks=2\nsubtitle_file=" + beside[0] + "\nsubtitle_file=" + beside[1] +
           "\nsubtitle_file=" + beside[2]},
      {{"all", "none", 5},
       "audio_tracks=all\nsubtitle_tracks=none\nburn_subtitles=5\nsubtitle_file=" + beside[0] +
           "\nsubtitle_file=" + beside[1] + "\nsubtitle_file=" + beside[2]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lines);
    TOutputOptions options;
    options.ExtOptions = "copy_all=1";
    AddTrackOptions(c.Choice, source, options);
    // New lines follow the existing options after a newline, and an empty choice must leave them
    // untouched.
    EXPECT_EQ(options.ExtOptions, "copy_all=1" + (c.Lines.empty() ? "" : "\n" + c.Lines));
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace trovenix
