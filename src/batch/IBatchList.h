// The source file list as the batch driver sees it: the rows it reads and the
// two cells it writes. Row indexes run from 0 to RowCount() - 1; the driver
// never writes to a row outside that range.
#pragma once

#include <string>

#include "batch/RowOutcome.h"
#include "engine/QualityScore.h"
#include "profiles/CutRange.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

class IBatchList {
 public:
  virtual ~IBatchList() = default;
  virtual int RowCount() const = 0;
  virtual bool Checked(int row) const = 0;
  // The source path.
  virtual std::string Caption(int row) const = 0;
  virtual std::string VideoSizeCell(int row) const = 0;
  virtual std::string DurationCell(int row) const = 0;
  // The Progress cell shows text (the percentage of a row under way, or
  // nothing) in place of any outcome.
  virtual void SetProgressCell(int row, const std::string& text) = 0;
  virtual void SetFramesCell(int row, const std::string& text) = 0;
  // The row ended: Done, Fail or Abort; reason says why it failed, or for
  // Done what the conversion chose on its own (a file made to fit a size);
  // empty otherwise.
  virtual void SetOutcome(int row, TRowOutcome outcome, const std::string& reason) = 0;
  // Makes the row visible; partly visible is enough.
  virtual void ScrollToRow(int row) = 0;

  // Where below the output folder the row's output goes when the batch keeps
  // folders: the source's folder relative to the top of the tree it was found
  // in ("series/season 1"), empty for a file added on its own.
  virtual std::string RowSubfolder(int /*row*/) const { return {}; }

  // Told before the row's task is created: the file it converts into.
  virtual void RowOutputChosen(int /*row*/, const std::string& /*outputFile*/) {}

  // A row may bring its own output format (a display name of the catalogue,
  // converted with that entry's first choices) and its own output folder:
  // a watched folder's file. Empty: the batch's.
  virtual std::string RowFormat(int /*row*/) const { return {}; }
  virtual std::string RowOutputFolder(int /*row*/) const { return {}; }
  // The row waits to be converted by a batch that takes only such rows
  // (TBatchSettings::OnlyWaitingRows).
  virtual bool RowWaiting(int /*row*/) const { return false; }

  // The quality check (TBatchSettings::CheckQuality): a row that ended Done
  // is told that its check is queued just before it is told its outcome,
  // and told the check's score once it ended, failed or was stopped.
  virtual void QualityCheckQueued(int /*row*/) {}
  virtual void SetQuality(int /*row*/, const TQualityScore& /*score*/) {}
  // The part of the source the row converts; not set: all of it.
  virtual TCutRange RowRange(int /*row*/) const { return {}; }
  // The row's choice of sound and subtitle tracks; the usual one by default.
  virtual TTrackChoice RowTracks(int /*row*/) const { return {}; }
};

}  // namespace trovenix
