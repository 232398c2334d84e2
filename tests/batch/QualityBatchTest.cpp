// The quality check in a batch: the rows it checks, the next row starting
// while a check runs, the batch's end after the last check, and Stop.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "batch/BatchDriverFixture.h"

namespace trovenix::test {
namespace {

const std::string AllDone = "All Conversions Completed";

// A measure that holds each check until the test lets it go (or it is
// aborted), recording what the checking thread saw.
class THeldMeasure {
 public:
  TQualityChecker::TMeasure Measure() {
    return [this](const TQualityChecker::TJob& job, const std::atomic<bool>& abort) {
      std::unique_lock<std::mutex> lock(lock_);
      rows_.push_back(job.Row);
      niceness_ = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
      changed_.notify_all();
      // An abort comes without a call of ours: it is looked at now and then.
      while (!changed_.wait_for(lock, std::chrono::milliseconds(5),
                                [&] { return released_ > 0 || abort.load(); })) {
      }
      TQualityScore score;
      if (abort.load()) {
        score.Kind = TQualityScore::TKind::Aborted;
      } else {
        --released_;
        score.Kind = TQualityScore::TKind::Measured;
        score.Ssim = job.Row == 0 ? 0.981 : 0.9;
        score.PsnrDb = 41.24;
      }
      ++ended_;
      changed_.notify_all();
      return score;
    };
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    ++released_;
    changed_.notify_all();
  }
  // Rows whose check has begun.
  int Begun() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(rows_.size());
  }
  int Ended() {
    std::lock_guard<std::mutex> guard(lock_);
    return ended_;
  }
  void WaitEnded(int count) {
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [&] { return ended_ >= count; });
  }
  int Niceness() {
    std::lock_guard<std::mutex> guard(lock_);
    return niceness_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<int> rows_;
  int released_ = 0, ended_ = 0, niceness_ = 0;
};

class QualityBatchTest : public BatchDriverTest {
 protected:
  void SetUp() override {
    BatchDriverTest::SetUp();
    settings.CheckQuality = true;
    driver->SetQualityMeasure(held.Measure());
  }
  // Converts the rows until each has ended, ticking the timer between them.
  void ConvertEveryRow() {
    for (int guard = 0; guard < 100 && list.Rows.back().Outcome == TRowOutcome::None; ++guard) {
      ServeRow();
      driver->IdleTimerTick();
    }
    ServeRow();
  }
  std::vector<std::string> QualityWrites() const {
    std::vector<std::string> found;
    for (const std::string& write : list.Writes)
      if (write.find(":Quality") != std::string::npos) found.push_back(write);
    return found;
  }

  THeldMeasure held;
};

// The first row's check is held while the batch goes on: the second row
// converts, and the batch waits for both checks before its message.
TEST_F(QualityBatchTest, TheNextRowConvertsWhileACheckRunsAndTheBatchEndsAfterTheLast) {
  AddRows({true, true});
  driver->ConvertClick(settings);
  ASSERT_TRUE(Serve([this] { return held.Begun() == 1; }));
  ConvertEveryRow();
  EXPECT_EQ(list.Rows[1].Outcome, TRowOutcome::Done);
  // Still the first check: nothing came back yet.
  EXPECT_EQ(held.Ended(), 0);
  EXPECT_EQ(held.Begun(), 1);
  EXPECT_EQ(QualityWrites(), (std::vector<std::string>{"0:QualityQueued", "1:QualityQueued"}));
  // Below every conversion.
  EXPECT_EQ(held.Niceness(), 19);

  // Both rows are done; the batch waits for the checks.
  for (int tick = 0; tick < 5; ++tick) driver->IdleTimerTick();
  EXPECT_TRUE(driver->Busy());
  EXPECT_TRUE(driver->OnlyCheckingQuality());
  EXPECT_TRUE(messages.Infos.empty());
  EXPECT_EQ(view.Status, "Checking quality: 2 files left");

  held.Release();
  held.Release();
  ASSERT_TRUE(Serve([this] { return driver->QualityChecksPending() == 0; }));
  driver->IdleTimerTick();
  EXPECT_FALSE(driver->Busy());
  EXPECT_EQ(messages.Infos, std::vector<std::string>{AllDone});
  EXPECT_EQ(QualityWrites(),
            (std::vector<std::string>{
                "0:QualityQueued", "1:QualityQueued", "0:Quality=SSIM 0.981, PSNR 41.2 dB",
                "1:Quality=SSIM 0.900, PSNR 41.2 dB (under SSIM 0.95: the output looks unlike "
                "its source)"}));
  EXPECT_FALSE(list.OffThread);
}

// Stop ends the batch at once: the held check is aborted, the queued one
// dropped, and each row hears so; no figure comes after.
TEST_F(QualityBatchTest, StopAbortsTheChecks) {
  AddRows({true, true});
  driver->ConvertClick(settings);
  ConvertEveryRow();
  ASSERT_TRUE(Serve([this] { return held.Begun() == 1; }));
  ASSERT_TRUE(driver->OnlyCheckingQuality());
  driver->StopClick();
  EXPECT_FALSE(driver->Busy());
  EXPECT_TRUE(messages.Questions.empty());  // nothing converts: no question
  held.WaitEnded(1);
  loop.ProcessPending();
  EXPECT_EQ(QualityWrites(), (std::vector<std::string>{"0:QualityQueued", "1:QualityQueued",
                                                       "0:Quality=Quality check stopped",
                                                       "1:Quality=Quality check stopped"}));
  EXPECT_EQ(held.Begun(), 1);
}

// The window closes: the driver goes, and the check under way with it.
TEST_F(QualityBatchTest, ADriverThatGoesStopsItsCheck) {
  AddRows({true});
  driver->ConvertClick(settings);
  ASSERT_TRUE(Serve([this] { return held.Begun() == 1; }));
  driver.reset();
  EXPECT_EQ(held.Ended(), 1);
}

// Only rows with pictures that ended Done are checked, and only when asked.
TEST_F(QualityBatchTest, OnlyVideoRowsThatEndedDoneAreChecked) {
  const struct {
    const char* What;
    bool Check;
    std::string VideoSize;
    std::string Caption;
    bool Measured;
  } cases[] = {
      {"video row", true, "64x48", ShortClip(), true},
      {"checks off", false, "64x48", ShortClip(), false},
      {"sound only", true, "", ShortClip(), false},
      {"failed row", true, "64x48", Folder("in") + "/missing.mp4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    list.Rows.clear();
    list.Writes.clear();
    AddRows({true}, c.Caption);
    list.Rows[0].VideoSize = c.VideoSize;
    settings.CheckQuality = c.Check;
    const int begun = held.Begun();
    driver->ConvertClick(settings);
    if (c.Measured) {
      ASSERT_TRUE(Serve([&] { return held.Begun() > begun; }));
      held.Release();
      ASSERT_TRUE(Serve([this] { return driver->QualityChecksPending() == 0; }));
    }
    RunBatch();
    EXPECT_EQ(held.Begun(), begun + (c.Measured ? 1 : 0));
    EXPECT_EQ(QualityWrites().size(), c.Measured ? 2u : 0u);
  }
}

}  // namespace
}  // namespace trovenix::test
