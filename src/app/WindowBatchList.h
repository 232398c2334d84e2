// The window's file list as the batch driver sees it: the rows of the list
// model, and the list view that scrolls to the row being converted.
#pragma once

#include <QPointer>
#include <QTreeView>
#include <functional>
#include <string>

#include "app/FileListModel.h"
#include "batch/IBatchList.h"

namespace trovenix {

class TWindowBatchList final : public IBatchList {
 public:
  TWindowBatchList(TFileListModel& model, QTreeView* view) : model_(model), view_(view) {}

  int RowCount() const override { return model_.rowCount(); }
  bool Checked(int row) const override { return At(row).Checked; }
  std::string Caption(int row) const override { return At(row).FileName; }
  std::string VideoSizeCell(int row) const override { return At(row).VideoSize; }
  // With a range: the length converted.
  std::string DurationCell(int row) const override;
  std::string RowSubfolder(int row) const override { return At(row).Subfolder; }
  void SetProgressCell(int row, const std::string& text) override { model_.SetProgress(row, text); }
  void SetFramesCell(int row, const std::string& text) override { model_.SetFrames(row, text); }
  void ScrollToRow(int row) override;
  void RowOutputChosen(int row, const std::string& outputFile) override;
  void SetOutcome(int row, TRowOutcome outcome, const std::string& reason) override;
  std::string RowFormat(int row) const override { return At(row).WatchFormat; }
  std::string RowOutputFolder(int row) const override { return At(row).WatchOutputFolder; }
  bool RowWaiting(int row) const override { return At(row).WatchWaiting; }
  void QualityCheckQueued(int row) override;
  void SetQuality(int row, const TQualityScore& score) override;
  TCutRange RowRange(int row) const override { return At(row).Range; }
  TTrackChoice RowTracks(int row) const override { return At(row).Tracks; }

  // Told of each output chosen and each row that ended, after the list
  // shows it (the folder watch listens); either may be empty.
  std::function<void(int row, const std::string& outputFile)> OnOutputChosen;
  std::function<void(int row, TRowOutcome outcome)> OnRowEnded;

 private:
  const TFileListRow& At(int row) const { return model_.Rows().at(static_cast<std::size_t>(row)); }

  TFileListModel& model_;
  QPointer<QTreeView> view_;
};

}  // namespace trovenix
