// Sound and subtitle tracks chosen by number, subtitle files beside the
// source, and subtitles burned into the pictures.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "support/TrackSources.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using TOptions = std::vector<std::pair<std::string, std::string>>;

// Gives each test its own output folder, chosen-tracks/ followed by the running test's name, so
// that files written by different tests lie apart.
class ChosenTracks : public test::TaskTest {
 protected:
  std::string Folder() const {
    return std::string("chosen-tracks/") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  std::string Convert(const std::string& source, const std::string& name, const TOptions& options) {
    return ConvertInto(Folder(), source, name, options);
  }
  bool LoggedPart(const std::string& part) const {
    for (const auto& line : log)
      if (line.second.find(part) != std::string::npos) return true;
    return false;
  }
};

// A choice such as 3,1 is not kept in its given order: track 1 comes out before track 3, as in the
// source.
TEST_F(ChosenTracks, TheChosenTracksComeOutInTheFilesOrder) {
  const std::string source = test::MakeTrackSource("tracks-order");
  // In the all.mp4 case, the source's three sound tracks come out as eng, fra and one without a
  // language, and its three subtitles come out as eng, deu and a dvd_subtitle track; the other
  // cases pick from these by number.
  const struct {
    const char* Name;
    TOptions Options;
    std::vector<std::string> Streams;
    const char* Note;  // a line the log must hold, or none
  } cases[] = {
      {"numbers.mkv",
       {{"vcodec", "mpeg4"},
        {"acodec", "aac"},
        {"audio_tracks", "3,1"},
        {"subtitle_tracks", "3,2"}},
       {"video mpeg4", "audio aac 1 eng", "audio aac 6", "subtitle ass deu",
        "subtitle dvd_subtitle"},
       nullptr},
      {"all.mp4",
       {{"vcodec", "mpeg4"},
        {"acodec", "aac"},
        {"audio_tracks", "all"},
        {"subtitle_tracks", "all"}},
       {"video mpeg4", "audio aac 1 eng", "audio aac 1 fra", "audio aac 6", "subtitle mov_text eng",
        "subtitle mov_text deu", "subtitle dvd_subtitle"},
       nullptr},
      // One sound track and no subtitles fit into AVI: the first chosen one goes.
      {"one.avi",
       {{"vcodec", "mpeg4"},
        {"acodec", "libmp3lame"},
        {"audio_tracks", "2,3"},
        {"subtitle_tracks", "all"}},
       {"video mpeg4", "audio mp3 1"},
       "The avi container holds one sound track: only track 2 of the chosen ones is converted"},
      {"copy.mkv",
       {{"copy_all", "1"}, {"audio_tracks", "2"}, {"subtitle_tracks", "none"}},
       {"video h264", "audio aac 1 fra"},
       nullptr},
      {"every.mp4",
       {{"vcodec", "copy"},
        {"acodec", "aac"},
        {"scodec", "mov_text"},
        {"every_track", "0"},
        {"audio_tracks", "1,3"},
        {"subtitle_tracks", "1"}},
       {"video h264", "audio aac 1 eng", "audio aac 6", "subtitle mov_text eng"},
       nullptr},
      // Without a choice the format's usual streams: the first of each kind.
      {"usual.mkv",
       {{"vcodec", "mpeg4"}, {"acodec", "aac"}, {"ac", "1"}},
       {"video mpeg4", "audio aac 1 eng", "subtitle ass eng"},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clearing the log for each case keeps a note logged by one case from satisfying the next.
    log.clear();
    const std::string output = Convert(source, c.Name, c.Options);
    EXPECT_EQ(test::StreamsOf(output), c.Streams);
    if (c.Note) {
      EXPECT_TRUE(Logged(c.Note));
    }
  }
}

// Option text that cannot be a track choice throws while it is parsed; numbers past the source's
// tracks are only found when the output is opened.
TEST_F(ChosenTracks, NumbersTheSourceLacksAndBurningIntoCopiedPicturesFail) {
  const std::string source = test::MakeTrackSource("tracks-errors");
  // subtitle_tracks takes none in the copy.mkv case, but audio_tracks refuses it.
  EXPECT_THROW(task.ParseOption("audio_tracks", "none"), FFmpegException);
  EXPECT_THROW(task.ParseOption("subtitle_tracks", "1,x"), FFmpegException);
  EXPECT_THROW(task.ParseOption("burn_subtitles", "-1"), FFmpegException);

  const struct {
    TOptions Options;
    const char* Error;
  } cases[] = {
      {{{"audio_tracks", "1,4"}}, "There is no sound track 4: the source has 3"},
      {{{"subtitle_tracks", "5"}}, "There is no subtitle track 5: the source has 3"},
      {{{"burn_subtitles", "4"}}, "There is no subtitle track 4 to burn in: the source has 3"},
  };
  const fs::path dir = test::FixturePath(Folder());
  fs::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Error);
    // Each case prepares the task and opens the source again before it parses its own options.
    task.PrepareTask();
    ASSERT_TRUE(task.OpenInputFile(source)) << task.LastError;
    for (const auto& [name, value] : c.Options) task.ParseOption(name, value);
    // A refused number shows as a negative result from OpenOutputFile, with the message in
    // LastError.
    EXPECT_LT(task.OpenOutputFile((dir / "refused.mkv").string()), 0);
    EXPECT_EQ(task.LastError, c.Error);
  }

