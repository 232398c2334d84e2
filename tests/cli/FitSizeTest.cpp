// Files made to fit a size through trovenix-convert's batch mode: never over
// the target, filling it when the source needs every bit, decoding without an
// error with sound and picture together, the estimate printed beforehand,
// and a source that cannot fit refused before anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

constexpr int FitH264 = 52;
constexpr int FitVP9 = 53;

// A clip of the tests' own: the pictures of a source filter, with a tone.
std::string Clip(const std::string& name, const std::string& pictures, int seconds, bool sound) {
  const std::string length = std::to_string(seconds);
  std::string args = "-f lavfi -t " + length + " -i " + ShellQuote(pictures + ",format=yuv420p");
  if (sound)
    args += " -f lavfi -i sine=frequency=500:sample_rate=48000:d=" + length + " -ac 2 -c:a aac";
  return test::MakeClip(name, args + " -c:v libx264 -preset ultrafast -qp 4");
}

// Busy pictures: cells that live and die all over the picture, which no
// encoder codes in few bits.
std::string Busy(const std::string& size, int rate) {
  return "life=s=" + size + ":r=" + std::to_string(rate) +
         ":ratio=0.5:death_color=#202020:life_color=#e0e0e0:mold=0";
}

// The test pattern: pictures the standard quality codes in few bits.
std::string Still(const std::string& size, int rate) {
  return "testsrc2=s=" + size + ":r=" + std::to_string(rate);
}

struct TConversion {
  test::CommandResult Run;
  std::string Output;     // the output file
  std::string Estimate;   // as --show-choices prints it
  std::string Temporary;  // the folder of temporary files it was given
};

std::string Argument(const std::string& text) {
  return " " + ShellQuote(text);
}

// "9.7 MB" -> 9,700,000.
double EstimateBytes(const std::string& text) {
  const double number = std::atof(text.c_str());
  return number * (text.find("GB") != std::string::npos ? 1e9 : 1e6);
}

TConversion Convert(int format, const std::string& target, const std::string& source,
                    const std::string& folder, const std::string& more = {}) {
  const fs::path dir = test::FixturePath("fit-size") + "/" + folder;
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "tmp");
  const std::string choose =
      " --format " + std::to_string(format) + " --choose ComboVideoBitrate=" + ShellQuote(target);
  TConversion conversion;
  const auto shown = test::RunCommand(std::string(TROVENIX_CONVERT) + " --show-choices" + choose +
                                      Argument(source));
  std::istringstream lines(shown.Output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Estimated Size\t", 0) == 0)
      conversion.Estimate = line.substr(line.rfind('\t') + 1);
  // The first pass's statistics go into a folder of the test's own.
  conversion.Run = test::RunCommand("TMPDIR=" + ShellQuote((dir / "tmp").string()) + " " +
                                    TROVENIX_CONVERT + choose + more + " --output-dir" +
                                    Argument((dir / "out").string()) + Argument(source) + " 2>&1");
  conversion.Temporary = (dir / "tmp").string();
  conversion.Output =
      (dir / "out" /
       fs::path(source).filename().replace_extension(format == FitVP9 ? ".webm" : ".mp4"))
          .string();
  return conversion;
}

double StartTime(const std::string& file, const char* stream) {
  const auto run =
      test::RunCommand("ffprobe -v error -select_streams " + std::string(stream) +
                       " -show_entries stream=start_time -of csv=p=0" + Argument(file));
  return std::atof(run.Output.c_str());
}

struct TFitCase {
  const char* Title;
  std::string Source;
  int Format;
  const char* Target;
  double TargetBytes;
  // The standard quality needs more than the target: the file fills it.
  bool NeedsAll;
  bool Sound;
};

