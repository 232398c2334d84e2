// --probe --tracks, --audio-tracks and --subtitles.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Fixtures.h"
#include "support/TrackSources.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

// Runs the converter binary whose path is built in as TROVENIX_CONVERT with the given arguments,
// which callers shell-quote themselves. Standard error is folded into standard output, so error
// texts can be searched in Output.
test::CommandResult Convert(const std::string& args) {
  return test::RunCommand(std::string(TROVENIX_CONVERT) + " " + args + " 2>&1");
}

// The first row gives the file, its size, frame rate and length. Each track then gets one row
// starting with a tab. Sound and subtitle tracks are numbered separately from 1. A subtitle file
// beside the source joins the list as the next subtitle number, with its path as the row's last
// field.
TEST(TracksCommand, ProbeListsTheTracksWithTheSubtitleFilesBeside) {
  const std::string source = test::MakeTrackSource("tracks-probe");
  const std::string beside = test::WriteSubtitleBeside(source, "film.de.srt");
  const test::CommandResult result = Convert("--probe --tracks " + ShellQuote(source));
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Output, source + "\t320x180\t25\t00:00:01\n" +
                               "\taudio\t1\teng\taac\t1 channel\t\n"
                               "\taudio\t2\tfra\taac\t1 channel\t\n"
                               "\taudio\t3\t\taac\t6 channels\tSurround\n"
                               "\tsubtitle\t1\teng\tsubrip\ttext\t\t\n"
                               "\tsubtitle\t2\tdeu\tass\ttext\tforced\t\n"
                               "\tsubtitle\t3\t\tdvd_subtitle\tpicture\t\t\n"
                               "\tsubtitle\t4\tde\tsubrip\ttext\t\t\t" +
                               beside + "\n");
}

// Every run writes the same film.mp4 with --overwrite, so each check reads only what the run just
// before it produced.
TEST(TracksCommand, TheBatchConvertsTheChosenTracksOfEachFile) {
  const std::string source = test::MakeTrackSource("tracks-batch");
  test::WriteSubtitleBeside(source, "film.de.srt");
  const fs::path out = fs::path(test::FixturePath("tracks-batch-out"));
  fs::remove_all(out);
  fs::create_directories(out);
  const std::string common =
      "--format 34 --overwrite --output-dir " + ShellQuote(out.string()) + " ";
  const std::string output = (out / "film.mp4").string();

  // Each chosen sound track comes out with two channels, whatever its source count. The chosen
  // text subtitles, track 2 and the beside file as track 4, both become mov_text. Only track 2's
  // deu tag survives.
  test::CommandResult result =
      Convert(common + "--audio-tracks 3,1 --subtitles 2,4 " + ShellQuote(source));
  EXPECT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(test::StreamsOf(output),
            (std::vector<std::string>{"video h264", "audio aac 2 eng", "audio aac 2",
                                      "subtitle mov_text deu", "subtitle mov_text"}));

  // burn:3 names the picture subtitle track. The result has no subtitle stream at all. With no
  // --audio-tracks given, only the eng sound track appears.
  result = Convert(common + "--subtitles burn:3 " + ShellQuote(source));
  EXPECT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(test::StreamsOf(output), (std::vector<std::string>{"video h264", "audio aac 2 eng"}));

  // Under a range the cues are timed from its start, as the pictures are.
  result = Convert(common + "--range 0.1-1.4 --subtitles 4 " + ShellQuote(source));
  EXPECT_EQ(result.Status, 0) << result.Output;
  const std::string cues =
      test::RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) + " -map 0:s:0 -f srt -")
          .Output;
  EXPECT_NE(cues.find("00:00:00,2"), std::string::npos) << cues;
  EXPECT_NE(cues.find("Beside"), std::string::npos) << cues;

  // A number a file lacks fails that file, with the reason.
  result = Convert(common + "--audio-tracks 4 " + ShellQuote(source));
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Output.find("Fail: There is no sound track 4: the source has 3"),
            std::string::npos)
      << result.Output;
}

// Each case must exit with status 2 and print its message, which quotes the refused value. 0 is
// refused like any non-number, since tracks count from 1. none is refused for --audio-tracks
// although --subtitles takes it.
TEST(TracksCommand, WrongTrackValuesAreUsageErrors) {
  const std::string source = test::MakeTrackSource("tracks-usage");
  const struct {
    const char* Args;
    const char* Error;
  } cases[] = {
      {"--audio-tracks none",
       "--audio-tracks takes all or track numbers such as 1,3, not \"none\""},
      {"--audio-tracks 0", "--audio-tracks takes all or track numbers such as 1,3, not \"0\""},
      {"--subtitles burn:",
       "--subtitles takes none, all, track numbers such as 1,2 or burn:N, not \"burn:\""},
      {"--subtitles 1,a",
       "--subtitles takes none, all, track numbers such as 1,2 or burn:N, not \"1,a\""},
      {"--tracks", "--tracks does not go with --output-dir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const test::CommandResult result =
        Convert(std::string("--output-dir . ") + c.Args + " " + ShellQuote(source));
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Output.find(c.Error), std::string::npos) << result.Output;
  }
  // Track choices are refused in probe mode, also with status 2.
  const test::CommandResult probe = Convert("--probe --audio-tracks 1 " + ShellQuote(source));
  EXPECT_EQ(probe.Status, 2);
  EXPECT_NE(probe.Output.find("--audio-tracks does not go with --probe"), std::string::npos)
      << probe.Output;
}

}  // namespace
}  // namespace trovenix
