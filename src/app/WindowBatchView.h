// The rest of the main window as the batch driver shows a batch on it: the
// locking of the controls, the folder picker, the preview player, the
// progress bar and the first two status panels, and the desktop. It is given
// the widgets and the window's commands it uses, nothing more.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <functional>
#include <map>
#include <utility>

#include "app/DesktopSession.h"
#include "batch/BatchTimeLeft.h"
#include "batch/IBatchList.h"
#include "batch/IBatchView.h"

namespace trovenix {

struct TWindowBatchParts {
  QProgressBar* ProgressBar = nullptr;
  QLabel* StatusPanel = nullptr;  // "Ready", or the time left while a batch runs
  QLabel* SizePanel = nullptr;    // the size of the output being written
  // Told of the batch's course; null: the desktop is not told.
  IDesktopSession* Desktop = nullptr;
  // The window's commands: the controls locked (false) or enabled again
  // (true), the folder picker as the browse button opens it, what plays in
  // the preview panel stopped and closed, and whether the window is the
  // active one.
  std::function<void(bool enabled)> EnableControls;
  std::function<void()> ChooseOutputFolder;
  std::function<void()> StopPlayback;
  std::function<bool()> InFront;
};

class TWindowBatchView final : public IBatchView {
 public:
  // list: the rows, for the time left of those still to come.
  TWindowBatchView(TWindowBatchParts parts, const IBatchList& list)
      : parts_(std::move(parts)), list_(list) {}

  // How many rows the next batch converts at the same time. With more than
  // one the progress bar shows the whole batch rather than one row.
  void SetLanes(int lanes) { lanes_ = lanes < 1 ? 1 : lanes; }

  void DisableControls() override;
  void EnableControls() override;
  void OpenFolderPicker() override;
  // Stops and closes what plays in the preview panel.
  void ClosePreviewPlayer() override;
  void SetProgressBar(std::int64_t position) override;
  void SetStatusText(const std::string& text) override;
  // The first status panel shows the time left; the desktop hears of the
  // batch's course and, at its end, of the outcomes of its rows. A report
  // that comes after a stop is left out: the panel says "Ready" then.
  void RowProgress(int row, const TRowProgress& report) override;
  void BatchStarted() override;
  void RowStarted(int row) override;
  void RowEnded(int row, TRowOutcome outcome) override;
  void BatchPaused(bool paused) override;
  void BatchEnded(TBatchEnd reason) override;

 private:
  void ShowStatus(const QString& text);
  // The share of the batch done: the rows ended and the parts of those under way.
  double BatchFraction() const;
  // The time the time left counts in: the clock without the pauses, so that
  // a pause is not taken for slow converting.
  std::int64_t ConvertingMs() const;

  TWindowBatchParts parts_;
  const IBatchList& list_;
  TBatchTimeLeft timeLeft_;
  int lastStarted_ = -1;  // the furthest row the batch has reached
  int rowsInBatch_ = 0;   // checked when the batch started
  int rowsEnded_ = 0;
  TBatchCounts counts_;  // outcomes of the rows ended in this batch
  int lanes_ = 1;
  bool paused_ = false;
  bool running_ = false;            // between BatchStarted and BatchEnded
  std::int64_t pausedSince_ = 0;    // when the pause under way began
  std::int64_t pausedTotalMs_ = 0;  // of the pauses that ended
  std::map<int, double> rowParts_;  // of the rows under way, 0 to 1
};

}  // namespace trovenix
