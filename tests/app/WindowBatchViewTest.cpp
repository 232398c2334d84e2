// The window's batch view on widgets and commands of the test's own, without
// a main window: the progress bar, the status panels, the locking and the
// desktop told of the batch's course and of the outcomes of its rows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <string>
#include <vector>

#include "app/WindowBatchView.h"

namespace trovenix::test {
namespace {

// Reports three rows but leaves row 2 unchecked, so a batch counts two rows. Every row gives the
// same cells, and the setters discard what they get, so only the widgets and desktop calls are
// observed.
class TTwoRows final : public IBatchList {
 public:
  int RowCount() const override { return 3; }
  bool Checked(int row) const override { return row != 2; }
  std::string Caption(int) const override { return "/v/a.avi"; }
  std::string VideoSizeCell(int) const override { return "64x48"; }
  std::string DurationCell(int) const override { return "00:00:10"; }
  void SetProgressCell(int, const std::string&) override {}
  void SetFramesCell(int, const std::string&) override {}
  void SetOutcome(int, TRowOutcome, const std::string&) override {}
  void ScrollToRow(int) override {}
};

// Records each desktop call as text, with the counts as done/fail/abort and " notify" appended
// when asked to notify. Every progress fraction is kept in order.
class TDesktopLog final : public IDesktopSession {
 public:
  void BatchStarted() override { Calls.push_back("started"); }
  void BatchProgress(double fraction) override { Fractions.push_back(fraction); }
  void BatchEnded(const TBatchCounts& counts, bool notify) override {
    Calls.push_back("ended " + std::to_string(counts.Done) + "/" + std::to_string(counts.Fail) +
                    "/" + std::to_string(counts.Abort) + (notify ? " notify" : ""));
  }
  void BatchStopped() override { Calls.push_back("stopped"); }
  std::vector<std::string> Calls;
  std::vector<double> Fractions;
};

TEST(WindowBatchViewTest, ShowsTheBatchOnTheWidgetsAndTellsTheDesktopItsOutcomes) {
  QProgressBar bar;
  QLabel status, size;
  TDesktopLog desktop;
  std::vector<std::string> commands;
  bool inFront = false;
  TWindowBatchParts parts;
  parts.ProgressBar = &bar;
  parts.StatusPanel = &status;
  parts.SizePanel = &size;
  parts.Desktop = &desktop;
  parts.EnableControls = [&](bool on) { commands.push_back(on ? "enable" : "disable"); };
  parts.ChooseOutputFolder = [&] { commands.push_back("folder"); };
  parts.StopPlayback = [&] { commands.push_back("stop playback"); };
  parts.InFront = [&] { return inFront; };
  TTwoRows list;
  TWindowBatchView view(std::move(parts), list);

  view.OpenFolderPicker();
  view.ClosePreviewPlayer();
  view.DisableControls();
  view.EnableControls();
  // Each command reaches its own callback, in the order it was called.
  EXPECT_EQ(commands, (std::vector<std::string>{"folder", "stop playback", "disable", "enable"}));
  const struct {
    std::int64_t Given;
    int Shown;
  } positions[] = {{37, 37}, {150, 100}, {-5, 0}};
  // The view clamps into 0..100 before setting the bar: 37 stays 37, 150 shows 100, and -5 shows
  // 0.
  for (const auto& p : positions) {
    view.SetProgressBar(p.Given);
    EXPECT_EQ(bar.value(), p.Shown) << p.Given;
  }
  // Status text goes to the size panel, not the status panel.
  view.SetStatusText("File Size : 12 KBytes");
  EXPECT_EQ(size.text(), "File Size : 12 KBytes");

  // Two batches: the counts are those of the rows each one ended.
  const struct {
    TRowOutcome First, Second;
    std::string Told;
  } batches[] = {{TRowOutcome::Done, TRowOutcome::Fail, "ended 1/1/0 notify"},
                 {TRowOutcome::Abort, TRowOutcome::Done, "ended 1/0/1 notify"}};
  // The counts reset for each batch, so the second batch tells 1/0/1 rather than a running total.
  // Notify is appended because the window is not in front.
  for (const auto& batch : batches) {
    desktop.Calls.clear();
    view.BatchStarted();
    EXPECT_EQ(status.text(), "Left --:--, all --:--");
    for (int row = 0; row < 2; ++row) {
      view.RowStarted(row);
      view.RowProgress(row, {10, 25, 5000, 1000, 10000});
      view.RowEnded(row, row == 0 ? batch.First : batch.Second);
    }
    view.BatchEnded(TBatchEnd::Completed);
    EXPECT_EQ(status.text(), "Ready");
    EXPECT_EQ(desktop.Calls, (std::vector<std::string>{"started", batch.Told}));
  }
  // Halfway through the first of two rows, then halfway through the second.
  EXPECT_DOUBLE_EQ(desktop.Fractions.at(0), 0.25);
  EXPECT_DOUBLE_EQ(desktop.Fractions.at(1), 0.75);

  // In front, the ended call carries no notify. A stopped batch reports "stopped" instead of
  // counts, and the status panel returns to Ready either way.
  inFront = true;
  desktop.Calls.clear();
  view.BatchStarted();
  view.RowEnded(0, TRowOutcome::Done);
  view.BatchEnded(TBatchEnd::Completed);
  view.BatchStarted();
  view.BatchEnded(TBatchEnd::Stopped);
  EXPECT_EQ(desktop.Calls,
            (std::vector<std::string>{"started", "ended 1/0/0", "started", "stopped"}));
  EXPECT_EQ(status.text(), "Ready");
}

}  // namespace
}  // namespace trovenix::test
