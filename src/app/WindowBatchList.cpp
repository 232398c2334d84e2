/*
 * Carries the batch driver's list calls to the window's list model and view. Reads come from the
 * model's rows by index; writes set model cells first and then tell the optional listeners.
 */
#include "app/WindowBatchList.h"

#include "app/RowRange.h"
#include "batch/QualityTexts.h"

namespace trovenix {

std::string TWindowBatchList::DurationCell(int row) const {
  return ConvertedDuration(At(row));
}

void TWindowBatchList::ScrollToRow(int row) {
  // The view is held through a QPointer and may already be gone. An absent view, or a row outside
  // the model, scrolls nothing.
  if (!view_ || row < 0 || row >= model_.rowCount()) return;
  view_->scrollTo(model_.index(row, 0), QAbstractItemView::EnsureVisible);
}

void TWindowBatchList::RowOutputChosen(int row, const std::string& outputFile) {
  // A row converted again has no reason to fail yet.
  model_.SetReason(row, "");
  model_.SetQuality(row, "", false);
  model_.SetOutputFile(row, outputFile);
  // The listener runs after the model is updated, so it already sees the new output file and
  // cleared cells.
  if (OnOutputChosen) OnOutputChosen(row, outputFile);
}

void TWindowBatchList::SetOutcome(int row, TRowOutcome outcome, const std::string& reason) {
  model_.SetReason(row, reason);
  // The reason is set before the outcome, and the listener is told last.
  model_.SetOutcome(row, outcome);
  if (OnRowEnded) OnRowEnded(row, outcome);
}

void TWindowBatchList::QualityCheckQueued(int row) {
  model_.SetQuality(row, QualityCheckingText, false);
}

void TWindowBatchList::SetQuality(int row, const TQualityScore& score) {
  model_.SetQuality(row, QualityNoteText(score), QualityIsLow(score));
}

}  // namespace trovenix