  // Burning needs decoded pictures, so a copied video stream with a subtitle to burn fails at the
  // start, and no output file is left behind.
  const std::string copied =
      StartInto(Folder(), source, "copied.mkv", {{"vcodec", "copy"}, {"burn_subtitles", "1"}});
  EXPECT_TRUE(task.Failed);
  EXPECT_EQ(task.ErrorMessage,
            "Subtitles cannot be burned into pictures that are copied as they are: choose a "
            "format that converts the video");
  EXPECT_FALSE(fs::exists(copied));
}

// Pictures are encoded without loss, one by one, so that a picture without
// subtitles comes out exactly as without burning.
TEST_F(ChosenTracks, ABurnedSubtitleChangesThePicturesWhereItIsShownAndNowhereElse) {
  const std::string source = test::MakeTrackSource("tracks-burn");
  const std::string beside = test::WriteSubtitleBeside(source, "film.en.srt");
  // Sound and subtitles are left out, so the output holds only the video, which the last check of
  // each case expects.
  const TOptions lossless = {{"vcodec", "ffv1"}, {"an", "1"}, {"sn", "1"}};
  const std::vector<std::string> plain =
      test::PictureChecksums(Convert(source, "plain.mkv", lossless));
  // That is 38 pictures at 25 per second, about 1.5 s of source.
  ASSERT_EQ(plain.size(), 38u);
  const struct {
    const char* Name;
    TOptions Options;
    std::vector<std::pair<double, double>> Shown;  // seconds
  } cases[] = {
      {"text.mkv", {{"burn_subtitles", "1"}}, {{0.2, 0.9}}},
      {"styled.mkv", {{"burn_subtitles", "2"}}, {{0.5, 1.2}}},
      {"pictures.mkv", {{"burn_subtitles", "3"}}, {{0.2, 0.6}, {1.0, 1.4}}},
      {"beside.mkv", {{"subtitle_file", beside}, {"burn_subtitles", "4"}}, {{0.3, 1.1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOptions options = lossless;
    options.insert(options.end(), c.Options.begin(), c.Options.end());
    const std::string output = Convert(source, c.Name, options);
    const std::vector<std::string> burned = test::PictureChecksums(output);
    // Burning must neither add nor drop pictures, or index i would pair pictures of different
    // times.
    ASSERT_EQ(burned.size(), plain.size());
    for (std::size_t i = 0; i < burned.size(); ++i) {
      const double t = static_cast<double>(i) / 25.0;
      bool shown = false, near = false;
      for (const auto& [from, to] : c.Shown) {
        // A picture counts as shown only when it lies more than 0.03 s inside a range, and a
        // picture within 0.03 s of either edge is skipped; 0.03 s is under the 0.04 s between
        // pictures. For the range 0.2 to 0.9: picture 4 at 0.16 s must match, picture 5 at 0.2 s
        // is skipped, picture 6 at 0.24 s must differ, and picture 22 at 0.88 s is skipped.
        shown |= from + 0.03 < t && t < to - 0.03;
        near |= std::abs(t - from) <= 0.03 || std::abs(t - to) <= 0.03;
      }
      if (near) continue;
      if (shown) {
        EXPECT_NE(burned[i], plain[i]) << "picture " << i << " lacks the subtitle";
      } else {
        EXPECT_EQ(burned[i], plain[i]) << "picture " << i << " was changed";
      }
    }
    // The picture keeps its size.
    EXPECT_EQ(test::RunCommand("ffprobe -v error -select_streams v:0 -show_entries "
                               "stream=width,height -of csv=p=0 " +
                               test::ShellQuote(output))
                  .Output,
              "320,180\n");
    // The burned track is not kept beside the pictures as well.
    EXPECT_EQ(test::StreamsOf(output), std::vector<std::string>{"video ffv1"});
  }
}

// The file beside the source is numbered after the source's three subtitle tracks, so 4 chooses
// it; it comes out last and without a language.
TEST_F(ChosenTracks, ASubtitleFileBesideTheSourceIsATrackAfterItsOwn) {
  const std::string source = test::MakeTrackSource("tracks-beside");
  const std::string beside = test::WriteSubtitleBeside(source, "film.fr.srt");
  const std::string output = Convert(source, "beside.mkv",
                                     {{"vcodec", "mpeg4"},
                                      {"acodec", "aac"},
                                      {"audio_tracks", "1"},
                                      {"subtitle_file", beside},
                                      {"subtitle_tracks", "1,4"}});
  EXPECT_EQ(test::StreamsOf(output),
            (std::vector<std::string>{"video mpeg4", "audio aac 1 eng", "subtitle ass eng",
                                      "subtitle ass"}));
  // Reads the output's second subtitle stream, the one from the file beside the source, back as
  // SRT text on standard output.
  const std::string text = test::RunCommand("ffmpeg -nostdin -v error -i " +
                                            test::ShellQuote(output) + " -map 0:s:1 -f srt -")
                               .Output;
  // Its times, as the source's pictures are timed in the output (the
  // container may move them all a little later).
  EXPECT_NE(text.find("00:00:00,3"), std::string::npos) << text;
  // Only the tenths are compared, so an end anywhere from 1.100 to 1.199 s passes, as the start
  // check above takes 0.300 to 0.399 s.
  EXPECT_NE(text.find("--> 00:00:01,1"), std::string::npos) << text;
  EXPECT_NE(text.find("Beside"), std::string::npos) << text;
}

}  // namespace
}  // namespace trovenix
