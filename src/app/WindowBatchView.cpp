#include "app/WindowBatchView.h"

#include <algorithm>
#include <chrono>

namespace trovenix {
namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void TWindowBatchView::DisableControls() {
  if (parts_.EnableControls) parts_.EnableControls(false);
}

void TWindowBatchView::EnableControls() {
  if (parts_.EnableControls) parts_.EnableControls(true);
}

void TWindowBatchView::OpenFolderPicker() {
  if (parts_.ChooseOutputFolder) parts_.ChooseOutputFolder();
}

void TWindowBatchView::ClosePreviewPlayer() {
  if (parts_.StopPlayback) parts_.StopPlayback();
}

void TWindowBatchView::SetProgressBar(std::int64_t position) {
  // Rows side by side would pull one bar back and forth: it shows the batch.
  if (lanes_ > 1 && position != 0) return;
  // The bar ignores values outside its range, so a value beyond 100 shows
  // as full rather than leaving the bar where it was.
  if (parts_.ProgressBar)
    parts_.ProgressBar->setValue(static_cast<int>(std::clamp<std::int64_t>(position, 0, 100)));
}

void TWindowBatchView::SetStatusText(const std::string& text) {
  if (parts_.SizePanel) parts_.SizePanel->setText(QString::fromStdString(text));
}

void TWindowBatchView::ShowStatus(const QString& text) {
  if (parts_.StatusPanel) parts_.StatusPanel->setText(text);
}

void TWindowBatchView::BatchStarted() {
  timeLeft_.Start(NowMs());
  lastStarted_ = -1;
  rowsEnded_ = 0;
  counts_ = {};
  paused_ = false;
  rowParts_.clear();
  rowsInBatch_ = PendingWork(list_, -1).Rows;
  ShowStatus(QString::fromStdString(TimeLeftStatusText(-1, -1)));
  if (parts_.Desktop) parts_.Desktop->BatchStarted();
}

void TWindowBatchView::RowStarted(int row) {
  timeLeft_.RowStarted(row, CellDurationMs(list_.DurationCell(row)), NowMs());
  lastStarted_ = std::max(lastStarted_, row);
}

void TWindowBatchView::RowProgress(int row, const TRowProgress& report) {
  timeLeft_.RowProgress(row, report.CurrentDurationMs, report.TotalDurationMs, NowMs());
  rowParts_[row] =
      report.TotalDurationMs > 0
          ? std::clamp(static_cast<double>(report.CurrentDurationMs) / report.TotalDurationMs, 0.0,
                       1.0)
          : 0.0;
  if (lanes_ > 1 && parts_.ProgressBar)
    parts_.ProgressBar->setValue(static_cast<int>(BatchFraction() * 100));
  if (parts_.Desktop) parts_.Desktop->BatchProgress(BatchFraction());
  // A report already on its way when the batch paused leaves "Paused" shown.
  if (paused_) return;
  const TPendingWork pending = PendingWork(list_, lastStarted_);
  ShowStatus(QString::fromStdString(TimeLeftStatusText(
      timeLeft_.RowLeftMs(row), timeLeft_.BatchLeftMs(pending.MediaMs, pending.Rows, lanes_))));
}

double TWindowBatchView::BatchFraction() const {
  if (rowsInBatch_ <= 0) return 0.0;
  double done = rowsEnded_;
  for (const auto& [row, part] : rowParts_) done += part;
  return std::clamp(done / rowsInBatch_, 0.0, 1.0);
}

void TWindowBatchView::BatchPaused(bool paused) {
  paused_ = paused;
  if (paused) ShowStatus(QStringLiteral("Paused"));
}

void TWindowBatchView::RowEnded(int row, TRowOutcome outcome) {
  timeLeft_.RowEnded(row, NowMs());
  rowParts_.erase(row);
  ++rowsEnded_;
  if (outcome == TRowOutcome::Done) ++counts_.Done;
  if (outcome == TRowOutcome::Fail) ++counts_.Fail;
  if (outcome == TRowOutcome::Abort) ++counts_.Abort;
}

void TWindowBatchView::BatchEnded(TBatchEnd reason) {
  ShowStatus(QStringLiteral("Ready"));
  if (!parts_.Desktop) return;
  if (reason == TBatchEnd::Stopped) {
    parts_.Desktop->BatchStopped();
    return;
  }
  parts_.Desktop->BatchEnded(counts_, !(parts_.InFront && parts_.InFront()));
}

}  // namespace trovenix
