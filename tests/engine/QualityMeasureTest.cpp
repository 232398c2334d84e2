// The quality check's figures against the ffmpeg program's own ssim and psnr
// filters on the same pair of files, and the files it cannot compare.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "engine/QualityMeasure.h"
#include "support/Fixtures.h"

namespace trovenix {
namespace {

using TKind = TQualityScore::TKind;

// Lossless, so that the source's pictures are testsrc's own.
std::string Source() {
  return test::MakeClip("quality-source.mkv",
                        "-f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v ffv1 -pix_fmt yuv420p");
}

// A figure the program prints when its filter closes, such as "All:" or
// "average:"; NaN when it printed none.
double PrintedFigure(const std::string& output, const std::string& source, const std::string& graph,
                     const std::string& name) {
  const test::CommandResult result = test::RunCommand(
      "ffmpeg -hide_banner -nostats -i " + test::ShellQuote(output) + " -i " +
      test::ShellQuote(source) + " -lavfi " + test::ShellQuote(graph) + " -f null - 2>&1");
  std::smatch found;
  if (!std::regex_search(result.Output, found, std::regex(name + "([0-9.]+|inf)")))
    return std::nan("");
  return found[1] == "inf" ? INFINITY : std::stod(found[1]);
}

TQualityScore Measure(const std::string& source, const std::string& output) {
  const std::atomic<bool> abort{false};
  return MeasureQuality(source, output, {}, abort);
}

class QualityMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override { test::LoadLibrariesOrFail(); }
};

TEST_F(QualityMeasureTest, FiguresEqualTheFiltersOfTheProgram) {
  const std::string plain =
      test::MakeClip("quality-source-h264.mp4",
                     "-f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v libx264 -crf 18 "
                     "-pix_fmt yuv420p");
  const struct {
    const char* What;
    std::string Source;
    std::string Output;
    std::string Scale;  // what the program does to the source before comparing
  } cases[] = {
      {"same size", Source(),
       test::MakeClip("quality-same.mp4",
                      "-i " + Source() + " -c:v libx264 -crf 38 -pix_fmt yuv420p"),
       ""},
      {"scaled down", Source(),
       test::MakeClip("quality-small.avi", "-i " + Source() + " -vf scale=80:60 -c:v mpeg4 -q:v 6"),
       "scale=80:60,"},
      {"half the frame rate", Source(),
       test::MakeClip("quality-half-rate.mp4",
                      "-i " + Source() + " -r 12.5 -c:v libx264 -crf 35 -pix_fmt yuv420p"),
       ""},
      // The filters compare the source's last pictures with the output's last.
      {"output ends early", Source(),
       test::MakeClip("quality-short.mp4",
                      "-i " + Source() + " -frames:v 20 -c:v libx264 -crf 35 -pix_fmt yuv420p"),
       ""},
      // The program turns a source as its display matrix says, as the check does.
      {"turned source",
       test::MakeClip("quality-turned.mp4", "-i " + plain + " -c copy -metadata:s:v:0 rotate=90"),
       test::MakeClip(
           "quality-upright.mp4",
           "-i " + plain + " -vf transpose=cclock -c:v libx264 -crf 35 -pix_fmt yuv420p"),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TQualityScore score = Measure(c.Source, c.Output);
    ASSERT_EQ(score.Kind, TKind::Measured) << score.Reason;
    EXPECT_GT(score.Pictures, 0);
    const std::string reference = "[1:v]" + c.Scale + "null[r];[0:v][r]";
    const double ssim = PrintedFigure(c.Output, c.Source, reference + "ssim", "All:");
    const double psnr = PrintedFigure(c.Output, c.Source, reference + "psnr", "average:");
    ASSERT_FALSE(std::isnan(ssim));
    ASSERT_FALSE(std::isnan(psnr));
    EXPECT_NEAR(score.Ssim, ssim, 0.002);
    EXPECT_NEAR(score.PsnrDb, psnr, 0.1);
    // Not a pair of identical files by accident.
    EXPECT_LT(score.Ssim, 0.999);
  }
}

TEST_F(QualityMeasureTest, IdenticalPicturesHaveNoNoise) {
  const TQualityScore score = Measure(Source(), Source());
  ASSERT_EQ(score.Kind, TKind::Measured) << score.Reason;
  EXPECT_EQ(score.Pictures, 25);
  EXPECT_NEAR(score.Ssim, 1.0, 1e-6);
  EXPECT_TRUE(std::isinf(score.PsnrDb));
}

// A range: the output's pictures are those of the source from 0.4 s on.
TEST_F(QualityMeasureTest, ARangeIsComparedWithItsOwnPartOfTheSource) {
  const std::string cut = test::MakeClip(
      "quality-cut.mkv", "-ss 0.4 -i " + Source() + " -t 0.4 -c:v ffv1 -pix_fmt yuv420p");
  const std::atomic<bool> abort{false};
  const TQualityScore inRange = MeasureQuality(Source(), cut, {400, 800}, abort);
  ASSERT_EQ(inRange.Kind, TKind::Measured) << inRange.Reason;
  EXPECT_EQ(inRange.Pictures, 10);
  EXPECT_NEAR(inRange.Ssim, 1.0, 1e-6);
  // From the start of the source instead, every picture differs.
  EXPECT_LT(Measure(Source(), cut).Ssim, 0.99);
}

TEST_F(QualityMeasureTest, OddFilesEndTheCheckWithAReason) {
  const std::string sound =
      test::MakeClip("quality-sound.m4a", "-f lavfi -i sine=sample_rate=44100 -t 0.5 -c:a aac");
  const std::string empty = test::WriteFixture("quality-empty.mp4", "");
  const struct {
    const char* What;
    std::string Source, Output;
    TKind Kind;
  } cases[] = {
      {"output without pictures", Source(), sound, TKind::NoPictures},
      {"zero-length output", Source(), empty, TKind::Failed},
      {"missing output", Source(), test::FixturePath("quality-missing.mp4"), TKind::Failed},
      {"source without pictures", sound, Source(), TKind::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TQualityScore score = Measure(c.Source, c.Output);
    EXPECT_EQ(score.Kind, c.Kind);
    EXPECT_FALSE(score.Reason.empty());
  }
}

TEST_F(QualityMeasureTest, AnAbortEndsTheCheck) {
  const std::atomic<bool> abort{true};
  EXPECT_EQ(MeasureQuality(Source(), Source(), {}, abort).Kind, TKind::Aborted);
}

}  // namespace
}  // namespace trovenix
