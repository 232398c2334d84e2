// --range: every file of a batch converted from START to END, exact to the
// picture when re-encoded, from the key picture before START when copied.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CutMeasures.h"
#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

// Positions of the output-format list.
constexpr int H264Entry = 34;
constexpr int CopyAllEntry = 44;
constexpr int FitH264Entry = 52;

test::CommandResult Convert(const std::string& args, const std::string& folder) {
  const fs::path dir = test::FixturePath("range") + "/" + folder;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return test::RunCommand("TMPDIR=" + ShellQuote(dir.string()) + " " +
                          std::string(TROVENIX_CONVERT) + " --output-dir " +
                          ShellQuote(dir.string()) + " " + args + " 2>&1");
}

std::string OutputOf(const std::string& folder, const std::string& name) {
  return test::FixturePath("range") + "/" + folder + "/" + name;
}

TEST(Range, WrongRangesAreUsageErrorsWithTheReason) {
  const struct {
    const char* range;
    const char* reason;
  } cases[] = {
      {"6-2", "--range 6-2: the end (00:00:02) must lie after the start (00:00:06)"},
      {"soon-5", "--range soon-5: \"soon\" is no time (hh:mm:ss[.ms] or seconds)"},
      {"1:75-2:00", "\"1:75\" is no time"},
      {"70", "--range 70: a range is START-END, e.g. 00:01:10-00:02:05 or 70-125"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const auto run = Convert("--range " + ShellQuote(c.range) + " " + test::TellingClip(), "bad");
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Output.find(c.reason), std::string::npos) << run.Output;
    EXPECT_TRUE(fs::is_empty(test::FixturePath("range") + "/bad"));
  }
  const auto engine = test::RunCommand(std::string(TROVENIX_CONVERT) + " --input a.mp4 --output " +
                                       "b.mp4 --range 1-2 2>&1");
  EXPECT_EQ(engine.Status, 2);
  EXPECT_NE(engine.Output.find("--range does not go with --input"), std::string::npos)
      << engine.Output;
}

TEST(Range, EveryEntryConvertsTheRange) {
  const std::string source = test::TellingClip();
  const double picture = 1.0 / test::TellingClipRate;
  const struct {
    const char* title;
    int entry;
    const char* output;
    int firstPicture;  // of the source
    double length;
    double tolerance;
  } cases[] = {
      // Exact to the picture at 2.5 s, 3.5 s long.
      {"re-encoded", H264Entry, "telling-10s.mp4", 50, 3.5, picture},
      {"fit to a size", FitH264Entry, "telling-10s.mp4", 50, 3.5, picture},
      // From the key picture at 2 s; the end give or take the pictures
      // decoded before they are shown.
      {"copied", CopyAllEntry, "telling-10s.mkv", 40, 4.0, 3 * picture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto run =
        Convert("--format " + std::to_string(c.entry) + " --range 00:00:02.5-6 " + source, "each");
    ASSERT_EQ(run.Status, 0) << run.Output;
    const std::string output = OutputOf("each", c.output);
    EXPECT_EQ(test::FirstPictureOf(source, output), c.firstPicture);
    EXPECT_NEAR(test::ProbeDurationSeconds(output), c.length, c.tolerance);
    EXPECT_NEAR(test::SoundOnsetSeconds(output),
                test::TellingClipToneAt - c.firstPicture / test::TellingClipRate, picture);
    // A copy says where it starts.
    const std::string note = "Copied from the key picture at or before 00:00:02.500";
    EXPECT_EQ(run.Output.find(note) != std::string::npos, c.entry == CopyAllEntry) << run.Output;
  }
}

TEST(Range, BeyondTheEndOfAFile) {
  const std::string source = test::TellingClip();
  // The end beyond the file's: converted to its end.
  auto run = Convert("--format " + std::to_string(H264Entry) + " --range 8-12 " + source, "end");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_NEAR(test::ProbeDurationSeconds(OutputOf("end", "telling-10s.mp4")), 2.0,
              1.0 / test::TellingClipRate);
  // The start beyond it: the row fails and says why.
  run = Convert("--format " + std::to_string(H264Entry) + " --range 12-14 " + source, "start");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Output.find("Fail: The range starts at 12.000 s, at or after the end of the "
                            "source (10.000 s)"),
            std::string::npos)
      << run.Output;
}

}  // namespace
}  // namespace trovenix
