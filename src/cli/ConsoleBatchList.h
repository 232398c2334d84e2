// The source list of the command line's batch: the rows the add step made,
// and one printed line per row as soon as it ends.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/IBatchList.h"
#include "profiles/FileListCells.h"

namespace trovenix::cli {

class TProgressDisplay;

class TConsoleBatchList final : public IBatchList {
 public:
  TConsoleBatchList(std::ostream& out, TProgressDisplay& display) : out_(out), display_(display) {}

  // The add step: a row per file; probed is false when the probe could not
  // read it (its cells stay empty). estimate is the estimated size of its
  // output as shown, empty when there is none; subfolder is the row's
  // RowSubfolder.
  void AddRow(const std::string& source, const TProbeCells& cells, bool probed,
              const std::string& estimate = {}, const std::string& subfolder = {});
  // Every row ended Done (or was skipped).
  bool AllDone() const;
  // Some row ended Fail.
  bool AnyFailed() const;
  // Told of every output chosen and every row's end, after the list.
  std::function<void(const std::string& outputFile)> OnOutputChosen;
  std::function<void(int row, TRowOutcome outcome)> OnRowEnded;

  int RowCount() const override { return static_cast<int>(rows_.size()); }
  bool Checked(int) const override { return true; }
  std::string Caption(int row) const override { return At(row).Source; }
  std::string VideoSizeCell(int row) const override { return At(row).Cells.VideoSize; }
  // With a range: the length of the part converted.
  std::string DurationCell(int row) const override;
  void SetProgressCell(int row, const std::string& text) override;
  void SetFramesCell(int, const std::string&) override {}
  void SetOutcome(int row, TRowOutcome outcome, const std::string& reason) override;
  void ScrollToRow(int) override {}
  void RowOutputChosen(int row, const std::string& outputFile) override;
  std::string RowSubfolder(int row) const override { return At(row).Subfolder; }
  // A row whose quality is checked prints its line once the check ended,
  // with the figures after its outcome.
  void QualityCheckQueued(int row) override { At(row).QualityDue = true; }
  void SetQuality(int row, const TQualityScore& score) override;
  // The part of every file converted.
  void SetRange(const TCutRange& range) { range_ = range; }
  TCutRange RowRange(int) const override { return range_; }
  // The sound and subtitle tracks every row converts.
  void SetTracks(const TTrackChoice& tracks) { tracks_ = tracks; }
  TTrackChoice RowTracks(int) const override { return tracks_; }

 private:
  struct TRow {
    std::string Source;
    TProbeCells Cells;
    std::string Output;
    TRowOutcome Outcome = TRowOutcome::None;
    std::string Estimate;
    std::string Subfolder;
    bool QualityDue = false;
    std::string Reason;   // of its outcome
    std::string Quality;  // what its check says
  };
  void PrintRow(const TRow& row);
  const TRow& At(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  TRow& At(int row) { return rows_.at(static_cast<std::size_t>(row)); }

  std::ostream& out_;
  TProgressDisplay& display_;
  std::vector<TRow> rows_;
  TCutRange range_;
  TTrackChoice tracks_;
};

}  // namespace trovenix::cli
