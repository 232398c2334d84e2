// Rows made to fit a size in the batch driver: the passes run one after the
// other as one row, and a Stop during the first pass leaves neither an
// output nor the pass's statistics behind.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "BatchDriverFixture.h"

namespace trovenix::test {
namespace {

constexpr int FitH264Position = 52;

class FitBatchTest : public BatchDriverTest {
 protected:
  void SetUp() override {
    BatchDriverTest::SetUp();
    temporary_ = Folder("tmp");
    const char* old = std::getenv("TMPDIR");
    hadTemp_ = old != nullptr;
    if (old) oldTemp_ = old;
    setenv("TMPDIR", temporary_.c_str(), 1);
    SelectFormat(settings.Profile, FitH264Position);
  }
  void TearDown() override {
    BatchDriverTest::TearDown();
    if (hadTemp_)
      setenv("TMPDIR", oldTemp_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // Ten seconds of a busy pattern: its first pass lasts long enough for a
  // Stop to land in it.
  static std::string FitClip() {
    return MakeClip("batch-fit-640x360-10s.mp4",
                    "-f lavfi -i testsrc2=size=640x360:rate=25 -f lavfi -i sine=sample_rate=44100 "
                    "-t 10 -c:v libx264 -preset ultrafast -c:a aac -shortest");
  }

  std::string temporary_, oldTemp_;
  bool hadTemp_ = false;
};

TEST_F(FitBatchTest, PassesRunAsOneRowAndAStopInTheFirstLeavesNothing) {
  component.SetProgressInterval(20);
  AddRows({true});
  AddRows({true}, FitClip());
  driver->ConvertClick(settings);
  ASSERT_TRUE(Serve([this] { return list.Rows[0].Outcome == TRowOutcome::Done; }));
  // A short clip fits at the standard quality; its row tells so.
  EXPECT_NE(list.Rows[0].Failure.find("at the standard quality"), std::string::npos)
      << list.Rows[0].Failure;
  EXPECT_GT(ProbeDurationSeconds(list.Rows[0].Output), 0.0);
  // One Done for the row, however many passes it took.
  EXPECT_EQ(std::count(list.Writes.begin(), list.Writes.end(), "0:Outcome=Done"), 1);

  // The next row starts on the second tick after the first ended.
  ServeRow();
  driver->IdleTimerTick();
  driver->IdleTimerTick();
  // The long clip's first pass: at most half of the row.
  ASSERT_TRUE(Serve([this] {
    return list.Rows[1].Progress.ends_with("%") && !view.Reports.empty() &&
           view.Reports.back().CurrentDurationMs > 0;
  }));
  ASSERT_LE(std::stoi(list.Rows[1].Progress), 50);
  messages.Answer = true;
  driver->StopClick();
  ASSERT_TRUE(Serve([this] { return !driver->AwaitingEnds(); }));
  EXPECT_EQ(list.Rows[1].Outcome, TRowOutcome::Abort);
  EXPECT_FALSE(std::filesystem::exists(list.Rows[1].Output));
  EXPECT_TRUE(std::filesystem::is_empty(temporary_));
}

// A fit row keeping folders: its last pass writes into the row's subfolder,
// and with its output there a run skipping what exists leaves the row alone.
TEST_F(FitBatchTest, TheOutputOfAFitRowGoesIntoItsSubfolder) {
  AddRows({true});
  list.Rows[0].Subfolder = "fit/deeper";
  settings.KeepFolders = true;
  driver->ConvertClick(settings);
  RunBatch();
  const std::string output = settings.OutputFolder + "/fit/deeper/batch-short.mp4";
  ASSERT_EQ(list.Rows[0].Outcome, TRowOutcome::Done) << list.Rows[0].Failure;
  EXPECT_EQ(list.Rows[0].Output, output);
  EXPECT_GT(ProbeDurationSeconds(output), 0.0);
  EXPECT_TRUE(std::filesystem::is_empty(temporary_));

  settings.SkipExisting = true;
  driver->ConvertClick(settings);
  RunBatch();
  EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Skip);
  EXPECT_EQ(list.Rows[0].Output, output);
}

}  // namespace
}  // namespace trovenix::test
