#include "cli/ConsoleBatchList.h"

#include <iostream>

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
  if (text.empty()) At(row).Outcome = TRowOutcome::None;
}

void TConsoleBatchList::SetOutcome(int row, TRowOutcome outcome, const std::string& reason) {
  TRow& r = At(row);
  r.Outcome = outcome;
  display_.Clear();
  out_ << r.Source << "\t" << r.Output << "\t" << RowOutcomeText(outcome);
  if ((outcome == TRowOutcome::Fail || outcome == TRowOutcome::Skip) && !reason.empty())
    out_ << ": " << reason;
  if (!r.Estimate.empty()) out_ << "\testimated " << r.Estimate;
  out_ << std::endl;
  if (outcome == TRowOutcome::Done && !reason.empty())
    std::cerr << r.Source << ": " << reason << std::endl;
  if (OnRowEnded) OnRowEnded(row, outcome);
}

void TConsoleBatchList::RowOutputChosen(int row, const std::string& outputFile) {
  At(row).Output = outputFile;
  if (OnOutputChosen) OnOutputChosen(outputFile);
}

}  // namespace trovenix::cli
