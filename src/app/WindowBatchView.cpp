/*
 * Shows a batch's progress in the window: the progress bar, the status and size panels, and the
 * desktop notifier, each reached through optional members of parts_ that are skipped when unset.
 * It keeps a converting clock that stops while paused and feeds it to timeLeft_ for the time-left
 * text. It also keeps each running row's done fraction, so the bar can show the whole batch when
 * several lanes run. BatchStarted resets this state, the row calls update it, and BatchEnded
 * reports the counted outcomes.
 */
#include "app/WindowBatchView.h"

#include <algorithm>
#include <chrono>

namespace trovenix {
namespace {

// The steady clock cannot jump with wall-clock changes, so differences between readings are true
// elapsed time.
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
  // Rows side by side would pull one bar back and forth: it shows the batch,
  // and a lane starting a row leaves it where it is.
  if (lanes_ > 1 && running_) return;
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

std::int64_t TWindowBatchView::ConvertingMs() const {
  // The result stands still while paused. Example: 2000 ms paused earlier and a pause since 10000:
  // at 13000 the result is 13000 - 2000 - 3000 = 8000, the same as at 10000.
  return NowMs() - pausedTotalMs_ - (paused_ ? NowMs() - pausedSince_ : 0);
}

void TWindowBatchView::BatchStarted() {
  paused_ = false;
  pausedTotalMs_ = 0;
  running_ = true;
  if (parts_.ProgressBar) parts_.ProgressBar->setValue(0);
  timeLeft_.Start(ConvertingMs());
  lastStarted_ = -1;
  rowsEnded_ = 0;
  counts_ = {};
  rowParts_.clear();
  // The batch size is fixed here with no row started yet; BatchFraction divides by it until the
  // next start.
  rowsInBatch_ = PendingWork(list_, -1).Rows;
  ShowStatus(QString::fromStdString(TimeLeftStatusText(-1, -1)));
  if (parts_.Desktop) parts_.Desktop->BatchStarted();
}

void TWindowBatchView::RowStarted(int row) {
  timeLeft_.RowStarted(row, CellDurationMs(list_.DurationCell(row)), ConvertingMs());
  // lastStarted_ keeps the highest row started and is passed to PendingWork for the batch
  // estimate.
  lastStarted_ = std::max(lastStarted_, row);
}

void TWindowBatchView::RowProgress(int row, const TRowProgress& report) {
  timeLeft_.RowProgress(row, report.CurrentDurationMs, report.TotalDurationMs, ConvertingMs());
  // A row's part is its done fraction, clamped to 0..1. Example: 30000 of 120000 ms gives 0.25; an
  // unknown total counts as 0.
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
  // With rows side by side, the row figure is the one with the most to go.
  std::int64_t rowLeft = timeLeft_.RowLeftMs(row);
  // The row figure becomes the largest time left among running rows. One row without an estimate
  // (-1) makes it -1, and it stays there.
  for (const auto& [other, part] : rowParts_)
    if (rowLeft >= 0) {
      const std::int64_t otherLeft = timeLeft_.RowLeftMs(other);
      rowLeft = otherLeft < 0 ? -1 : std::max(rowLeft, otherLeft);
    }
  const TPendingWork pending = PendingWork(list_, lastStarted_);
  ShowStatus(QString::fromStdString(
      TimeLeftStatusText(rowLeft, timeLeft_.BatchLeftMs(pending.MediaMs, pending.Rows, lanes_))));
}

double TWindowBatchView::BatchFraction() const {
  // Example: four rows, one ended and two running at 0.5 and 0.25, give 1.75 / 4 = 0.4375, shown
  // as 43.
  if (rowsInBatch_ <= 0) return 0.0;
  double done = rowsEnded_;
  for (const auto& [row, part] : rowParts_) done += part;
  return std::clamp(done / rowsInBatch_, 0.0, 1.0);
}

void TWindowBatchView::BatchPaused(bool paused) {
  // A repeated pause or resume is ignored, so no pause span is counted twice.
  if (paused == paused_) return;
  if (paused)
    pausedSince_ = NowMs();
  else
    pausedTotalMs_ += NowMs() - pausedSince_;
  paused_ = paused;
  if (paused) ShowStatus(QStringLiteral("Paused"));
}

void TWindowBatchView::RowEnded(int row, TRowOutcome outcome) {
  timeLeft_.RowEnded(row, ConvertingMs());
  rowParts_.erase(row);
  ++rowsEnded_;
  if (outcome == TRowOutcome::Done) ++counts_.Done;
  if (outcome == TRowOutcome::Fail) ++counts_.Fail;
  if (outcome == TRowOutcome::Abort) ++counts_.Abort;
}

void TWindowBatchView::BatchEnded(TBatchEnd reason) {
  running_ = false;
  paused_ = false;
  ShowStatus(QStringLiteral("Ready"));
  if (!parts_.Desktop) return;
  if (reason == TBatchEnd::Stopped) {
    parts_.Desktop->BatchStopped();
    return;
  }
  // The notifier is also told whether the window is not in front; with no InFront callback, the
  // window counts as not in front.
  parts_.Desktop->BatchEnded(counts_, !(parts_.InFront && parts_.InFront()));
}

}  // namespace trovenix
