/*
 * Keeps the command-line batch's rows in memory and prints one tab-separated line per row as it
 * ends. AddRow fills the rows, the batch reads their captions and cells through the list
 * interface, and SetOutcome records each end. A row queued for a quality check holds its line back
 * until SetQuality arrives, so its figures print on that same line. Each print first clears the
 * progress display so the two do not mix.
 */
#include "cli/ConsoleBatchList.h"

#include <iostream>

#include "batch/BatchTimeLeft.h"
#include "batch/QualityTexts.h"
#include "cli/TaskWatch.h"

namespace trovenix::cli {

void TConsoleBatchList::AddRow(const std::string& source, const TProbeCells& cells, bool probed,
                               const std::string& estimate, const std::string& subfolder) {
  TRow row;
  row.Source = source;
  row.Estimate = estimate;
  row.Subfolder = subfolder;
  if (probed) row.Cells = cells;
  rows_.push_back(std::move(row));
}

// Without a range the probed text is returned as is. With one, the source length in ms (or -1 when
// the cell gives none) goes to CutSeconds, and the seconds that come back go to DurationCellText
// as microseconds.
std::string TConsoleBatchList::DurationCell(int row) const {
  const std::string& cell = At(row).Cells.Duration;
  if (!range_.Set()) return cell;
  const std::int64_t sourceMs = CellDurationMs(cell);
  const double seconds = CutSeconds(range_, sourceMs > 0 ? sourceMs / 1000.0 : -1.0);
  return DurationCellText(static_cast<std::int64_t>(seconds * 1000000.0));
}

bool TConsoleBatchList::AllDone() const {
  for (const TRow& row : rows_)
    if (row.Outcome != TRowOutcome::Done && row.Outcome != TRowOutcome::Skip) return false;
  return true;
}

bool TConsoleBatchList::AnyFailed() const {
  for (const TRow& row : rows_)
    if (row.Outcome == TRowOutcome::Fail) return true;
  return false;
}

void TConsoleBatchList::SetProgressCell(int row, const std::string& text) {
  // Only an empty text has an effect: it resets the outcome to None, which makes AllDone false
  // again. Progress texts themselves are not shown.
  if (text.empty()) At(row).Outcome = TRowOutcome::None;
}

void TConsoleBatchList::SetOutcome(int row, TRowOutcome outcome, const std::string& reason) {
  TRow& r = At(row);
  r.Outcome = outcome;
  r.Reason = reason;
  // Cleared so that a note from an earlier check is not printed with this outcome.
  r.Quality.clear();
  // The line waits for the figures.
  if (!(outcome == TRowOutcome::Done && r.QualityDue)) PrintRow(r);
  if (OnRowEnded) OnRowEnded(row, outcome);
}

void TConsoleBatchList::SetQuality(int row, const TQualityScore& score) {
  TRow& r = At(row);
  // Only a row marked by QualityCheckQueued is printed here, and a second score for the same row
  // is ignored.
  if (!r.QualityDue) return;
  r.QualityDue = false;
  r.Quality = QualityNoteText(score);
  // A low score replaces the short note with the full figures, and a warning goes to stderr after
  // the progress line is cleared.
  if (QualityIsLow(score)) {
    r.Quality = QualityFiguresText(score);
    display_.Clear();
    std::cerr << r.Source << ": SSIM under 0.95: the output looks unlike its source" << std::endl;
  }
  PrintRow(r);
}

void TConsoleBatchList::PrintRow(const TRow& r) {
  display_.Clear();
  out_ << r.Source << "\t" << r.Output << "\t" << RowOutcomeText(r.Outcome);
  if ((r.Outcome == TRowOutcome::Fail || r.Outcome == TRowOutcome::Skip) && !r.Reason.empty())
    out_ << ": " << r.Reason;
  if (!r.Quality.empty()) out_ << "\t" << r.Quality;
  if (!r.Estimate.empty()) out_ << "\testimated " << r.Estimate;
  out_ << std::endl;
  // A Done row's reason stays off stdout and goes to stderr as a separate note.
  if (r.Outcome == TRowOutcome::Done && !r.Reason.empty())
    std::cerr << r.Source << ": " << r.Reason << std::endl;
}

void TConsoleBatchList::RowOutputChosen(int row, const std::string& outputFile) {
  At(row).Output = outputFile;
  if (OnOutputChosen) OnOutputChosen(outputFile);
}

}  // namespace trovenix::cli
