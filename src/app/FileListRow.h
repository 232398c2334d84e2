// One row of the source file list: the source path, its check box and the
// cells the add step, the format change and the batch write.
#pragma once

#include <optional>
#include <string>

#include "batch/RowOutcome.h"
#include "profiles/CutRange.h"
#include "profiles/SourceFacts.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

struct TFileListRow {
  std::string FileName;  // the row caption: the full path of the source
  bool Checked = true;   // only checked rows are converted
  std::string VideoSize;
  std::string FrameRate;
  std::string Duration;
  std::string Output;
  std::string Progress;  // the percentage while the row converts
  TRowOutcome Outcome = TRowOutcome::None;
  std::string Frames;
  std::string Spare;  // one further cell no column shows
  // Why the row failed (the task's end message, the open error, the refused
  // option) or could not be read (the probe's text); the cell's tooltip.
  std::string Reason;
  // The file the row's conversion writes, once the batch has chosen it.
  std::string OutputFile;
  // For a file added with a folder, its folder below that one (empty at its
  // top); where its output goes when the batch keeps the folder structure.
  std::string Subfolder;
  // The batch chose the row's output and the row has not ended yet.
  bool Converting = false;
  // What the add step's probe found of the source; none for a row that was
  // read back from the kept list.
  std::optional<TSourceFacts> Facts;
  // The size the output is estimated at, as shown; empty when the format
  // cannot tell it beforehand.
  std::string EstimatedSize;
  // A watched folder's file: the format (its display name) and the folder it
  // is converted with and into, whatever the window shows; both empty for
  // the user's own rows.
  std::string WatchFormat;
  std::string WatchOutputFolder;
  // The watch added the row and no batch has taken it yet.
  bool WatchWaiting = false;
  // What the row's quality check says (its figures, or why it could not
  // check), shown in the Progress cell's tooltip; and whether the figures
  // are low, shown as a warning sign in the cell.
  std::string Quality;
  bool QualityLow = false;
  // The part of the source converted, marked in the player; Duration stays
  // the source's own length.
  TCutRange Range;
  // The sound and subtitle tracks the row converts; the format's usual ones
  // by default.
  TTrackChoice Tracks;
};

// The Progress cell as shown: the outcome's word, else the percentage.
inline std::string ShownProgress(const TFileListRow& row) {
  return row.Outcome == TRowOutcome::None ? row.Progress : RowOutcomeText(row.Outcome);
}

// The reverse, for a cell read back from text: a word names the outcome,
// anything else is the percentage.
inline void SetShownProgress(TFileListRow& row, const std::string& cell) {
  row.Outcome = RowOutcomeOfText(cell);
  row.Progress = row.Outcome == TRowOutcome::None ? cell : std::string();
}

}  // namespace trovenix