TEST(FitSize, NeverOverTheTargetAndFullWhenTheSourceNeedsIt) {
  const std::string busy480 = Clip("fit-busy-480p-10s.mp4", Busy("854x480", 10), 10, true);
  const std::string busy720 = Clip("fit-busy-720p-10s.mkv", Busy("1280x720", 10), 10, false);
  const std::string still1080 = Clip("fit-still-1080p-10s.mp4", Still("1920x1080", 5), 10, true);
  // Five minutes: a smaller picture and less sound, filled to the brim.
  const std::string long480 = Clip("fit-still-480p-5min.mp4", Still("854x480", 5), 300, true);
  const TFitCase cases[] = {
      {"busy 480p 10 s into 8 MB", busy480, FitH264, "8 MB", 8e6, true, true},
      {"busy 720p 10 s into 10 MB", busy720, FitH264, "10 MB", 10e6, true, false},
      {"still 1080p 10 s into 25 MB", still1080, FitH264, "25 MB", 25e6, false, true},
      {"still 1080p 10 s into 50 MB", still1080, FitH264, "50 MB", 50e6, false, true},
      {"still 480p 5 min into 8 MB", long480, FitH264, "8 MB", 8e6, true, true},
      {"VP9 busy 480p 10 s into 8 MB", busy480, FitVP9, "8 MB", 8e6, true, true},
      {"VP9 still 1080p 10 s into 10 MB", still1080, FitVP9, "10 MB", 10e6, false, true},
  };
  int number = 0;
  for (const TFitCase& c : cases) {
    SCOPED_TRACE(c.Title);
    const TConversion conversion =
        Convert(c.Format, c.Target, c.Source, "case-" + std::to_string(++number));
    ASSERT_EQ(conversion.Run.Status, 0) << conversion.Run.Output;
    std::error_code error;
    const double size = static_cast<double>(fs::file_size(conversion.Output, error));
    ASSERT_FALSE(error) << conversion.Run.Output;
    EXPECT_LE(size, c.TargetBytes) << conversion.Run.Output;
    // H.264 says when the standard quality was enough.
    const bool keptQuality =
        conversion.Run.Output.find("at the standard quality") != std::string::npos;
    if (c.Format == FitH264) {
      EXPECT_EQ(keptQuality, !c.NeedsAll) << conversion.Run.Output;
    }
    if (c.NeedsAll) {
      EXPECT_GE(size, 0.95 * c.TargetBytes);
      // The estimate was the file's size before it was made.
      EXPECT_NEAR(EstimateBytes(conversion.Estimate), size, 0.03 * size) << conversion.Estimate;
    }
    EXPECT_NE(conversion.Run.Output.find("\testimated " + conversion.Estimate), std::string::npos)
        << conversion.Run.Output;

    const auto decoded = test::RunCommand("ffmpeg -nostdin -v error -i" +
                                          Argument(conversion.Output) + " -f null - 2>&1");
    EXPECT_EQ(decoded.Status, 0);
    EXPECT_EQ(decoded.Output, "");
    if (c.Sound) {
      EXPECT_NEAR(StartTime(conversion.Output, "v:0"), StartTime(conversion.Output, "a:0"), 0.045);
    }
    // The first pass's statistics went with the run.
    EXPECT_TRUE(fs::is_empty(conversion.Temporary));
  }
}

// A row taking three sound tracks: every one of them comes off the video's
// bits, so the file lands under the target in its first full pass.
TEST(FitSize, EverySoundTrackFitsInTheFirstFullPass) {
  std::string noise;
  for (const char* seed : {"1", "2", "3"})
    noise += " -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=" + std::string(seed);
  const std::string source = test::MakeClip(
      "fit-busy-480p-15s-three-tracks.mkv",
      "-f lavfi -t 15 -i " + ShellQuote(Busy("854x480", 10) + ",format=yuv420p") + noise +
          " -map 0:v -map 1:a -map 2:a -map 3:a -t 15 -ac 2 -c:a aac -b:a 192k -c:v libx264 "
          "-preset ultrafast -qp 4");
  const TConversion conversion =
      Convert(FitH264, "8 MB", source, "three-tracks", " --audio-tracks all");
  ASSERT_EQ(conversion.Run.Status, 0) << conversion.Run.Output;
  EXPECT_NE(
      conversion.Run.Output.find("kb/s of video and 384 kb/s of sound (3 tracks of 128 kb/s)"),
      std::string::npos)
      << conversion.Run.Output;
  EXPECT_EQ(conversion.Run.Output.find("made again"), std::string::npos) << conversion.Run.Output;
  const double size = static_cast<double>(fs::file_size(conversion.Output));
  EXPECT_LE(size, 8e6);
  EXPECT_GE(size, 0.95 * 8e6);
  const auto sound = test::RunCommand(
      "ffprobe -v error -select_streams a -show_entries "
      "stream=codec_name -of csv=p=0" +
      Argument(conversion.Output));
  EXPECT_EQ(sound.Output, "aac\naac\naac\n");
}

TEST(FitSize, WhatCannotFitFailsAtOnceAndWritesNothing) {
  // Ten minutes need 151 kb/s even at 240 lines and 30 pictures a second
  // with mono sound: more than 8 MB.
  const std::string source = test::MakeClip(
      "fit-ten-minutes.mp4",
      "-f lavfi -i color=blue:s=320x240:r=30:d=600 -f lavfi -i sine=sample_rate=8000:d=600 "
      "-c:v libx264 -preset ultrafast -c:a aac -b:a 16k");
  const TConversion conversion = Convert(FitH264, "8 MB", source, "impossible");
  EXPECT_EQ(conversion.Run.Status, 1);
  EXPECT_NE(conversion.Run.Output.find(
                "\tFail: 10 min of video cannot fit into 8 MB; at least 12 MB is needed"),
            std::string::npos)
      << conversion.Run.Output;
  EXPECT_EQ(conversion.Estimate, "none");
  EXPECT_TRUE(fs::is_empty(fs::path(conversion.Output).parent_path()));
  EXPECT_TRUE(fs::is_empty(conversion.Temporary));
}

}  // namespace
}  // namespace trovenix
