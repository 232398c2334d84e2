// trovenix-convert --check-quality: the row line of a converted video file
// gives the figures the ffmpeg program's ssim and psnr filters give for the
// same pair; a file without pictures gets none.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>

#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

std::string Folder(const std::string& name) {
  const fs::path dir = test::FixturePath("cli-quality") + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the program's filter prints when it closes ("All:" of ssim, "average:"
// of psnr), with the source scaled to the output's size first.
std::string PrintedFigure(const std::string& output, const std::string& source,
                          const std::string& filter, const std::string& name) {
  const test::CommandResult size = test::RunCommand(
      "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=:x:p=0 " +
      ShellQuote(output));
  const std::string graph =
      "[1:v]scale=" + size.Output.substr(0, size.Output.find('\n')) + "[r];[0:v][r]" + filter;
  const test::CommandResult result =
      test::RunCommand("ffmpeg -hide_banner -nostats -i " + ShellQuote(output) + " -i " +
                       ShellQuote(source) + " -lavfi " + ShellQuote(graph) + " -f null - 2>&1");
  std::smatch found;
  return std::regex_search(result.Output, found, std::regex(name + "([0-9.]+)")) ? found[1].str()
                                                                                 : "";
}

TEST(QualityCommand, TheRowLineGivesTheFiguresOfTheFilters) {
  const std::string video =
      test::MakeClip("cli-quality-video.mp4",
                     "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=sample_rate=44100 "
                     "-t 1 -pix_fmt yuv420p -c:v libx264 -preset ultrafast -c:a aac -shortest");
  const std::string sound =
      test::MakeClip("cli-quality-sound.m4a", "-f lavfi -i sine=sample_rate=44100 -t 0.5 -c:a aac");
  const std::string folder = Folder("out");
  const test::CommandResult result = test::RunCommand(
      std::string(TROVENIX_CONVERT) + " --check-quality --output-dir " + ShellQuote(folder) + " " +
      ShellQuote(video) + " " + ShellQuote(sound) + " 2>/dev/null");
  ASSERT_EQ(result.Status, 0) << result.Output;
  const std::vector<std::string> lines = Lines(test::WithoutEstimates(result.Output));
  ASSERT_EQ(lines.size(), 3u) << result.Output;
  // The sound's line comes first: the video's waits for its check.
  EXPECT_EQ(lines[0], sound + "\t" + folder + "/cli-quality-sound.mp4\tDone");
  const std::string output = folder + "/cli-quality-video.mp4";
  const std::regex videoLine(std::regex_replace(video + "\t" + output, std::regex("[.]"), "[.]") +
                             "\tDone\tSSIM ([0-9][.][0-9]{3}), PSNR ([0-9]+[.][0-9]) dB");
  std::smatch figures;
  ASSERT_TRUE(std::regex_match(lines[1], figures, videoLine)) << lines[1];
  EXPECT_EQ(lines[2], "All Conversions Completed");

  const std::string ssim = PrintedFigure(output, video, "ssim", "All:");
  const std::string psnr = PrintedFigure(output, video, "psnr", "average:");
  ASSERT_FALSE(ssim.empty());
  ASSERT_FALSE(psnr.empty());
  EXPECT_NEAR(std::stod(figures[1]), std::stod(ssim), 0.0015);
  EXPECT_NEAR(std::stod(figures[2]), std::stod(psnr), 0.1);
}

// A row with a range is compared with that part of its source: a re-encoded
// one from the range's first picture, a copy of the pictures from the key
// picture at or before the range's start, where the copy begins. (Each
// picture of the fixture differs from the one before: compared half a second
// off, either scores under 0.8.)
TEST(QualityCommand, ARangeIsComparedWithThePartItWasMadeOf) {
  const std::string video = test::MakeClip(
      "cli-quality-range-life.mp4",
      "-f lavfi -i life=s=320x240:mold=10:r=25:ratio=0.1 -f lavfi -i sine=sample_rate=44100 -t 6 "
      "-pix_fmt yuv420p -c:v libx264 -preset ultrafast -g 25 -keyint_min 25 -sc_threshold 0 "
      "-c:a aac -shortest");
  const struct {
    const char* Format;
    double LeastSsim;
  } cases[] = {
      {"MP4 - MPEG4 Video (*.mp4)", 0.85},
      {"MP4 - Copy video, convert sound to AAC (*.mp4)", 0.9999},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    const std::string folder = Folder("range-" + std::to_string(n++));
    const test::CommandResult result = test::RunCommand(
        std::string(TROVENIX_CONVERT) + " --check-quality --range 2.5-4.5 --format " +
        ShellQuote(c.Format) + " --output-dir " + ShellQuote(folder) + " " + ShellQuote(video) +
        " 2>/dev/null");
    ASSERT_EQ(result.Status, 0) << result.Output;
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(result.Output, figures, std::regex("\\tDone\\tSSIM ([0-9.]+)")))
        << result.Output;
    EXPECT_GE(std::stod(figures[1]), c.LeastSsim) << result.Output;
  }
}

}  // namespace
}  // namespace trovenix
